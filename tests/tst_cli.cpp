#include "Version.h"
#include "platform/Resources.h"
#include "platform/TBitmap.h"
#include "rom/BpsPatch.h"
#include "rom/Crc32.h"
#include "rom/IpsPatch.h"
#include "support/BpsBytes.h"
#include "support/ChildProcess.h"
#include "support/EditorFacts.h"
#include "support/EditorFixtures.h"
#include "support/HarmlessKernelFile.h"
#include "support/ModalDriver.h"
#include "support/PeerProgram.h"
#include "support/QuietOffscreen.h"
#include "support/ScratchFiles.h"
#include "support/SyntheticRom.h"
#include "ui/Unit1.h"
#include "widgets/BitmapImage.h"
#include "widgets/TApplication.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

// kvz-color run as a script runs it: a separate process, its exit status, its
// standard output and error, and the files it leaves behind.

using namespace ScratchFiles;

namespace {

const QString kProgram = QStringLiteral(KVZ_CLI_PATH);

// Who runs the program: the test's own user, or one who cannot get past file
// permissions (root is made nobody for that run, as the writer's tests do).
enum class As { Caller, Unprivileged };

using Outcome = ChildProcess::ProgramOutcome;
using RunOptions = ChildProcess::ProgramOptions;

// The unprivileged user must be able to reach the program wherever the build is
// (a clone in root's home folder, or in a private temporary folder): it runs a copy
// kept in a folder open to everyone. Set up by initTestCase.
QString unprivilegedProgram;

Outcome Run(const QStringList &arguments, const RunOptions &options = {})
{
    const bool unprivileged = options.asNobody && !unprivilegedProgram.isEmpty();
    return ChildProcess::RunProgram(unprivileged ? unprivilegedProgram : kProgram, arguments, options);
}

// The program run by the shell, for arguments that QProcess cannot pass: script may
// use printf to make bytes that are not UTF-8, and "$0" is the program.
[[maybe_unused]] Outcome RunInShell(const QString &script, const RunOptions &options)
{
    return ChildProcess::RunProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, kProgram}, options);
}

QByteArray Digest(const QString &path)
{
    return QCryptographicHash::hash(ReadFile(path), QCryptographicHash::Sha256);
}

// "04 2C 00 0A 00 08"
QString Spaced(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// The header checksum worked out here, not with the program's code: the file from
// 0x200 on, padded to whole words, read as big-endian words and summed.
quint16 ExpectedChecksum(const QByteArray &rom)
{
    QByteArray tail = rom.mid(0x200);
    if (tail.size() % 2 != 0)
        tail.append('\0');
    QDataStream stream(tail);
    stream.setByteOrder(QDataStream::BigEndian);
    quint32 sum = 0;
    while (!stream.atEnd()) {
        quint16 word = 0;
        stream >> word;
        sum += word;
    }
    return static_cast<quint16>(sum & 0xFFFF);
}

// "0x1A2B"
QString Hex4(quint16 word)
{
    return QStringLiteral("0x") + QString::number(word, 16).rightJustified(4, u'0').toUpper();
}

QByteArray WordBytes(quint16 word)
{
    return QByteArray::fromHex(QByteArray::number(word, 16).rightJustified(4, '0'));
}

// Everything the program writes on standard error for a failure: one line, its name first.
bool IsOneErrorLine(const QString &err)
{
    return err.startsWith(QLatin1String("kvz-color: ")) && err.endsWith(QLatin1Char('\n')) && err.count(u'\n') == 1;
}

QString Describe(const Outcome &outcome)
{
    return QStringLiteral("exit %1\nstdout: %2\nstderr: %3").arg(outcome.exitCode).arg(outcome.out, outcome.err);
}

// Lets nobody through the folder to find the files, whose own permissions then decide.
void OpenFolderToOthers(const QString &folder)
{
    QFile::setPermissions(folder,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                              | QFile::ReadOther | QFile::ExeOther);
}

// The main window as a user drives it: colours chosen in the colour dialog, presets
// with their buttons, the picture saved with "Save Image As...".
class EditorWindow
{
public:
    EditorWindow() : m_form(nullptr, &m_random)
    {
        Form1 = &m_form;
        m_form.show();
        QApplication::setActiveWindow(&m_form);
    }
    ~EditorWindow()
    {
        ModalDriver::CloseStrayWindows();
        Form1 = nullptr;
    }
    EditorWindow(const EditorWindow &) = delete;
    EditorWindow &operator=(const EditorWindow &) = delete;

    bool Ready() { return QTest::qWaitForWindowActive(&m_form); }

    void PressPreset(int button)
    {
        auto *preset = m_form.findChild<QPushButton *>(QStringLiteral("Button%1").arg(button));
        QVERIFY(preset);
        QTest::mouseClick(preset, Qt::LeftButton);
    }

    // Clicks colour k's swatch and types html into the dialog's HTML field.
    void PickColor(int k, const QString &html)
    {
        ModalDriver::WhenModal([html](QWidget *modal) { ModalDriver::AnswerColorDialog(modal, html); });
        TImage *const swatches[] = {m_form.Image2, m_form.Image3, m_form.Image4};
        QTest::mouseClick(swatches[k - 1], Qt::LeftButton);
    }

    bool SaveImageAs(const QString &path)
    {
        bool accepted = false;
        ModalDriver::WhenModal([&accepted, path](QWidget *modal) {
            QVERIFY2(qobject_cast<QFileDialog *>(modal), "the picture dialog did not open");
            accepted = ModalDriver::AnswerFileDialog(modal, path);
        });
        m_form.SaveImageAs2->trigger();
        return accepted;
    }

    QStringList Codes() const { return {m_form.Label4->text(), m_form.Label5->text(), m_form.Label6->text()}; }

private:
    ScriptedRandom m_random;
    TForm1 m_form;
};

// A ROM of the writer tests' pattern: 0xF1-0xFF bytes, never a colour word, so a
// slot nobody wrote reads as "not a console colour".
struct RomFixture
{
    QByteArray bytes;
    void Put(qint64 offset, const char *hexRecord) { bytes = Overlaid(bytes, offset, QByteArray::fromHex(hexRecord)); }
};

// The file show reads in most tests: every standard slot, and the extended ones
// up to ext9, with ext10 cut off three bytes into its record.
RomFixture ShowFixture()
{
    RomFixture rom{Pattern(0x10F132 + 3)};
    rom.Put(0x67B8, "042C000A0008"); // black
    rom.Put(0x6778, "0C860EEE0000"); // blue
    // red keeps the pattern
    rom.Put(0x6818, "00A000600020");   // green
    rom.Put(0x67D8, "00CE006A0029");   // yellow: one odd bit in the third word
    rom.Put(0x6878, "060804060204");   // opponent 1
    rom.Put(0x6858, "000000000000");   // opponent 2
    rom.Put(0x6798, "084C084A0628");   // opponent 3
    rom.Put(0x10F012, "0EEE0EEE0EEE"); // ext1; ext2-ext8 keep the pattern
    rom.Put(0x10F112, "042C000A0008"); // ext9
    return rom;
}

qint64 ExtendedOffset(int number)
{
    return 0x10F012 + 32 * (number - 1);
}

} // namespace

class TestCli : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void helpAndVersion_data();
    void helpAndVersion();

    void showPrintsEveryStandardSlot();
    void showExtendedNumbersTheSlots();
    void showJson();
    void showShortFiles_data();
    void showShortFiles();

    void patchEverySlotKind_data();
    void patchEverySlotKind();
    void patchLengthensAShortFileAsTheEditorDoes();
    void patchReportsTheWritersFailure();
    void anyUnicodeName_data();
    void anyUnicodeName();

    void exportMatchesTheEditor_data();
    void exportMatchesTheEditor();
    void exportWithoutDisplay();
    void linksNoGuiLibrary();
    void exportLevels();
    void exportRefusesAPipe();

    void namesThatAreNotUtf8_data();
    void namesThatAreNotUtf8();
    void outputThatCannotBeWritten_data();
    void outputThatCannotBeWritten();

    void checksum_data();
    void checksum();

    void errors_data();
    void errors();

    void everyLayoutAlike_data();
    void everyLayoutAlike();

    void outputsNamedAsBytes_data();
    void outputsNamedAsBytes();
    void fileSizeLimitFailsCleanly_data();
    void fileSizeLimitFailsCleanly();
    void exportToStandardOutput();
    void infoShowsControlCharactersEscaped();
    void outOfMemoryIsAPlainMessage();

    void kernelFilesAreNoOutputs_data();
    void kernelFilesAreNoOutputs();
    void namesHoldingPlaceholders_data();
    void namesHoldingPlaceholders();
    void errorLinesEscapeControlCharacters_data();
    void errorLinesEscapeControlCharacters();
    void checksumFixReportsWhatItWrote();

private:
    QString romPath() const { return m_dir->filePath(QStringLiteral("rom.bin")); }
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_programCopy;
};

void TestCli::initTestCase()
{
    InstallQuietOffscreenMessages();
    QVERIFY2(QFileInfo(kProgram).isExecutable(), qPrintable(kProgram));
    if (!ChildProcess::IsRoot())
        return; // the unprivileged user is the test's own, who reaches the build
    m_programCopy = std::make_unique<QTemporaryDir>();
    QVERIFY(m_programCopy->isValid());
    OpenFolderToOthers(m_programCopy->path());
    unprivilegedProgram = m_programCopy->filePath(QStringLiteral("kvz-color"));
    QVERIFY(QFile::copy(kProgram, unprivilegedProgram));
    QVERIFY(QFile::setPermissions(unprivilegedProgram,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                      | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
}

void TestCli::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestCli::helpAndVersion_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QString>("mentions");

    const QString version = QStringLiteral("kvz-color ") + QLatin1String(KvzVersion);
    QTest::newRow("program --help") << QStringList{"--help"} << "Usage: kvz-color COMMAND [options] ARGUMENTS..."
                                    << "checksum ROM [--fix]";
    QTest::newRow("program -h") << QStringList{"-h"} << "Usage: kvz-color COMMAND [options] ARGUMENTS..."
                                << "0xBBGGRR";
    QTest::newRow("show --help") << QStringList{"show", "--help"} << "Usage: kvz-color show ROM [--extended] [--json]"
                                 << "--json";
    QTest::newRow("patch --help") << QStringList{"patch", "--help"}
                                  << "Usage: kvz-color patch ROM SLOT COLOR1 COLOR2 COLOR3"
                                  << "opponent3";
    QTest::newRow("patch help beats bad arguments")
        << QStringList{"patch", "rom.bin", "purple", "--help"} << "Usage: kvz-color patch ROM SLOT COLOR1 COLOR2 COLOR3"
        << "--preset <name>";
    QTest::newRow("export --help") << QStringList{"export", "-h"}
                                   << "Usage: kvz-color export OUT.png COLOR1 COLOR2 COLOR3"
                                   << "Opp 3 palette";
    QTest::newRow("checksum --help") << QStringList{"checksum", "--help"} << "Usage: kvz-color checksum ROM [--fix]"
                                     << "0x18E";
    QTest::newRow("program --version") << QStringList{"--version"} << version << version;
    QTest::newRow("show --version") << QStringList{"show", "--version"} << version << version;
    QTest::newRow("export -v") << QStringList{"export", "-v"} << version << version;
}

void TestCli::helpAndVersion()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, firstLine);
    QFETCH(QString, mentions);
    const Outcome run = Run(arguments);
    QVERIFY2(run.exitCode == 0, qPrintable(Describe(run)));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out.section(QLatin1Char('\n'), 0, 0), firstLine);
    QVERIFY2(run.out.contains(mentions), qPrintable(run.out));
}

void TestCli::showPrintsEveryStandardSlot()
{
    const RomFixture rom = ShowFixture();
    QVERIFY(WriteFile(romPath(), rom.bytes));
    RunOptions inFolder;
    inFolder.workingDirectory = m_dir->path();
    const Outcome run = Run({"show", "rom.bin"}, inFolder);
    QVERIFY2(run.exitCode == 0, qPrintable(Describe(run)));
    QCOMPARE(run.err, QString());
    const QStringList expected{
        QStringLiteral("rom.bin: %1 bytes (layout: unknown, read as raw)").arg(rom.bytes.size()),
        "Standard palettes:",
        "  Black palette       0x67B8  042C 000A 0008",
        "  Blue palette        0x6778  0C86 0EEE 0000",
        "  Red palette         0x67F8  not a console colour (" + Spaced(rom.bytes.mid(0x67F8, 6)) + ")",
        "  Green palette       0x6818  00A0 0060 0020",
        "  Yellow palette      0x67D8  not a console colour (00 CE 00 6A 00 29)",
        "  Opponent 1 palette  0x6878  0608 0406 0204",
        "  Opponent 2 palette  0x6858  0000 0000 0000",
        "  Opponent 3 palette  0x6798  084C 084A 0628",
        "",
    };
    QCOMPARE(run.out.split(QLatin1Char('\n')), expected);
    QCOMPARE(ReadFile(romPath()), rom.bytes);
}

void TestCli::showExtendedNumbersTheSlots()
{
    const RomFixture rom = ShowFixture();
    QVERIFY(WriteFile(romPath(), rom.bytes));
    const Outcome run = Run({"show", "--extended", romPath()});
    QVERIFY2(run.exitCode == 0, qPrintable(Describe(run)));
    const QStringList lines = run.out.split(QLatin1Char('\n'));
    // The standard part as without --extended, then a heading and 24 lines.
    QCOMPARE(lines.size(), 10 + 1 + 24 + 1);
    QCOMPARE(lines.at(2), QStringLiteral("  Black palette       0x67B8  042C 000A 0008"));
    QCOMPARE(lines.at(10), QStringLiteral("Extended palettes:"));
    for (int n = 1; n <= 24; ++n) {
        QString state;
        if (n == 1)
            state = QStringLiteral("0EEE 0EEE 0EEE");
        else if (n == 9)
            state = QStringLiteral("042C 000A 0008");
        else if (n < 10)
            state = "not a console colour (" + Spaced(rom.bytes.mid(ExtendedOffset(n), 6)) + ")";
        else
            state = QStringLiteral("past the end of the file"); // ext10 only partly, the rest not at all
        const QString expected =
            QStringLiteral("  %1  0x%2  %3").arg(n, 2).arg(QString::number(ExtendedOffset(n), 16).toUpper(), state);
        QCOMPARE(lines.at(10 + n), expected);
    }
    QCOMPARE(lines.at(11), QStringLiteral("   1  0x10F012  0EEE 0EEE 0EEE"));
    QCOMPARE(lines.at(34), QStringLiteral("  24  0x10F2F2  past the end of the file"));
}

void TestCli::showJson()
{
    const RomFixture rom = ShowFixture();
    QVERIFY(WriteFile(romPath(), rom.bytes));
    const Outcome run = Run({"show", romPath(), "--json", "--extended"});
    QVERIFY2(run.exitCode == 0, qPrintable(Describe(run)));
    QJsonParseError error;
    const QJsonObject report = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    QCOMPARE(report.value("file").toString(), romPath());
    QCOMPARE(report.value("size").toInteger(), qint64(rom.bytes.size()));

    const QJsonArray standard = report.value("standard").toArray();
    QStringList keys;
    for (const QJsonValue &slot : standard)
        keys << slot.toObject().value("slot").toString();
    QCOMPARE(keys, (QStringList{"black", "blue", "red", "green", "yellow", "opponent1", "opponent2", "opponent3"}));

    const QJsonObject black = standard.at(0).toObject();
    QCOMPARE(black.value("name").toString(), QStringLiteral("Black palette"));
    QCOMPARE(black.value("offset").toInteger(), qint64(0x67B8));
    QCOMPARE(black.value("offsetHex").toString(), QStringLiteral("0x67B8"));
    QCOMPARE(black.value("status").toString(), QStringLiteral("ok"));
    QCOMPARE(black.value("codes").toArray(), (QJsonArray{"042C", "000A", "0008"}));
    QCOMPARE(black.value("bytes").toString(), QStringLiteral("04 2C 00 0A 00 08"));
    const QJsonObject yellow = standard.at(4).toObject();
    QCOMPARE(yellow.value("status").toString(), QStringLiteral("not-a-colour"));
    QCOMPARE(yellow.value("bytes").toString(), QStringLiteral("00 CE 00 6A 00 29"));
    QVERIFY(!yellow.contains("codes"));

    const QJsonArray extended = report.value("extended").toArray();
    QCOMPARE(extended.size(), 24);
    const QJsonObject ext9 = extended.at(8).toObject();
    QCOMPARE(ext9.value("slot").toString(), QStringLiteral("ext9"));
    QCOMPARE(ext9.value("number").toInt(), 9);
    QCOMPARE(ext9.value("offset").toInteger(), qint64(0x10F112));
    QCOMPARE(ext9.value("codes").toArray(), (QJsonArray{"042C", "000A", "0008"}));
    const QJsonObject ext10 = extended.at(9).toObject();
    QCOMPARE(ext10.value("status").toString(), QStringLiteral("past-end"));
    QVERIFY(!ext10.contains("bytes"));
    QVERIFY(!ext10.contains("codes"));
    QCOMPARE(extended.at(1).toObject().value("status").toString(), QStringLiteral("not-a-colour"));

    // Without --extended the key is absent rather than empty.
    const Outcome plain = Run({"show", romPath(), "--json"});
    const QJsonObject plainReport = QJsonDocument::fromJson(plain.out.toUtf8()).object();
    QCOMPARE(plainReport.value("standard").toArray(), standard);
    QVERIFY(!plainReport.contains("extended"));
}

void TestCli::showShortFiles_data()
{
    QTest::addColumn<QByteArray>("rom");
    QTest::addColumn<QStringList>("states"); // per standard slot, in menu order

    const QString past = QStringLiteral("past the end of the file");
    QTest::newRow("empty") << QByteArray() << QStringList(8, past);
    // Blue (0x6778) and opponent 3 (0x6798) lie inside; black (0x67B8) is cut off after three bytes.
    RomFixture cut{QByteArray(0x67BB, '\0')};
    cut.Put(0x6778, "042C000A0008");
    cut.Put(0x6798, "0EEE00000000");
    QTest::newRow("ends inside black's record")
        << cut.bytes << QStringList{past, "042C 000A 0008", past, past, past, past, past, "0EEE 0000 0000"};
}

void TestCli::showShortFiles()
{
    QFETCH(QByteArray, rom);
    QFETCH(QStringList, states);
    QVERIFY(WriteFile(romPath(), rom));
    const Outcome run = Run({"show", romPath()});
    QVERIFY2(run.exitCode == 0, qPrintable(Describe(run)));
    QCOMPARE(run.err, QString());
    const QStringList lines = run.out.split(QLatin1Char('\n')).mid(2, 8);
    QCOMPARE(lines.size(), 8);
    for (qsizetype i = 0; i < 8; ++i)
        QVERIFY2(lines.at(i).endsWith(QStringLiteral("  ") + states.at(i)), qPrintable(lines.at(i)));
    QCOMPARE(ReadFile(romPath()), rom);
}

void TestCli::patchEverySlotKind_data()
{
    QTest::addColumn<QStringList>("arguments"); // after "patch ROM"
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("report");

    auto row = [](const char *name, const QStringList &arguments, qint64 offset, const char *record,
                  const char *report) {
        QTest::newRow(name) << arguments << offset << QByteArray::fromHex(record) << QString::fromLatin1(report);
    };
    // Colours in each form: a code, a web colour (red first), a TColor (red last).
    row("black, codes", {"black", "042C", "000A", "0008"}, 0x67B8, "042C000A0008",
        "Black palette (black) at 0x67B8: 04 2C 00 0A 00 08");
    row("blue, web colours snapped", {"blue", "#DC2548", "#FFFFFF", "#010203"}, 0x6778, "042C0EEE0000",
        "Blue palette (blue) at 0x6778: 04 2C 0E EE 00 00");
    row("red, TColors snapped", {"red", "0xDC2548", "0x8F", "0x00B600"}, 0x67F8, "0C24000800A0",
        "Red palette (red) at 0x67F8: 0C 24 00 08 00 A0");
    row("green, preset", {"green", "--preset", "green"}, 0x6818, "00A000600020",
        "Green palette (green) at 0x6818: 00 A0 00 60 00 20");
    row("yellow, preset by caption", {"yellow", "--preset", "Yellow palette"}, 0x67D8, "00CE006A0028",
        "Yellow palette (yellow) at 0x67D8: 00 CE 00 6A 00 28");
    row("opponent1, preset opp1", {"opponent1", "--preset", "opp1"}, 0x6878, "060804060204",
        "Opponent 1 palette (opponent1) at 0x6878: 06 08 04 06 02 04");
    row("opponent2, upper-case slot", {"OPPONENT2", "0EEE", "0000", "0c86"}, 0x6858, "0EEE00000C86",
        "Opponent 2 palette (opponent2) at 0x6858: 0E EE 00 00 0C 86");
    row("opponent3, preset first", {"--preset", "Opp 3 palette", "opponent3"}, 0x6798, "084C084A0628",
        "Opponent 3 palette (opponent3) at 0x6798: 08 4C 08 4A 06 28");
    row("ext1, preset red", {"ext1", "--preset", "RED"}, 0x10F012, "042C000A0008",
        "Extended palette 1 (ext1) at 0x10F012: 04 2C 00 0A 00 08");
    row("ext12, mixed forms", {"ext12", "0x000000", "#FFFFFF", "0628"}, 0x10F172, "00000EEE0628",
        "Extended palette 12 (ext12) at 0x10F172: 00 00 0E EE 06 28");
    row("ext24, last byte of the last slot", {"ext24", "0EEE", "0EEE", "0EEE"}, 0x10F2F2, "0EEE0EEE0EEE",
        "Extended palette 24 (ext24) at 0x10F2F2: 0E EE 0E EE 0E EE");
}

void TestCli::patchEverySlotKind()
{
    QFETCH(QStringList, arguments);
    QFETCH(qint64, offset);
    QFETCH(QByteArray, record);
    QFETCH(QString, report);
    const QByteArray original = Overlaid(Pattern(0x110000), 0x100, "SEGA MEGA DRIVE ");
    QVERIFY(WriteFile(romPath(), original));
    const Outcome run = Run(QStringList{"patch", romPath()} + arguments);
    QVERIFY2(run.exitCode == 0, qPrintable(Describe(run)));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, report + QLatin1Char('\n'));
    const QByteArray after = ReadFile(romPath());
    QCOMPARE(after.size(), original.size());
    QCOMPARE(FirstDifference(after, Overlaid(original, offset, record)), qint64(-1));
}

void TestCli::patchLengthensAShortFileAsTheEditorDoes()
{
    // The editor's writer lengthens a file too short for the record with zero bytes;
    // the program says so, since a build script may not expect it. Sixteen bytes hold
    // no console header: patched as raw, with a warning.
    const QByteArray original = Pattern(16);
    QVERIFY(WriteFile(romPath(), original));
    const Outcome run = Run({"patch", romPath(), "black", "--preset", "red"});
    QVERIFY2(run.exitCode == 0, qPrintable(Describe(run)));
    QCOMPARE(run.err,
             QStringLiteral("kvz-color: warning: \"%1\" shows no console header in any known layout (raw, "
                            "SMD interleaved, byte-swapped), so it is taken as raw\n")
                 .arg(romPath()));
    QCOMPARE(run.out,
             QStringLiteral("Black palette (black) at 0x67B8: 04 2C 00 0A 00 08\n"
                            "%1 was 16 bytes long; it now ends after the record, at 26558 bytes.\n")
                 .arg(romPath()));
    QCOMPARE(ReadFile(romPath()), Overlaid(original, 0x67B8, QByteArray::fromHex("042C000A0008")));
}

void TestCli::anyUnicodeName_data()
{
    QTest::addColumn<QString>("rom");
    QTest::addColumn<QString>("picture");
    QTest::newRow("Latin letters") << QStringLiteral("Kavaz\u00F6r \u00DF.bin") << QStringLiteral("Bild \u00F6.png");
    QTest::newRow("Cyrillic and Greek") << QStringLiteral("\u043C\u0430\u0448\u0438\u043D\u044B.bin")
                                        << QStringLiteral("\u03B1\u03C5\u03C4\u03BF.png");
    // Beyond the 16-bit plane: two UTF-16 units each, which Windows' ANSI code page cannot hold.
    QTest::newRow("beyond the 16-bit plane")
        << QStringLiteral("car \U0001F697.bin") << QStringLiteral("\U0001F3CE race.png");
}

void TestCli::anyUnicodeName()
{
    // The names reach the program whole, as typed: the ROM of that name is patched and
    // named in the report, and the picture is made under its name.
    QFETCH(QString, rom);
    QFETCH(QString, picture);
    const QString romFile = m_dir->filePath(rom);
    const QByteArray original = SyntheticRom::Make(0x20000);
    QVERIFY(WriteFile(romFile, original));
    const Outcome patched = Run({"patch", romFile, "black", "--preset", "red"});
    QVERIFY2(patched.exitCode == 0, qPrintable(Describe(patched)));
    QCOMPARE(patched.out, QStringLiteral("Black palette (black) at 0x67B8: 04 2C 00 0A 00 08\n"));
    QCOMPARE(ReadFile(romFile), Overlaid(original, 0x67B8, QByteArray::fromHex("042C000A0008")));
    const Outcome shown = Run({"show", romFile});
    QVERIFY2(shown.exitCode == 0 && shown.out.startsWith(romFile + QLatin1Char(':')), qPrintable(Describe(shown)));

    const QString pictureFile = m_dir->filePath(picture);
    const Outcome exported = Run({"export", pictureFile, "--preset", "red"});
    QVERIFY2(exported.exitCode == 0, qPrintable(Describe(exported)));
    QVERIFY(ReadFile(pictureFile).startsWith("\x89PNG\r\n\x1A\n"));
    QStringList made = QDir(m_dir->path()).entryList(QDir::Files);
    made.sort();
    QStringList expected{picture, rom};
    expected.sort();
    QCOMPARE(made, expected);
}

void TestCli::patchReportsTheWritersFailure()
{
#ifdef Q_OS_WIN
    QSKIP("needs a file size limit for another process (ulimit -f, Unix)");
#else
    // The file can be opened for update, but the disk fills up while the writer
    // lengthens it: the system's reason ends as the error line, and the file is put
    // back to its old length, as if nothing had been tried.
    const QByteArray original = Pattern(16);
    QVERIFY(WriteFile(romPath(), original));
    RunOptions capped;
    capped.fileSizeCap = 4096;
    const Outcome run = Run({"patch", romPath(), "black", "--preset", "red"}, capped);
    QVERIFY2(run.exitCode == 1, qPrintable(Describe(run)));
    QCOMPARE(run.err,
             QStringLiteral("kvz-color: cannot write \"%1\": %2\n")
                 .arg(romPath(), QString::fromLocal8Bit(std::strerror(EFBIG))));
    QCOMPARE(run.out, QString());
    QCOMPARE(ReadFile(romPath()), original);
#endif
}

void TestCli::exportMatchesTheEditor_data()
{
    QTest::addColumn<QStringList>("colours");     // the program's arguments after OUT.png
    QTest::addColumn<int>("presetButton");        // the window's "Load default" button, or 0
    QTest::addColumn<QStringList>("htmlColours"); // else what the user types into the colour dialogs
    QTest::addColumn<QStringList>("codes");       // the codes both show

    QTest::newRow("preset yellow") << QStringList{"--preset", "yellow"} << 5 << QStringList()
                                   << QStringList{"00CE", "006A", "0028"};
    QTest::newRow("preset by caption") << QStringList{"--preset", "Opp 3 palette"} << 8 << QStringList()
                                       << QStringList{"084C", "084A", "0628"};
    QTest::newRow("preset blue") << QStringList{"--preset", "BLUE"} << 2 << QStringList()
                                 << QStringList{"0C86", "0C44", "0A22"};
    QTest::newRow("codes") << QStringList{"0EEE", "0000", "0C86"} << 0 << QStringList{"#ffffff", "#000000", "#6d92db"}
                           << QStringList{"0EEE", "0000", "0C86"};
    QTest::newRow("web colours, snapped")
        << QStringList{"#DC2548", "#0A0BFE", "#777777"} << 0 << QStringList{"#dc2548", "#0a0bfe", "#777777"}
        << QStringList{"042C", "0E00", "0666"};
    // TColors are 0x00BBGGRR; the dialog takes red first.
    QTest::newRow("TColors, snapped") << QStringList{"0xDC2548", "0x00FF00", "0x123456"} << 0
                                      << QStringList{"#4825dc", "#00ff00", "#563412"}
                                      << QStringList{"0C24", "00E0", "0024"};
}

void TestCli::exportMatchesTheEditor()
{
    QFETCH(QStringList, colours);
    QFETCH(int, presetButton);
    QFETCH(QStringList, htmlColours);
    QFETCH(QStringList, codes);

    const QString cliFile = m_dir->filePath(QStringLiteral("cli.png"));
    const Outcome run = Run(QStringList{"export", cliFile} + colours);
    QVERIFY2(run.exitCode == 0, qPrintable(Describe(run)));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, QStringLiteral("%1: %2\n").arg(cliFile, codes.join(' ')));

    EditorWindow window;
    QVERIFY(window.Ready());
    if (presetButton != 0)
        window.PressPreset(presetButton);
    for (int k = 1; k <= htmlColours.size(); ++k)
        window.PickColor(k, htmlColours.at(k - 1));
    QCOMPARE(window.Codes(), codes);
    const QString windowFile = m_dir->filePath(QStringLiteral("window.png"));
    QVERIFY(window.SaveImageAs(windowFile));
    QTRY_VERIFY(QFileInfo::exists(windowFile));

    const QByteArray expected = ReadFile(windowFile);
    const QByteArray actual = ReadFile(cliFile);
    QVERIFY(expected.startsWith("\x89PNG"));
    QVERIFY2(actual == expected,
             qPrintable(QStringLiteral("the files differ from byte %1 on (%2 and %3 bytes)")
                            .arg(FirstDifference(actual, expected))
                            .arg(actual.size())
                            .arg(expected.size())));
}

// The command line loads no GUI library: Qt Gui alone would add more to each run's
// memory and start-up than the export itself needs. Read from the program's dynamic section.
void TestCli::linksNoGuiLibrary()
{
#ifdef Q_OS_WIN
    QSKIP("reads the ELF program with readelf (Linux)");
#else
    QProcess readelf;
    // Its labels in English, whatever the machine's language.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    readelf.setProcessEnvironment(environment);
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("--dynamic"), QStringLiteral(KVZ_CLI_PATH)});
    QVERIFY2(readelf.waitForFinished() && readelf.exitStatus() == QProcess::NormalExit && readelf.exitCode() == 0,
             qPrintable(readelf.errorString() + QString::fromLocal8Bit(readelf.readAllStandardError())));
    QStringList needed;
    static const QRegularExpression entry(QStringLiteral(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])"));
    for (const QString &line : QString::fromLocal8Bit(readelf.readAllStandardOutput()).split(u'\n')) {
        const QRegularExpressionMatch match = entry.match(line);
        if (match.hasMatch())
            needed << match.captured(1);
    }
    // The list was really read: the program does need Qt Core.
    QVERIFY2(needed.contains(QStringLiteral("libQt6Core.so.6")), qPrintable(needed.join(u' ')));
    for (const QString &library : needed)
        QVERIFY2(!library.startsWith(QStringLiteral("libQt6Gui"))
                     && !library.startsWith(QStringLiteral("libQt6Widgets")),
                 qPrintable(library));
#endif
}

void TestCli::exportWithoutDisplay()
{
    // As over ssh or in CI: no platform chosen, no display, no runtime folder.
    RunOptions bare;
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
        bare.environment.remove(QString::fromLatin1(name));
    const QString bareFile = m_dir->filePath(QStringLiteral("bare.png"));
    const Outcome run = Run({"export", bareFile, "--preset", "red"}, bare);
    QVERIFY2(run.exitCode == 0, qPrintable(Describe(run)));
    QCOMPARE(run.err, QString());

    RunOptions offscreen = bare;
    offscreen.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString offscreenFile = m_dir->filePath(QStringLiteral("offscreen.png"));
    QCOMPARE(Run({"export", offscreenFile, "--preset", "red"}, offscreen).exitCode, 0);

    // A desktop platform named in the environment, with no display to reach, is not
    // asked for either: the command line draws offscreen whatever it is told.
    RunOptions xcb = bare;
    xcb.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const QString xcbFile = m_dir->filePath(QStringLiteral("xcb.png"));
    const Outcome xcbRun = Run({"export", xcbFile, "--preset", "red"}, xcb);
    QVERIFY2(xcbRun.exitCode == 0, qPrintable(Describe(xcbRun)));
    QCOMPARE(xcbRun.err, QString());
    // Qt's own options are no options of this program: -platform is refused, not obeyed.
    const Outcome platformOption = Run({"export", "-platform", "xcb", xcbFile, "--preset", "red"}, bare);
    QVERIFY2(platformOption.exitCode == 2 && IsOneErrorLine(platformOption.err), qPrintable(Describe(platformOption)));

    QCOMPARE(QImage(bareFile).size(), QSize(330, 290));
    QCOMPARE(ReadFile(bareFile), ReadFile(offscreenFile));
    QCOMPARE(ReadFile(xcbFile), ReadFile(offscreenFile));
}

void TestCli::exportRefusesAPipe()
{
#ifdef Q_OS_WIN
    QSKIP("named pipes in a folder exist on Unix only");
#else
    // Opening a named pipe for writing waits for a reader that never comes; the
    // program refuses it at once. The run is bounded: a hang fails the test.
    const QString pipe = m_dir->filePath(QStringLiteral("pipe.png"));
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0644) == 0);
    RunOptions bounded;
    bounded.timeoutMs = 20000;
    const Outcome run = Run({"export", pipe, "--preset", "red"}, bounded);
    QVERIFY2(run.exitCode == 1, qPrintable(Describe(run)));
    QCOMPARE(run.err, QStringLiteral("kvz-color: cannot create file \"%1\": Is a named pipe\n").arg(pipe));
    QCOMPARE(run.out, QString());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"pipe.png"});
#endif
}

void TestCli::namesThatAreNotUtf8_data()
{
    // The shell makes the names with printf: bad\377 is the byte 0xFF, which Qt
    // would read as U+FFFD and write back as the three bytes EF BF BD.
    QTest::addColumn<QString>("arguments"); // after the program, for the shell
    QTest::addColumn<QString>("shown");     // how the message shows the argument
    QTest::newRow("patch") << "patch \"$(printf 'bad\\377.bin')\" black --preset red"
                           << "bad\\xFF.bin";
    QTest::newRow("show") << "show \"$(printf 'bad\\377.bin')\""
                          << "bad\\xFF.bin";
    QTest::newRow("checksum --fix") << "checksum --fix \"$(printf 'bad\\377.bin')\""
                                    << "bad\\xFF.bin";
    QTest::newRow("export") << "export \"$(printf 'bad\\377.bin')\" --preset red"
                            << "bad\\xFF.bin";
    // Half a character: the start of a three-byte sequence cut off by the dot.
    QTest::newRow("export, cut character") << "export \"$(printf 'bad\\342\\202.bin')\" 042C 000A 0008"
                                           << "bad\\xE2\\x82.bin";
    QTest::newRow("colour argument") << "patch rom.bin black \"$(printf '042C\\377')\" 000A 0008"
                                     << "042C\\xFF";
}

void TestCli::namesThatAreNotUtf8()
{
#ifdef Q_OS_WIN
    QSKIP("names that are not UTF-8 exist on Unix only: Windows hands programs their arguments in UTF-16");
#else
    QFETCH(QString, arguments);
    QFETCH(QString, shown);
    // Both files exist: the one named, and the one Qt would reach instead.
    const QByteArray folder = QFile::encodeName(m_dir->path()) + '/';
    const QByteArray original = Pattern(0x200);
    const QByteArrayList names{"bad\xFF.bin", "bad\xEF\xBF\xBD.bin", "bad\xE2\x82.bin", "rom.bin"};
    // QTemporaryDir cannot remove what Qt cannot name.
    const auto removeFiles = qScopeGuard([&] {
        for (const QByteArray &name : names)
            ::unlink((folder + name).constData());
    });
    for (const QByteArray &name : names) {
        // QFile cannot name the first and third; the C library can.
        std::FILE *stream = std::fopen((folder + name).constData(), "wb");
        QVERIFY(stream);
        QCOMPARE(std::fwrite(original.constData(), 1, std::size_t(original.size()), stream),
                 std::size_t(original.size()));
        QCOMPARE(std::fclose(stream), 0);
    }
    const QStringList before = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    RunOptions inFolder;
    inFolder.workingDirectory = m_dir->path();
    const Outcome run = RunInShell(QStringLiteral("exec \"$0\" ") + arguments, inFolder);
    QVERIFY2(run.exitCode == 2, qPrintable(Describe(run)));
    QVERIFY2(IsOneErrorLine(run.err), qPrintable(Describe(run)));
    QVERIFY2(run.err.contains(QStringLiteral("argument \"%1\" is not valid UTF-8").arg(shown)), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    // Nothing made, nothing changed.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    for (const QString &name : before)
        QCOMPARE(ReadFile(m_dir->filePath(name)), original);
#endif
}

void TestCli::outputThatCannotBeWritten_data()
{
    QTest::addColumn<QStringList>("arguments"); // ROM stands for a ROM in the test's folder, OUT for a file beside it
    QTest::addColumn<QString>("written");       // the file the command wrote before it reported, if any
    QTest::addColumn<bool>("closedPipe");       // standard output a pipe nobody reads any more, else a full disk
    for (const bool closedPipe : {false, true}) {
        const char *how = closedPipe ? "closed pipe" : "full disk";
        QTest::addRow("show --json, %s", how) << QStringList{"show", "--json", "ROM"} << "" << closedPipe;
        QTest::addRow("show, %s", how) << QStringList{"show", "ROM", "--extended"} << "" << closedPipe;
        QTest::addRow("checksum, %s", how) << QStringList{"checksum", "ROM"} << "" << closedPipe;
        QTest::addRow("--help, %s", how) << QStringList{"--help"} << "" << closedPipe;
        // The file is written all the same, and the message says so.
        QTest::addRow("patch, %s", how) << QStringList{"patch", "ROM", "black", "--preset", "red"} << "ROM"
                                        << closedPipe;
        QTest::addRow("checksum --fix, %s", how) << QStringList{"checksum", "ROM", "--fix"} << "ROM" << closedPipe;
        QTest::addRow("patch --ips, %s", how)
            << QStringList{"patch", "ROM", "black", "--preset", "red", "--ips", "OUT"} << "OUT" << closedPipe;
        QTest::addRow("export, %s", how) << QStringList{"export", "OUT", "--preset", "red"} << "OUT" << closedPipe;
        QTest::addRow("diff, %s", how) << QStringList{"diff", "ROM", "ROM", "OUT"} << "OUT" << closedPipe;
    }
}

void TestCli::outputThatCannotBeWritten()
{
    // A full disk under standard output, or a pipe whose reader has gone: the report is
    // lost, and the script hears of it, as one line and status 1 (not a silent death
    // by the pipe's signal).
    QFETCH(QStringList, arguments);
    QFETCH(QString, written);
    QFETCH(bool, closedPipe);
#ifdef Q_OS_WIN
    if (closedPipe)
        QSKIP("the pipe is set up between fork and exec (Unix); Windows has no signal for it anyway");
#endif
    QVERIFY(WriteFile(romPath(), Overlaid(Pattern(0x110000), 0x100, "SEGA MEGA DRIVE ")));
    const QString out = m_dir->filePath(QStringLiteral("out.ips"));
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^ROM$")), romPath());
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^OUT$")), out);
    RunOptions unwritable;
    if (closedPipe)
        unwritable.standardOutputClosedPipe = true;
    else
        unwritable.standardOutputFile = QStringLiteral("/dev/full");
    const Outcome run = Run(arguments, unwritable);
    QVERIFY2(run.exitCode == 1, qPrintable(Describe(run)));
    const QString reason = QStringLiteral("cannot write to standard output: %1\n")
                               .arg(closedPipe ? QStringLiteral("Broken pipe")
                                               : QStringLiteral("No space left on device"));
    if (written.isEmpty()) {
        QCOMPARE(run.err, QStringLiteral("kvz-color: ") + reason);
        return;
    }
    const QString path = written == "ROM" ? romPath() : out;
    QCOMPARE(run.err, QStringLiteral("kvz-color: \"%1\" was written, but %2").arg(path, reason));
    if (written == "OUT")
        QVERIFY(QFileInfo(out).size() > 0);
}

void TestCli::exportLevels()
{
    auto exportAs = [this](const QString &name, const QStringList &levels) {
        const QString path = m_dir->filePath(name);
        const Outcome run = Run(QStringList{"export", path, "--preset", "red"} + levels);
        return run.exitCode == 0 && run.out == QStringLiteral("%1: 042C 000A 0008\n").arg(path) ? path : QString();
    };
    const QString plain = exportAs(QStringLiteral("plain.png"), {});
    const QString linear = exportAs(QStringLiteral("linear.png"), {"--levels", "linear"});
    const QString measured = exportAs(QStringLiteral("measured.png"), {"--levels", "Measured"});
    QVERIFY(!plain.isEmpty() && !linear.isEmpty() && !measured.isEmpty());
    QCOMPARE(ReadFile(linear), ReadFile(plain));

    // The car bodies, and only they, are drawn at the console's measured output levels:
    // 042C is red 206, green 52, blue 87; 000A red 172; 0008 red 144.
    const std::array<QRgb, 3> cars{qRgb(206, 52, 87), qRgb(172, 0, 0), qRgb(144, 0, 0)};
    TBitmap bitmap;
    bitmap = LoadResourceBitmap(QStringLiteral("Bitmap_1"));
    const std::vector<int> markers = EditorFacts::MarkerMap(bitmap);
    const QImage before = QImage(plain).convertToFormat(QImage::Format_RGB32);
    const QImage after = QImage(measured).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(after.size(), before.size());
    QCOMPARE(markers.size(), std::size_t(after.width()) * std::size_t(after.height()));
    int carPixels = 0;
    std::size_t at = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x, ++at) {
            const int car = markers[at];
            const QRgb want = car < 0 ? before.pixel(x, y) : cars[static_cast<std::size_t>(car)];
            if (after.pixel(x, y) != want)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is wrong").arg(x).arg(y)));
            carPixels += car < 0 ? 0 : 1;
        }
    QVERIFY(carPixels > 1000);
}

void TestCli::checksum_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("storedRight");
    QTest::newRow("header only, wrong") << qint64(0x200) << false;
    QTest::newRow("header only, right") << qint64(0x200) << true;
    QTest::newRow("odd last byte, wrong") << qint64(0x201) << false;
    QTest::newRow("even, wrong") << qint64(0x4000) << false;
    QTest::newRow("odd, wrong") << qint64(0x4001) << false;
    QTest::newRow("odd, right") << qint64(0x4001) << true;
    QTest::newRow("ROM-sized, wrong") << qint64(0x110000) << false;
}

void TestCli::checksum()
{
    QFETCH(qint64, size);
    QFETCH(bool, storedRight);
    QByteArray original = Pattern(size);
    const quint16 right = ExpectedChecksum(original);
    const quint16 stored = storedRight ? right : static_cast<quint16>(right ^ 0x5A5A);
    original = Overlaid(original, 0x18E, WordBytes(stored));
    QVERIFY(WriteFile(romPath(), original));
    const QString values =
        QStringLiteral("Stored checksum:   %1\nComputed checksum: %2\n").arg(Hex4(stored), Hex4(right));
    const QString rightLine = QStringLiteral("The checksum is correct.\n");

    const Outcome check = Run({"checksum", romPath()});
    QVERIFY2(check.exitCode == 0, qPrintable(Describe(check)));
    QCOMPARE(check.err, QString());
    const QString wrongLine = QStringLiteral("The checksum is wrong; --fix writes the computed one.\n");
    QCOMPARE(check.out, values + (storedRight ? rightLine : wrongLine));
    QCOMPARE(ReadFile(romPath()), original);

    const Outcome fix = Run({"checksum", "--fix", romPath()});
    QVERIFY2(fix.exitCode == 0, qPrintable(Describe(fix)));
    // Only the two bytes at 0x18E change, and only when they were wrong.
    QCOMPARE(ReadFile(romPath()), Overlaid(original, 0x18E, WordBytes(right)));
    QCOMPARE(fix.out, values + (storedRight ? rightLine : QStringLiteral("Wrote %1 at 0x18E.\n").arg(Hex4(right))));

    const Outcome again = Run({"checksum", romPath()});
    QVERIFY2(again.out.endsWith(rightLine), qPrintable(again.out));
}

void TestCli::errors_data()
{
    QTest::addColumn<QStringList>("arguments"); // ROM, MISSING, DIR and OUT stand for paths in the test's folder
    QTest::addColumn<QString>("rom");           // what ROM is: "pattern", "read-only", "unreadable", "short"
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("named"); // the argument or path the message names
    QTest::addColumn<QString>("reason");

    auto usage = [](const char *name, const QStringList &arguments, const QString &named, const QString &reason,
                    const char *rom = "pattern") {
        QTest::newRow(name) << arguments << QString::fromLatin1(rom) << 2 << named << reason;
    };
    auto file = [](const char *name, const QStringList &arguments, const QString &named, const QString &reason,
                   const char *rom = "pattern") {
        QTest::newRow(name) << arguments << QString::fromLatin1(rom) << 1 << named << reason;
    };

    usage("odd digit", {"patch", "ROM", "black", "042C", "000A", "0009"}, "\"0009\"", "digit 9 is odd");
    usage("first digit not 0", {"patch", "ROM", "black", "1EEE", "000A", "0008"}, "\"1EEE\"", "starts with 0");
    usage("malformed web colour", {"patch", "ROM", "red", "#12345", "000A", "0008"}, "\"#12345\"", "malformed");
    usage("colour name", {"patch", "ROM", "red", "042C", "blue", "0008"}, "\"blue\"", "malformed");
    usage("TColor out of range", {"patch", "ROM", "red", "0x1FFFFFF", "000A", "0008"}, "\"0x1FFFFFF\"", "out of range");
    usage("unknown slot", {"patch", "ROM", "purple", "042C", "000A", "0008"}, "\"purple\"", "unknown slot");
    usage("extended slot 25", {"patch", "ROM", "ext25", "--preset", "red"}, "\"ext25\"", "unknown slot");
    usage("unknown preset", {"patch", "ROM", "black", "--preset", "pink"}, "\"pink\"", "unknown preset");
    usage("colours and preset", {"patch", "ROM", "black", "042C", "--preset", "red"}, "\"042C\"", "not both");
    usage("two colours", {"patch", "ROM", "black", "042C", "000A"}, "three colours", "got 2");
    usage("no slot", {"patch", "ROM"}, "SLOT", "missing");
    usage("unknown option", {"patch", "ROM", "black", "--preset", "red", "--force"}, "'force'", "unknown option");
    usage("bad colour on a read-only ROM", {"patch", "ROM", "black", "042C", "000A", "0003"}, "\"0003\"",
          "digit 3 is odd", "read-only");
    file("missing ROM", {"patch", "MISSING", "black", "042C", "000A", "0008"}, "MISSING", "No such file");
    file("ROM is a folder", {"patch", "DIR", "black", "--preset", "red"}, "DIR", "directory");
    file("read-only ROM", {"patch", "ROM", "ext1", "--preset", "red"}, "ROM", "Permission denied", "read-only");

    file("show missing ROM", {"show", "MISSING"}, "MISSING", "No such file");
    file("show unreadable ROM", {"show", "ROM", "--extended"}, "ROM", "Permission denied", "unreadable");
    usage("show two ROMs", {"show", "ROM", "ROM"}, "ROM", "unexpected argument");
    usage("show unknown option", {"show", "ROM", "--all"}, "'all'", "unknown option");

    file("checksum of a short file", {"checksum", "ROM", "--fix"}, "ROM", "too short", "short");
    file("checksum of a missing file", {"checksum", "MISSING", "--fix"}, "MISSING", "No such file");
    file("checksum fix on a read-only ROM", {"checksum", "ROM", "--fix"}, "ROM", "Permission denied", "read-only");
    file("checksum of an unreadable ROM", {"checksum", "ROM"}, "ROM", "Permission denied", "unreadable");

    usage("export odd digit", {"export", "OUT", "042C", "0003", "0008"}, "\"0003\"", "odd");
    usage("export unknown preset", {"export", "OUT", "--preset", "opp4"}, "\"opp4\"", "unknown preset");
    usage("export without colours", {"export", "OUT"}, "three colours", "got 0");
    usage("export unknown levels", {"export", "OUT", "--preset", "red", "--levels", "gamma"}, "\"gamma\"",
          "use linear or measured");
    file("export into a missing folder", {"export", "DIR/none/out.png", "--preset", "red"}, "DIR/none/out.png",
         "cannot create file");
    file("export where nothing can be created", {"export", "/proc/kvz-color.png", "--preset", "red"},
         "/proc/kvz-color.png", "cannot create file");

    usage("patch with an empty ROM name", {"patch", "", "black", "--preset", "red"}, "the ROM argument", "is empty");
    usage("show with an empty ROM name", {"show", "", "--json"}, "the ROM argument", "is empty");
    usage("checksum with an empty ROM name", {"checksum", "--fix", ""}, "the ROM argument", "is empty");
    usage("export with an empty file name", {"export", "", "--preset", "red"}, "the OUT.png argument", "is empty");
    usage("patch with an empty slot", {"patch", "ROM", "", "--preset", "red"}, "the SLOT argument", "is empty");
    usage("preset twice", {"patch", "ROM", "black", "--preset", "red", "--preset", "blue"},
          "--preset is given 2 times (\"red\", \"blue\")", "give it once");
    usage("export preset twice, the same", {"export", "OUT", "--preset", "red", "--preset", "red"},
          "--preset is given 2 times", "give it once");

    // Files that pass for regular ones but are the kernel's, and devices: no ROMs.
    file("show a kernel file", {"show", "/proc/self/status"}, "/proc/self/status", "it is not a regular file");
    file("info on a kernel file", {"info", "/proc/self/status"}, "/proc/self/status", "it is not a regular file");
    file("checksum of a kernel file", {"checksum", "/proc/self/status"}, "/proc/self/status",
         "it is not a regular file");
    file("patch a kernel file", {"patch", "/proc/self/status", "black", "--preset", "red"}, "/proc/self/status",
         "it is not a regular file");
    file("apply to a kernel file", {"apply", "/proc/self/status", "ROM", "OUT"}, "/proc/self/status",
         "Not a regular file");
    file("show a device", {"show", "/dev/zero"}, "/dev/zero", "it is not a regular file");

    usage("unknown command", {"frobnicate", "ROM"}, "\"frobnicate\"", "unknown command");
    usage("no command", {}, "kvz-color --help", "no command");
    usage("option before the command", {"--json", "show", "ROM"}, "'json'", "unknown option");
}

void TestCli::errors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, rom);
    QFETCH(int, exitCode);
    QFETCH(QString, named);
    QFETCH(QString, reason);
#ifdef Q_OS_WIN
    if (rom == QLatin1String("read-only") || rom == QLatin1String("unreadable"))
        QSKIP(
            "file permissions are Unix's; Windows enforces the read-only attribute itself, Wine run as root does not");
    if (arguments.join(u' ').contains(QLatin1String("/proc/")) || arguments.join(u' ').contains(QLatin1String("/dev/")))
        QSKIP("/proc and /dev are Linux's");
#endif

    QByteArray content = Pattern(rom == QLatin1String("short") ? 0x1FF : 0x110000);
    // A wrong checksum, so that checksum --fix has something to write.
    content = Overlaid(content, 0x18E, WordBytes(static_cast<quint16>(ExpectedChecksum(content) ^ 0xFFFF)));
    QVERIFY(WriteFile(romPath(), content));
    const QByteArray before = Digest(romPath());
    As as = As::Caller;
    if (rom == QLatin1String("read-only") || rom == QLatin1String("unreadable")) {
        QVERIFY(QFile::setPermissions(romPath(),
                                      rom == QLatin1String("read-only")
                                          ? QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther
                                          : QFileDevice::Permissions()));
        OpenFolderToOthers(m_dir->path());
        as = As::Unprivileged;
    }

    const QHash<QString, QString> paths{
        {"ROM", romPath()},
        {"MISSING", m_dir->filePath(QStringLiteral("missing.bin"))},
        {"DIR", m_dir->path()},
        {"OUT", m_dir->filePath(QStringLiteral("out.png"))},
    };
    auto expand = [&paths](QString text) {
        for (auto it = paths.begin(); it != paths.end(); ++it)
            if (text == it.key() || text.startsWith(it.key() + QLatin1Char('/')))
                text.replace(0, it.key().size(), it.value());
        return text;
    };
    QStringList expanded;
    for (const QString &argument : arguments)
        expanded << expand(argument);
    named = expand(named);

    RunOptions options;
    options.asNobody = as == As::Unprivileged;
    const Outcome run = Run(expanded, options);
    QVERIFY2(run.exitCode != ChildProcess::kSetupFailed, "could not run the program as nobody");
    QVERIFY2(run.exitCode == exitCode, qPrintable(Describe(run)));
    QVERIFY2(IsOneErrorLine(run.err), qPrintable(Describe(run)));
    // A written file is named in the system's own manner (C:\\... on Windows).
    QVERIFY2(run.err.contains(named) || run.err.contains(QDir::toNativeSeparators(named)), qPrintable(Describe(run)));
    QVERIFY2(run.err.contains(reason), qPrintable(Describe(run)));
    QCOMPARE(run.out, QString());
    // Nothing was written or made. The test's own user may have to read the file back first.
    QVERIFY(QFile::setPermissions(romPath(), QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(Digest(romPath()), before);
    QVERIFY(!QFileInfo::exists(paths.value("MISSING")));
    QVERIFY(!QFileInfo::exists(paths.value("OUT")));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"rom.bin"});
}

void TestCli::outputsNamedAsBytes_data()
{
    QTest::addColumn<QStringList>("arguments"); // OUT stands for the output's name, ROM and PATCH for inputs
    QTest::addColumn<QString>("how");           // "file link", "working folder" or "replacement character"
    QTest::addColumn<bool>("withTwin");         // a name that reads the same as the file's sits beside it
    const QList<std::pair<const char *, QStringList>> writers{
        {"export", {"export", "OUT", "--preset", "red"}},
        {"diff", {"diff", "ROM", "ROM", "OUT"}},
        {"apply", {"apply", "ROM", "PATCH", "OUT"}},
        {"patch --ips", {"patch", "ROM", "black", "--preset", "red", "--ips", "OUT"}},
        {"patch --bps", {"patch", "ROM", "black", "--preset", "red", "--bps", "OUT"}},
    };
    for (const auto &[name, arguments] : writers) {
        QTest::addRow("%s through a link to a name that is not UTF-8", name) << arguments << "file link" << true;
        QTest::addRow("%s in a working folder that is not UTF-8", name) << arguments << "working folder" << true;
    }
    QTest::newRow("export in a working folder that is not UTF-8, no twin")
        << writers.first().second << "working folder" << false;
    // A name that is valid UTF-8 and holds U+FFFD is the file of that name, even beside
    // one that only reads like it.
    QTest::newRow("export to a name holding U+FFFD") << writers.first().second << "replacement character" << true;
}

void TestCli::outputsNamedAsBytes()
{
#ifdef Q_OS_WIN
    QSKIP("names that are not UTF-8 exist on Unix only: Windows names files in UTF-16");
#else
    // Replacing an existing output: the file named is written, byte for byte, and the
    // one whose name only reads the same is not touched.
    QFETCH(QStringList, arguments);
    QFETCH(QString, how);
    QFETCH(bool, withTwin);
    const QByteArray extension = arguments.contains("--bps") ? "bps" : arguments.first() == "export" ? "png" : "ips";
    const QByteArray root = QFile::encodeName(m_dir->path());
    QByteArray folder = root;
    QByteArray outName = "out." + extension;
    QByteArray target = root + "/shot\xFF." + extension;
    QByteArray twin = root + "/shot\xEF\xBF\xBD." + extension;
    if (how == "working folder") {
        folder = root + "/cw\xFF";
        target = folder + '/' + outName;
        twin = root + "/cw\xEF\xBF\xBD/" + outName;
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        if (withTwin)
            QVERIFY(::mkdir((root + "/cw\xEF\xBF\xBD").constData(), 0755) == 0);
    } else if (how == "file link") {
        QVERIFY(::symlink(target.mid(root.size() + 1).constData(), (root + '/' + outName).constData()) == 0);
    } else {
        outName = twin.mid(root.size() + 1);
        std::swap(target, twin);
    }
    // QTemporaryDir cannot remove what Qt cannot name.
    const auto removeAll = qScopeGuard([&] {
        for (const QByteArray &path : {target, twin})
            ::unlink(path.constData());
        ::rmdir((root + "/cw\xFF").constData());
        ::rmdir((root + "/cw\xEF\xBF\xBD").constData());
    });
    const QByteArray older("an older output");
    const QByteArray unrelated("an unrelated file");
    QVERIFY(WriteNative(target, older));
    if (withTwin)
        QVERIFY(WriteNative(twin, unrelated));

    const QByteArray rom = SyntheticRom::Make(0x20000);
    QVERIFY(WriteFile(romPath(), rom));
    const QString patchPath = m_dir->filePath(QStringLiteral("good.ips"));
    QVERIFY(WriteFile(patchPath, "PATCH" + QByteArray::fromHex("00680000010F") + "EOF"));
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^ROM$")), romPath());
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^PATCH$")), patchPath);
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^OUT$")), QFile::decodeName(outName));

    RunOptions options;
    options.nativeWorkingDirectory = folder;
    const Outcome run = Run(arguments, options);
    QVERIFY2(run.exitCode == 0, qPrintable(Describe(run)));
    const QByteArray written = ReadNative(target);
    QVERIFY2(!written.isEmpty() && written != older, "the file named was not written");
    if (arguments.first() == "apply")
        QCOMPARE(written, Overlaid(rom, 0x6800, QByteArray(1, '\x0F')));
    if (withTwin)
        QCOMPARE(ReadNative(twin), unrelated);
#endif
}

void TestCli::fileSizeLimitFailsCleanly_data()
{
    QTest::addColumn<QStringList>("arguments"); // ROM stands for a 16 KiB ROM, OUT for a new file
    QTest::addColumn<QString>("named");         // the path the message names
    QTest::addColumn<QString>("message");       // after "kvz-color: ", %1 the path
    QTest::addColumn<int>("limit");             // the largest file the program may write
    const QString romTooLarge = QStringLiteral("cannot write \"%1\": File too large");
    QTest::newRow("patch lengthening the ROM")
        << QStringList{"patch", "ROM", "ext24", "--preset", "red"} << "ROM" << romTooLarge << 20480;
    QTest::newRow("patch lengthening the ROM, checksum fixed")
        << QStringList{"patch", "ROM", "ext24", "--preset", "red", "--fix-checksum"} << "ROM" << romTooLarge << 20480;
    QTest::newRow("export") << QStringList{"export", "OUT", "--preset", "red"} << "OUT"
                            << QStringLiteral("cannot write file \"%1\": File too large") << 4096;
}

void TestCli::fileSizeLimitFailsCleanly()
{
#ifdef Q_OS_WIN
    QSKIP("needs a file size limit for another process (ulimit -f, Unix)");
#else
    // ulimit -f in a shell that does not ignore SIGXFSZ: the write past the limit fails
    // with EFBIG, the patch is rolled back, and the user reads why, instead of the
    // signal ending the program halfway.
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    QFETCH(QString, message);
    QFETCH(int, limit);
    const QByteArray rom = SyntheticRom::Make(0x4000);
    QVERIFY(WriteFile(romPath(), rom));
    const QString out = m_dir->filePath(QStringLiteral("out.png"));
    const QString path = named == "ROM" ? romPath() : out;
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^ROM$")), romPath());
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^OUT$")), out);
    RunOptions limited;
    limited.fileSizeCap = limit;
    limited.fileSizeSignalDefault = true;
    const Outcome run = Run(arguments, limited);
    QVERIFY2(run.exitCode == 1, qPrintable(Describe(run)));
    QCOMPARE(run.err, QStringLiteral("kvz-color: ") + message.arg(path) + QLatin1Char('\n'));
    QCOMPARE(ReadFile(romPath()), rom);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"rom.bin"});
#endif
}

void TestCli::exportToStandardOutput()
{
    // "-" is standard output: the picture, byte for byte the one a file gets, and no
    // file named "-".
    const QString file = m_dir->filePath(QStringLiteral("red.png"));
    QCOMPARE(Run({"export", file, "--preset", "red"}).exitCode, 0);
    RunOptions piped;
    piped.workingDirectory = m_dir->path();
    piped.standardOutputFile = m_dir->filePath(QStringLiteral("piped"));
    const Outcome run = Run({"export", "-", "--preset", "red"}, piped);
    QVERIFY2(run.exitCode == 0, qPrintable(Describe(run)));
    QCOMPARE(run.err, QString());
    QCOMPARE(ReadFile(piped.standardOutputFile), ReadFile(file));
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("-"))));
}

void TestCli::infoShowsControlCharactersEscaped()
{
    // A title may hold any bytes: on a terminal it must neither move the cursor nor
    // start a line that reads like the report's own. JSON keeps it exact.
    QByteArray rom = SyntheticRom::Make(0x20000);
    const QByteArray title("EVIL\x1B[2J\rX\nChecksum: correct\x9B\\");
    rom.replace(0x120, title.size(), title);
    QVERIFY(WriteFile(romPath(), rom));
    const Outcome text = Run({"info", romPath()});
    QVERIFY2(text.exitCode == 0, qPrintable(Describe(text)));
    QVERIFY2(text.out.contains(
                 QStringLiteral("  Domestic title:     EVIL\\x1B[2J\\x0DX\\x0AChecksum: correct\\x9B\\x5C\n")),
             qPrintable(text.out));
    QCOMPARE(text.out.count(QLatin1Char('\n')), 10);
    QVERIFY(!text.out.contains(QLatin1Char('\x1B')) && !text.out.contains(QLatin1Char('\r')));

    const Outcome json = Run({"info", romPath(), "--json"});
    QVERIFY2(json.exitCode == 0, qPrintable(Describe(json)));
    const QJsonObject header = QJsonDocument::fromJson(json.out.toUtf8()).object().value("header").toObject();
    QCOMPARE(header.value("domesticTitle").toString(), QString::fromLatin1(title));
}

void TestCli::outOfMemoryIsAPlainMessage()
{
#ifdef Q_OS_WIN
    QSKIP("needs an address space limit for another process (Unix)");
#else
    // A 30-byte BPS patch that makes a 1 GiB result, applied with half that address
    // space: the user reads what failed, not "std::bad_alloc", and nothing is written.
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves more address space than the cap allows");
#endif
    using BpsBytes::LittleEndian;
    using BpsBytes::Number;
    const QByteArray source("ABCDEFGH");
    constexpr quint64 kSize = quint64{1} << 30;
    // TargetRead "z", then TargetCopy it over the rest of the gigabyte. The result's
    // CRC-32 is never reached: the memory for the result runs out first.
    QByteArray patch = "BPS1" + Number(8) + Number(kSize) + Number(0) + Number(0 << 2 | 1) + "z"
        + Number(((kSize - 2) << 2) | 3) + Number(0);
    patch += LittleEndian(Crc32(source)) + LittleEndian(0);
    patch += LittleEndian(Crc32(patch));
    QVERIFY(WriteFile(romPath(), source));
    const QString patchPath = m_dir->filePath(QStringLiteral("huge.bps"));
    QVERIFY(WriteFile(patchPath, patch));
    RunOptions small;
    small.addressSpaceCap = qint64{512} << 20;
    const QString out = m_dir->filePath(QStringLiteral("out.bin"));
    const Outcome run = Run({"apply", romPath(), patchPath, out}, small);
    QVERIFY2(run.exitCode != ChildProcess::kSetupFailed, "could not cap the address space");
    QVERIFY2(run.exitCode == 1, qPrintable(Describe(run)));
    QCOMPARE(run.err, QStringLiteral("kvz-color: not enough memory to apply the patch\n"));
    QVERIFY(!QFileInfo::exists(out));
#endif
}

void TestCli::kernelFilesAreNoOutputs_data()
{
    QTest::addColumn<QStringList>("arguments"); // ROM: a ROM in the test's folder; OUT: the output named
    QTest::addColumn<QString>("link");          // a symbolic link to the kernel file, named as the output; or none
    QTest::newRow("export") << QStringList{"export", "OUT", "--preset", "red"} << "";
    QTest::newRow("export through a link") << QStringList{"export", "OUT", "--preset", "red"} << "kernel.png";
    QTest::newRow("apply") << QStringList{"apply", "ROM", "PATCH", "OUT"} << "";
    QTest::newRow("apply through a link") << QStringList{"apply", "ROM", "PATCH", "OUT"} << "kernel.bin";
    QTest::newRow("diff") << QStringList{"diff", "ROM", "ROM", "OUT"} << "kernel.bps";
    QTest::newRow("patch --ips") << QStringList{"patch", "ROM", "black", "--preset", "red", "--ips", "OUT"}
                                 << "kernel.ips";
    QTest::newRow("patch --bps") << QStringList{"patch", "ROM", "black", "--preset", "red", "--bps", "OUT"}
                                 << "kernel.bps";
}

void TestCli::kernelFilesAreNoOutputs()
{
#ifndef Q_OS_LINUX
    QSKIP("/proc and /sys are Linux's (under Wine /proc is a folder where nothing can be created)");
#else
    // A kernel file passes for a regular file: written as an output it changes the
    // system (as root, the machine's name). Every writer refuses it before anything is
    // opened for writing, as readers refuse it as an input.
    QFETCH(QStringList, arguments);
    QFETCH(QString, link);
    const HarmlessKernelFile kernel; // as root, a host name of this test's own, which the program shares
    QVERIFY(!kernel.Path().isEmpty());
    const QByteArray before = kernel.Read();
    const QByteArray rom = SyntheticRom::Make(0x20000);
    QVERIFY(WriteFile(romPath(), rom));
    QVERIFY(WriteFile(m_dir->filePath(QStringLiteral("patch.ips")), Ips::Make(rom, Overlaid(rom, 0x300, "changed"))));
    QString out = kernel.Path();
    if (!link.isEmpty()) {
        out = m_dir->filePath(link);
        QVERIFY(QFile::link(kernel.Path(), out));
    }
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^ROM$")), romPath());
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^PATCH$")),
                               m_dir->filePath(QStringLiteral("patch.ips")));
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^OUT$")), out);
    const QStringList entries = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    const Outcome run = Run(arguments);
    QVERIFY2(run.exitCode == 1, qPrintable(Describe(run)));
    QCOMPARE(run.err,
             QStringLiteral("kvz-color: cannot create file \"%1\": Is a kernel file, not a regular file\n").arg(out));
    QCOMPARE(run.out, QString());
    if (kernel.SharedWithPrograms())
        QCOMPARE(kernel.Read(), before);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entries);
    QCOMPARE(ReadFile(romPath()), rom);
#endif
}

void TestCli::namesHoldingPlaceholders_data()
{
    // In the test's folder: r%1.bin (a raw ROM), s%1.smd (the same, SMD interleaved),
    // h%1.bin (raw, black already red), u%1.bin (no known layout, 0x800 bytes), t%1.bin
    // (256 bytes), p%1.ips (a patch for the game), b%1.bps (a BPS patch for r%1.bin).
    // {NAME} in an expected text is NAME's size once the command ran, {DIR} the
    // folder; a text ending in "..." is the start of what is printed. A name holding
    // %1 (lower than any number still to come in a message) is a name like any other.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addColumn<int>("exitCode");
    const QString warning = QStringLiteral("kvz-color: warning: \"%1\" shows no console header in any known layout "
                                           "(raw, SMD interleaved, byte-swapped), so it is taken as raw\n");
    const QString record = QStringLiteral("Black palette (black) at 0x67B8: 04 2C 00 0A 00 08\n");
    auto row = [](const char *name, const QStringList &arguments, const QString &out, const QString &err,
                  int exitCode) { QTest::newRow(name) << arguments << out << err << exitCode; };

    row("export", {"export", "q%1.png", "--preset", "red"}, "q%1.png: 042C 000A 0008\n", "", 0);
    row("diff", {"diff", "r%1.bin", "s%1.smd", "o%1.bps"},
        "o%1.bps: {o%1.bps} bytes\ns%1.smd is SMD interleaved: compared in the game's own byte order, as the raw "
        "ROM.\n",
        "", 0);
    row("apply", {"apply", "s%1.smd", "p%1.ips", "x%1.bin"},
        "x%1.bin: {x%1.bin} bytes\ns%1.smd is SMD interleaved: the patch went to the game's bytes, and x%1.bin is "
        "SMD interleaved too.\n",
        "", 0);
    row("apply to a file of no known layout", {"apply", "u%1.bin", "p%1.ips", "y%1.bin"}, "y%1.bin: {y%1.bin} bytes\n",
        warning.arg("u%1.bin"), 0);
    row("patch --bps", {"patch", "r%1.bin", "black", "--preset", "red", "--bps", "o%1.bps"},
        record + "o%1.bps: BPS patch, {o%1.bps} bytes; r%1.bin is unchanged.\n", "", 0);
    row("patch --ips from an SMD ROM", {"patch", "s%1.smd", "black", "--preset", "red", "--ips", "i%1.ips"},
        record
            + "i%1.ips: IPS patch, {i%1.ips} bytes; s%1.smd is unchanged.\n"
              "s%1.smd is SMD interleaved: the patch is in the game's own byte order, as for the raw ROM.\n",
        "", 0);
    row("patch --ips, colours already there", {"patch", "h%1.bin", "black", "--preset", "red", "--ips", "i%1.ips"},
        record
            + "i%1.ips: IPS patch, {i%1.ips} bytes; h%1.bin is unchanged.\n"
              "h%1.bin already holds these colours; the IPS patch writes them all the same.\n",
        "", 0);
    row("patch --ips lengthening", {"patch", "u%1.bin", "ext1", "--preset", "red", "--ips", "l%1.ips"},
        "Extended palette 1 (ext1) at 0x10F012: 04 2C 00 0A 00 08\n"
        "l%1.ips: IPS patch, {l%1.ips} bytes; u%1.bin is unchanged.\n"
        "The palette lies past the end of u%1.bin: the patch lengthens the ROM from 2048 to 1110040 bytes.\n",
        warning.arg("u%1.bin"), 0);
    row("patch in place, lengthening", {"patch", "t%1.bin", "black", "--preset", "red"},
        record + "t%1.bin was 256 bytes long; it now ends after the record, at 26558 bytes.\n", warning.arg("t%1.bin"),
        0);
    row("patch in place, SMD", {"patch", "s%1.smd", "black", "--preset", "red"},
        record + "s%1.smd is SMD interleaved: the bytes went where that layout keeps them.\n", "", 0);
    row("show", {"show", "r%1.bin"}, "r%1.bin: 131072 bytes (layout: raw)\nStandard palettes:\n...", "", 0);
    row("info", {"info", "r%1.bin"}, "r%1.bin\n  Layout:             raw\n...", "", 0);
    row("checksum of a short file", {"checksum", "t%1.bin"}, "",
        "kvz-color: cannot check \"t%1.bin\": it is too short for a console header (at least 512 bytes of game)\n", 1);
    row("a ROM that is not there", {"show", "m%1.bin"}, "", "kvz-color: cannot read \"m%1.bin\": ...", 1);
    row("a patch for another ROM", {"apply", "u%1.bin", "b%1.bps", "z%1.bin"}, "",
        "kvz-color: cannot apply \"{DIR}/b%1.bps\" to \"{DIR}/u%1.bin\": The BPS patch was made for a file of "
        "131072 bytes, and this one has 2048 bytes: it is not the file the patch is for, whose CRC-32 is 0x...",
        1);
    row("unknown slot", {"patch", "r%1.bin", "blac%1", "--preset", "red"}, "",
        "kvz-color: unknown slot \"blac%1\": use black, blue, red, green, yellow, opponent1, opponent2, opponent3 or "
        "ext1 to ext24\n",
        2);
    // The system's reason follows ("..."), in its own words.
    row("output in a missing folder", {"export", "n%1/q%2.png", "--preset", "red"}, "",
        "kvz-color: cannot create file \"{DIR}/n%1/q%2.png\": ...", 1);
    row("no patch format", {"diff", "r%1.bin", "s%1.smd", "o%1.txt"}, "",
        "kvz-color: \"o%1.txt\" names no patch format: end it in .ips or .bps\n", 2);
    row("output is the ROM", {"apply", "r%1.bin", "p%1.ips", "./r%1.bin"}, "",
        "kvz-color: cannot write \"{DIR}/r%1.bin\": It is the ROM being patched, which stays as it is\n", 2);
    row("preset given twice", {"export", "q%1.png", "--preset", "r%1", "--preset", "r%2"}, "",
        "kvz-color: --preset is given 2 times (\"r%1\", \"r%2\"); give it once\n", 2);
}

void TestCli::namesHoldingPlaceholders()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(int, exitCode);
    const QByteArray raw = Overlaid(Pattern(0x20000), 0x100, "SEGA MEGA DRIVE ");
    QByteArray smd(512, '\0');
    smd[0] = char(8);
    smd[8] = char(0xAA);
    smd[9] = char(0xBB);
    smd += SyntheticRom::ToLayout(raw, RomLayout::Smd).mid(512);
    const QMap<QString, QByteArray> files{{"r%1.bin", raw},
                                          {"s%1.smd", smd},
                                          {"h%1.bin", Overlaid(raw, 0x67B8, QByteArray::fromHex("042C000A0008"))},
                                          {"u%1.bin", Pattern(0x800)},
                                          {"t%1.bin", Pattern(0x100)},
                                          {"p%1.ips", Ips::Make(raw, Overlaid(raw, 0x300, "changed"))},
                                          {"b%1.bps", Bps::Make(raw, Overlaid(raw, 0x300, "changed"))}};
    for (auto file = files.begin(); file != files.end(); ++file)
        QVERIFY(WriteFile(m_dir->filePath(file.key()), file.value()));
    RunOptions inFolder;
    inFolder.workingDirectory = m_dir->path();
    const Outcome run = Run(arguments, inFolder);

    auto expand = [this](QString text) {
        if (text.contains(QLatin1String("{DIR}")))
            text = QDir::toNativeSeparators(text.replace(QLatin1String("{DIR}"), m_dir->path()));
        static const QRegularExpression size(QStringLiteral("\\{([^}]+)\\}"));
        for (QRegularExpressionMatch match = size.match(text); match.hasMatch(); match = size.match(text))
            text.replace(match.capturedStart(), match.capturedLength(),
                         QString::number(QFileInfo(m_dir->filePath(match.captured(1))).size()));
        return text;
    };
    auto matches = [&expand](const QString &printed, const QString &expected) {
        return expected.endsWith(QLatin1String("...")) ? printed.startsWith(expand(expected.chopped(3)))
                                                       : printed == expand(expected);
    };
    QVERIFY2(run.exitCode == exitCode, qPrintable(Describe(run)));
    QVERIFY2(matches(run.out, out), qPrintable(Describe(run)));
    QVERIFY2(matches(run.err, err), qPrintable(Describe(run)));
    QVERIFY2(err.isEmpty() || IsOneErrorLine(run.err) || run.err.startsWith(QLatin1String("kvz-color: warning:")),
             qPrintable(Describe(run)));
}

void TestCli::errorLinesEscapeControlCharacters_data()
{
    QTest::addColumn<QStringList>("arguments"); // NAME: a file name with control characters in the test's folder
    QTest::addColumn<QString>("line");          // the error line, "{NAME}" the name as shown
    QTest::newRow("a ROM that is not there") << QStringList{"show", "NAME"} << "cannot read \"{NAME}\": ";
    QTest::newRow("an output in a missing folder")
        << QStringList{"export", "none/NAME", "--preset", "red"} << "cannot create file \"{DIR}/none/{NAME}\": ";
    QTest::newRow("an unknown slot") << QStringList{"patch", "rom.bin", "NAME", "--preset", "red"}
                                     << "unknown slot \"{NAME}\": ";
}

void TestCli::errorLinesEscapeControlCharacters()
{
    // A file name may hold any character but "/" and NUL: printed raw, ESC and BEL
    // could set the terminal's title or clear its screen, and CR start what reads as
    // the program's own line. The error line shows them as info shows titles.
    QFETCH(QStringList, arguments);
    QFETCH(QString, line);
#ifdef Q_OS_WIN
    QSKIP("Windows file names hold no control characters");
#endif
    const QString name = QStringLiteral("evil\x1B]0;owned\x07\rkvz-color: done\x7F\u009B.bin");
    const QString shown = QStringLiteral("evil\\x1B]0;owned\\x07\\x0Dkvz-color: done\\x7F\\x9B.bin");
    arguments.replaceInStrings(QStringLiteral("NAME"), name);
    QVERIFY(WriteFile(m_dir->filePath(QStringLiteral("rom.bin")), Pattern(0x20000)));
    RunOptions inFolder;
    inFolder.workingDirectory = m_dir->path();
    const Outcome run = Run(arguments, inFolder);
    QVERIFY2(run.exitCode != 0 && IsOneErrorLine(run.err), qPrintable(Describe(run)));
    QString expected = line;
    expected.replace(QLatin1String("{NAME}"), shown).replace(QLatin1String("{DIR}"), m_dir->path());
    QVERIFY2(run.err.startsWith(QStringLiteral("kvz-color: ") + expected), qPrintable(run.err));
    for (const QChar c : run.err.chopped(1))
        QVERIFY2(c.unicode() >= 0x20 && (c.unicode() < 0x7F || c.unicode() >= 0xA0), qPrintable(run.err));
}

void TestCli::checksumFixReportsWhatItWrote()
{
#ifndef Q_OS_LINUX
    QSKIP("tells that the program waits for the lock from /proc (Linux)");
#else
    // Another program holds the ROM's lock while checksum --fix has read the file and
    // waits; meanwhile the ROM changes. What is written is worked out under the lock,
    // and the report gives that, not what the file held before.
    QByteArray original = Pattern(0x4000);
    original = Overlaid(original, 0x18E, WordBytes(static_cast<quint16>(ExpectedChecksum(original) ^ 0x5A5A)));
    QVERIFY(WriteFile(romPath(), original));
    const quint16 before = ExpectedChecksum(original);
    PeerProgram holder;
    QVERIFY(holder.Hold({"lock", romPath()}));

    QProcess fix;
    fix.start(kProgram, {"checksum", "--fix", romPath()});
    QVERIFY(fix.waitForStarted());
    // Waiting for the lock: it has read the ROM, and has it open for writing now.
    const QString process = QStringLiteral("/proc/%1/").arg(fix.processId());
    const bool waiting = QTest::qWaitFor(
        [&] {
            const QStringList fds = QDir(process + QStringLiteral("fd")).entryList(QDir::System | QDir::Files);
            for (const QString &fd : fds) {
                if (QFileInfo(process + QStringLiteral("fd/") + fd).symLinkTarget() != romPath())
                    continue;
                QFile info(process + QStringLiteral("fdinfo/") + fd);
                if (!info.open(QIODevice::ReadOnly))
                    continue;
                static const QRegularExpression flags(QStringLiteral("flags:\\s+([0-7]+)"));
                const QRegularExpressionMatch match = flags.match(QString::fromLatin1(info.readAll()));
                if (match.hasMatch() && (match.captured(1).toUInt(nullptr, 8) & 3) == 2) // O_RDWR
                    return true;
            }
            return false;
        },
        20000);
    QVERIFY2(waiting, "kvz-color never opened the ROM to write it");
    const QByteArray changed = Overlaid(original, 0x300, "changed");
    const quint16 after = ExpectedChecksum(changed);
    QVERIFY(after != before);
    {
        QFile file(romPath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(0x300));
        QCOMPARE(file.write("changed"), qint64(7));
    }
    holder.process().closeWriteChannel();
    QVERIFY(fix.waitForFinished(20000));
    QCOMPARE(fix.exitCode(), 0);
    QCOMPARE(ReadFile(romPath()), Overlaid(changed, 0x18E, WordBytes(after)));
    QCOMPARE(QString::fromUtf8(fix.readAllStandardOutput()),
             QStringLiteral("Stored checksum:   %1\nComputed checksum: %2\nWrote %2 at 0x18E.\n")
                 .arg(Hex4(static_cast<quint16>(before ^ 0x5A5A)), Hex4(after)));
#endif
}

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    Application->Initialize();
    TestCli test;
    return QTest::qExec(&test, argc, argv);
}
void TestCli::everyLayoutAlike_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("key");
    QTest::newRow("raw") << int(RomLayout::Raw) << "raw";
    QTest::newRow("SMD") << int(RomLayout::Smd) << "smd";
    QTest::newRow("byte-swapped") << int(RomLayout::ByteSwapped) << "byte-swapped";
}

void TestCli::everyLayoutAlike()
{
    // The same game in each layout: the same header and palettes, and patching and
    // fixing the checksum give, converted back, the very bytes the raw file gets.
    QFETCH(int, layout);
    QFETCH(QString, key);
    const auto shape = static_cast<RomLayout>(layout);
    const QByteArray raw = SyntheticRom::Make(0x110000, 0x1111);
    const QString rawPath = m_dir->filePath(QStringLiteral("raw.bin"));
    QVERIFY(WriteFile(rawPath, raw));
    QVERIFY(WriteFile(romPath(), SyntheticRom::ToLayout(raw, shape)));

    const auto json = [](const Outcome &run) { return QJsonDocument::fromJson(run.out.toUtf8()).object(); };
    const QJsonObject info = json(Run({"info", romPath(), "--json"}));
    QCOMPARE(info.value("layout").toString(), key);
    const QJsonObject header = info.value("header").toObject();
    QCOMPARE(header, json(Run({"info", rawPath, "--json"})).value("header").toObject());
    QCOMPARE(header.value("overseasTitle").toString(), QStringLiteral("KAVAZOR OVERSEAS"));
    QCOMPARE(header.value("checksumMatches").toBool(), false);
    const QJsonObject shown = json(Run({"show", romPath(), "--extended", "--json"}));
    const QJsonObject rawShown = json(Run({"show", rawPath, "--extended", "--json"}));
    QCOMPARE(shown.value("standard"), rawShown.value("standard"));
    QCOMPARE(shown.value("extended"), rawShown.value("extended"));

    for (const QString &path : {rawPath, romPath()}) {
        const Outcome patch = Run({"patch", path, "ext3", "--preset", "red"});
        QVERIFY2(patch.exitCode == 0, qPrintable(Describe(patch)));
        const Outcome fix = Run({"checksum", path, "--fix"});
        QVERIFY2(fix.exitCode == 0, qPrintable(Describe(fix)));
    }
    const QByteArray patchedRaw = ReadFile(rawPath);
    QCOMPARE(patchedRaw.mid(0x10F052, 6), QByteArray::fromHex("042C000A0008"));
    QCOMPARE(FirstDifference(SyntheticRom::FromLayout(ReadFile(romPath()), shape), patchedRaw), qint64(-1));
    QCOMPARE(json(Run({"info", romPath(), "--json"})).value("header").toObject().value("checksumMatches").toBool(),
             true);
}

#include "tst_cli.moc"
