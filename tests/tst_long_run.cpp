#include "support/DialogRounds.h"
#include "support/EditorFixtures.h"
#include "support/LiveHeap.h"
#include "support/MainWindowFixture.h"
#include "support/QuietOffscreen.h"
#include "support/ScratchFiles.h"
#include "support/SyntheticRom.h"
#include "ui/Unit2.h"
#include "widgets/TApplication.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

// A long session: each dialog opened, shown, answered and closed many times through
// the real window. Nothing it made may stay alive, and the heap may not grow with the
// number of rounds. Pictures of icons and swatches left in Qt's pixmap cache would show
// here: some 2 MB per 100 "Load colours from ROM..." on a 2 MiB ROM.
class TestLongRun : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InstallQuietOffscreenMessages(); }
    void dialogsLeaveNothingBehind_data();
    void dialogsLeaveNothingBehind();
};

namespace {

constexpr int kRounds = 60;
// What the allocator itself may keep between rounds (its caches of freed blocks),
// spread over the rounds: far below the 20 KB a ROM palettes dialog left each time.
constexpr std::size_t kHeapSlackPerRound = 6 * 1024;

} // namespace

void TestLongRun::dialogsLeaveNothingBehind_data()
{
    QTest::addColumn<QString>("round");
    for (const QString &name : DialogRounds::Names())
        QTest::newRow(qPrintable(name)) << name;
}

void TestLongRun::dialogsLeaveNothingBehind()
{
    QFETCH(QString, round);
    QTemporaryDir dir;
    const QString rom = dir.filePath(QStringLiteral("Kavazor_(U)_[!].bin"));
    QVERIFY(ScratchFiles::WriteFile(rom, SyntheticRom::Make(2 * 1024 * 1024)));
    ScriptedRandom random;
    MainWindowFixture window(&random);
    QVERIFY(window.IsActive());
    TForm2 form2(nullptr);
    Form2 = &form2;
    DialogRounds rounds(window.Form(), rom);

    // Two rounds first: what Qt makes once, on the first use of a dialog, stays by design.
    QVERIFY(rounds.Run(round));
    QVERIFY(rounds.Run(round));
    const qsizetype widgets = QApplication::allWidgets().size();
    const qsizetype objects = window.Form().findChildren<QObject *>().size();
    const std::size_t heap = LiveHeapBytes();
    for (int i = 0; i < kRounds; ++i)
        QVERIFY2(rounds.Run(round), qPrintable(QStringLiteral("round %1: a dialog did not come").arg(i)));

    QCOMPARE(QApplication::allWidgets().size(), widgets);
    QCOMPARE(window.Form().findChildren<QObject *>().size(), objects);
    const std::size_t after = LiveHeapBytes();
    const std::size_t growth = after > heap ? after - heap : 0;
    qInfo("%s: the live heap changed by %lld bytes over %d rounds", qPrintable(round),
          static_cast<long long>(after) - static_cast<long long>(heap), kRounds);
    QVERIFY2(growth < kRounds * kHeapSlackPerRound,
             qPrintable(QStringLiteral("the heap grew by %1 bytes over %2 rounds").arg(growth).arg(kRounds)));
    Form2 = nullptr;
}

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    Application->Initialize();
    TestLongRun test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_long_run.moc"
