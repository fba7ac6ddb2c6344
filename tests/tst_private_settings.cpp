#include "support/EditorFixtures.h"
#include "support/MainWindowFixture.h"
#include "support/ModalDriver.h"
#include "support/QuietOffscreen.h"
#include "support/ScratchFiles.h"
#include "ui/Unit1.h"
#include "widgets/TApplication.h"

#include <QColorDialog>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileDialog>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

// The editor keeps nothing between runs. Qt's own file and colour dialogs would keep
// their recent places and custom colours in QtProject.conf under the user's
// configuration folder (on Windows in the registry) and read them back at the next
// start. Each run here is a child process (this program started again with
// --session) with the editor's application object and main window, its dialogs
// driven as a user drives them.

namespace {

const QString kAddedColour = QStringLiteral("#db2449");

// The configuration folder as it is: every file and folder, files with a digest.
QMap<QString, QByteArray> FolderSnapshot(const QString &folder)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        entries.insert(QDir(folder).relativeFilePath(entry.filePath()),
                       entry.isDir() ? QByteArray("folder")
                                     : QCryptographicHash::hash(ScratchFiles::ReadFile(entry.filePath()),
                                                                QCryptographicHash::Sha256));
    }
    return entries;
}

#ifdef Q_OS_WIN
// Windows: Qt keeps its settings in the registry. Its QtProject values as they are,
// and whether a run left a private key of its own behind.
QMap<QString, QByteArray> RegistrySnapshot()
{
    QMap<QString, QByteArray> entries;
    const QSettings qt(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QtProject"));
    for (const QString &key : qt.allKeys())
        entries.insert(QStringLiteral("registry: ") + key, qt.value(key).toString().toUtf8());
    const QSettings software(QStringLiteral("HKEY_CURRENT_USER\\Software"), QSettings::NativeFormat);
    for (const QString &group : software.childGroups())
        if (group.startsWith(QLatin1String("kvz-color-editor")))
            entries.insert(QStringLiteral("registry key left: ") + group, QByteArray());
    return entries;
}
#endif

// The settings Qt would read at the start, as they are.
QMap<QString, QByteArray> Snapshot(const QString &folder)
{
    QMap<QString, QByteArray> entries = FolderSnapshot(folder);
#ifdef Q_OS_WIN
    entries.insert(RegistrySnapshot());
#endif
    return entries;
}

// What another Qt program left where Qt reads its settings: a custom colour and a recent place.
bool SeedQtSettings(const QString &config)
{
#ifdef Q_OS_WIN
    QSettings qt(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QtProject"));
    qt.setValue(QStringLiteral("FileDialog/history"), QStringList{QStringLiteral("file:///seed-place")});
    qt.setValue(QStringLiteral("FileDialog/lastVisited"), QStringLiteral("file:///seed-place"));
    qt.setValue(QStringLiteral("Qt/customColors/1"), 4278255360u);
    qt.sync();
    if (qt.status() != QSettings::NoError)
        return false;
#endif
    return ScratchFiles::WriteFile(QDir(config).filePath(QStringLiteral("QtProject.conf")),
                                   "[FileDialog]\nhistory=file:///seed-place\nlastVisited=file:///seed-place\n"
                                   "[Qt]\ncustomColors\\1=4278255360\n");
}

void RemoveRegistrySeed()
{
#ifdef Q_OS_WIN
    QSettings qt(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QtProject"));
    qt.remove(QStringLiteral("FileDialog"));
    qt.remove(QStringLiteral("Qt"));
#endif
}

// --- the runs, in the child -------------------------------------------------

void Report(const QString &key, const QString &value)
{
    std::printf("%s=%s\n", qUtf8Printable(key), qUtf8Printable(value));
}

// Adds a custom colour in the colour dialog (then cancels it) and saves the picture
// with Save Image As..., whose file dialog remembers the folder it was in: this run's
// working folder.
void RememberThings(TForm1 &form)
{
    ModalDriver::WhenModal([](QWidget *modal) {
        auto *dialog = qobject_cast<QColorDialog *>(modal);
        if (!dialog) {
            ModalDriver::CancelDialog(modal);
            return;
        }
        dialog->setCurrentColor(QColor(kAddedColour));
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            if (button->text().remove(u'&') == QLatin1String("Add to Custom Colors"))
                QTest::mouseClick(button, Qt::LeftButton);
        ModalDriver::CancelDialog(dialog);
    });
    QTest::mouseClick(form.Image2, Qt::LeftButton);
    Report(QStringLiteral("custom colour in the run"), QColorDialog::customColor(0).name());

    ModalDriver::WhenModal([](QWidget *modal) {
        ModalDriver::AnswerFileDialog(modal, QDir::current().filePath(QStringLiteral("picture.png")));
    });
    form.SaveImageAs2->trigger();
    ModalDriver::DropPendingAnswers();
}

// What the dialogs show of earlier runs.
void TellWhatIsRemembered(TForm1 &form)
{
    Report(QStringLiteral("custom colour 0"), QColorDialog::customColor(0).name());
    Report(QStringLiteral("custom colour 1"), QColorDialog::customColor(1).name());
    ModalDriver::WhenModal([](QWidget *modal) {
        if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            Report(QStringLiteral("file dialog folder"), dialog->directoryUrl().toString());
            Report(QStringLiteral("file dialog history"), dialog->history().join(u'|'));
            Report(QStringLiteral("file dialog sidebar"), QUrl::toStringList(dialog->sidebarUrls()).join(u'|'));
        }
        ModalDriver::CancelDialog(modal);
    });
    form.SaveImageAs2->trigger();
    ModalDriver::DropPendingAnswers();
}

int RunSession(int argc, char *argv[])
{
    const QString mode = QString::fromLocal8Bit(argv[2]);
    {
        TApplication app(argc, argv);
        Application->Initialize();
        InstallQuietOffscreenMessages();
        ScriptedRandom random;
        {
            MainWindowFixture window(&random);
            if (!window.IsActive())
                return 3;
            if (mode == QLatin1String("remember"))
                RememberThings(window.Form());
            else
                TellWhatIsRemembered(window.Form());
        }
        // What the dialogs stored is there for the rest of the run, in memory only: no
        // file holds it.
        QSettings written(QSettings::UserScope, QStringLiteral("QtProject"));
        written.sync();
        Report(QStringLiteral("custom colour kept in the run"),
               written.value(QStringLiteral("Qt/customColors/0")).toString());
        Report(QStringLiteral("folder kept in the run"),
               written.value(QStringLiteral("FileDialog/lastVisited")).toString());
        Report(QStringLiteral("settings file written"), QFileInfo::exists(written.fileName()) ? "yes" : "no");
    }
    return 0;
}

} // namespace

class TestPrivateSettings : public QObject
{
    Q_OBJECT
private slots:
    void nothingIsKeptBetweenRuns();

private:
    // Runs one session with HOME in home and XDG_CONFIG_HOME at config; its reports.
    QMap<QString, QString> RunEditor(const QString &mode, const QString &home, const QString &config);
};

QMap<QString, QString> TestPrivateSettings::RunEditor(const QString &mode, const QString &home, const QString &config)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    environment.insert(QStringLiteral("TMPDIR"), QDir(home).filePath(QStringLiteral("tmp")));
    child.setProcessEnvironment(environment);
    // Each run in a folder of its own, which its file dialogs start in.
    QDir(home).mkdir(mode);
    child.setWorkingDirectory(QDir(home).filePath(mode));
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--session"), mode});
    QMap<QString, QString> reports;
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        qWarning("the %s run failed: %s", qPrintable(mode), child.readAllStandardError().constData());
        return reports;
    }
    // Windows' C runtime ends printed lines with "\r\n".
    const QString output = QString::fromUtf8(child.readAllStandardOutput()).remove(u'\r');
    for (const QString &line : output.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype equals = line.indexOf(u'=');
        reports.insert(line.left(equals), line.mid(equals + 1));
    }
    return reports;
}

void TestPrivateSettings::nothingIsKeptBetweenRuns()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString config = home.filePath(QStringLiteral("config"));
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("config/QtProject")));
    QVERIFY(QDir(home.path()).mkdir(QStringLiteral("tmp")));
    // What another Qt program left there: a custom colour and a recent place.
    QVERIFY(SeedQtSettings(config));
    const auto removeSeed = qScopeGuard([] { RemoveRegistrySeed(); });
    const QMap<QString, QByteArray> before = Snapshot(config);

    const QMap<QString, QString> first = RunEditor(QStringLiteral("remember"), home.path(), config);
    QCOMPARE(first.value(QStringLiteral("custom colour in the run")), kAddedColour);
    QCOMPARE(Snapshot(config), before);
    // The dialogs did keep what they remember, only not in the configuration folder,
    // and not in any file: nothing of the run is left in the temporary folder either.
    // The registry holds the colour as a signed number, a file as an unsigned one.
    QCOMPARE(static_cast<QRgb>(first.value(QStringLiteral("custom colour kept in the run")).toLongLong()),
             QColor(kAddedColour).rgba());
    QCOMPARE(first.value(QStringLiteral("folder kept in the run")),
             QUrl::fromLocalFile(home.filePath(QStringLiteral("remember"))).toString());
    QCOMPARE(first.value(QStringLiteral("settings file written")), QStringLiteral("no"));
    QCOMPARE(QDir(home.filePath(QStringLiteral("tmp"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());

    const QMap<QString, QString> second = RunEditor(QStringLiteral("recall"), home.path(), config);
    QCOMPARE(second.value(QStringLiteral("custom colour 0")), QStringLiteral("#ffffff"));
    QCOMPARE(second.value(QStringLiteral("custom colour 1")), QStringLiteral("#ffffff"));
    QVERIFY(second.contains(QStringLiteral("file dialog history")));
    for (const QString &key : {QStringLiteral("file dialog folder"), QStringLiteral("file dialog history"),
                               QStringLiteral("file dialog sidebar")}) {
        const QString shown = second.value(key);
        QVERIFY2(!shown.contains(QStringLiteral("/remember")) && !shown.contains(QStringLiteral("seed-place")),
                 qPrintable(key + QStringLiteral(": ") + shown));
    }
    QCOMPARE(second.value(QStringLiteral("settings file written")), QStringLiteral("no"));
    QCOMPARE(QDir(home.filePath(QStringLiteral("tmp"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
    QCOMPARE(Snapshot(config), before);
}

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], "--session") == 0)
        return RunSession(argc, argv);
    TApplication app(argc, argv);
    Application->Initialize();
    TestPrivateSettings test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_private_settings.moc"
