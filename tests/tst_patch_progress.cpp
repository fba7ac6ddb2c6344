#include "rom/PatchFiles.h"
#include "rom/PatchFormat.h"
#include "rom/RomImage.h"
#include "rom/WorkCancelled.h"
#include "rom/WorkProgress.h"
#include "support/RandomBytes.h"
#include "support/ScratchFiles.h"
#include "support/SyntheticRom.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// Patch files made and applied with a progress hook: the stages it hears of, in order;
// stopping at any of them leaves nothing written; and what the work reports it made.

using Stage = WorkProgress::Stage;

namespace {

constexpr qint64 kMiB = 1024 * 1024;

enum class Job { Diff, Apply };

struct Report
{
    Stage stage;
    qint64 done;
    qint64 total;
};

// The stages in the order heard, each once however many reports it sent.
QList<Stage> StagesOf(const QList<Report> &reports)
{
    QList<Stage> stages;
    for (const Report &report : reports)
        if (stages.isEmpty() || stages.last() != report.stage)
            stages << report.stage;
    return stages;
}

// A byte count made the plain way, to hold the program's own against.
qint64 CountDiffering(const QByteArray &a, const QByteArray &b)
{
    qint64 differing = std::abs(a.size() - b.size());
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        differing += a[i] != b[i];
    return differing;
}

} // namespace

class TestPatchProgress : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void stagesAndStopsLeaveNothingWritten_data();
    void stagesAndStopsLeaveNothingWritten();
    void reportsWhatDiffMade_data();
    void reportsWhatDiffMade();
    void reportsWhatApplyMade_data();
    void reportsWhatApplyMade();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Runs the job of the current row with hook (none when empty).
    void RunJob(Job job, const QString &output, const WorkProgress &progress);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPatchProgress::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestPatchProgress::RunJob(Job job, const QString &output, const WorkProgress &progress)
{
    if (job == Job::Diff)
        PatchFiles::Diff(path(QStringLiteral("original.bin")), path(QStringLiteral("modified.bin")), output,
                         BpsMethod::Chosen, progress);
    else
        PatchFiles::Apply(path(QStringLiteral("original.bin")), path(QStringLiteral("patch.bps")), output, progress);
}

void TestPatchProgress::stagesAndStopsLeaveNothingWritten_data()
{
    QTest::addColumn<Job>("job");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QByteArray>("modified");
    QTest::addColumn<QList<Stage>>("stages");
    const QByteArray original = RandomBytes(kMiB, 1);
    const QList<Stage> linear{Stage::Reading, Stage::Comparing, Stage::Writing};
    QTest::newRow("diff, IPS") << Job::Diff << "out.ips" << ScratchFiles::Overlaid(original, 5000, "changed") << linear;
    QTest::newRow("diff, BPS changed in place: linear")
        << Job::Diff << "out.bps" << ScratchFiles::Overlaid(original, 5000, "changed") << linear;
    // Bytes inserted: the delta patch, which sorts the original first. A byte changed
    // every KiB keeps it going through the file in short steps.
    QByteArray edited = QByteArray(original).insert(1000, RandomBytes(4096, 2));
    for (qsizetype at = 5000; at < edited.size(); at += 1021)
        edited[at] = static_cast<char>(~edited[at]);
    QTest::newRow("diff, BPS with bytes inserted and changed: delta")
        << Job::Diff << "out.bps" << edited
        << QList<Stage>{Stage::Reading, Stage::Comparing, Stage::Indexing, Stage::Comparing, Stage::Writing};
    QTest::newRow("apply") << Job::Apply << "out.bin" << QByteArray(original).insert(1000, RandomBytes(4096, 2))
                           << QList<Stage>{Stage::Reading, Stage::Applying, Stage::Writing};
}

void TestPatchProgress::stagesAndStopsLeaveNothingWritten()
{
    QFETCH(Job, job);
    QFETCH(QString, output);
    QFETCH(QByteArray, modified);
    QFETCH(QList<Stage>, stages);
    const QByteArray original = RandomBytes(kMiB, 1);
    QVERIFY(ScratchFiles::WriteFile(path(QStringLiteral("original.bin")), original));
    QVERIFY(ScratchFiles::WriteFile(path(QStringLiteral("modified.bin")), modified));
    QVERIFY(
        ScratchFiles::WriteFile(path(QStringLiteral("patch.bps")), MakePatch(PatchFormat::Bps, original, modified)));

    // Heard through to the end, the hook changes nothing of what is written.
    QList<Report> reports;
    RunJob(job, path(output), WorkProgress([&](Stage stage, qint64 done, qint64 total) {
               reports << Report{stage, done, total};
               return true;
           }));
    QCOMPARE(StagesOf(reports), stages);
    const QByteArray written = ScratchFiles::ReadFile(path(output));
    QVERIFY(QFile::remove(path(output)));
    RunJob(job, path(output), WorkProgress());
    QVERIFY(ScratchFiles::ReadFile(path(output)) == written);

    // Stages with steps are heard of as they go, not only at their start.
    QList<Report> steps;
    for (const Report &report : reports)
        if (report.total > 0)
            steps << report;
    if (stages.contains(Stage::Indexing)) {
        QVERIFY2(steps.size() >= 100, qPrintable(QString::number(steps.size())));
        for (qsizetype i = 1; i < steps.size(); ++i)
            QVERIFY(steps[i].done > steps[i - 1].done && steps[i].done < steps[i].total);
        QCOMPARE(steps.first().total, modified.size());
    }

    // Stopped at the start of each stage but the writing, and in the middle of the
    // delta's comparing: nothing written, the old output and the inputs as they were.
    QVERIFY(ScratchFiles::WriteFile(path(output), "an older file"));
    const QMap<QString, QByteArray> before = ScratchFiles::Snapshot(m_dir->path());
    QList<std::pair<Stage, qint64>> stops; // at the first report of this stage with at least these steps done
    for (const Stage stage : stages)
        if (stage != Stage::Writing)
            stops << std::pair{stage, qint64{0}};
    if (!steps.isEmpty())
        stops << std::pair{Stage::Comparing, modified.size() / 2};
    for (const auto &[stopStage, stopAt] : stops) {
        bool stopped = false;
        try {
            RunJob(job, path(output), WorkProgress([&](Stage stage, qint64 done, qint64) {
                       stopped = stage == stopStage && done >= stopAt;
                       return !stopped;
                   }));
        } catch (const WorkCancelled &) {}
        QVERIFY(stopped);
        QCOMPARE(ScratchFiles::Snapshot(m_dir->path()), before);
    }

    // A Cancel asked while the original is sorted, which reports nothing as it goes, is
    // heard as soon as the sort is done: before the first stretch of the modified file.
    if (stages.contains(Stage::Indexing)) {
        bool sorting = false;
        std::optional<Report> stoppedAt;
        try {
            RunJob(job, path(output), WorkProgress([&](Stage stage, qint64 done, qint64 total) {
                       if (stage == Stage::Indexing)
                           sorting = true;
                       else if (sorting)
                           stoppedAt = Report{stage, done, total};
                       return !stoppedAt;
                   }));
        } catch (const WorkCancelled &) {}
        QVERIFY(stoppedAt);
        QCOMPARE(stoppedAt->stage, Stage::Comparing);
        QCOMPARE(stoppedAt->done, 0);
        QCOMPARE(stoppedAt->total, modified.size());
        QCOMPARE(ScratchFiles::Snapshot(m_dir->path()), before);
    }
}

void TestPatchProgress::reportsWhatDiffMade_data()
{
    QTest::addColumn<QByteArray>("original"); // files as on disk
    QTest::addColumn<QByteArray>("modified");
    QTest::addColumn<QString>("patch");
    const QByteArray rom = SyntheticRom::Make(0x40000);
    const QByteArray changed = ScratchFiles::Overlaid(rom, 0x67B8, QByteArray::fromHex("042C000A0008"));
    QTest::newRow("IPS, raw") << rom << changed << "out.ips";
    QTest::newRow("BPS, the same bytes") << rom << rom << "out.bps";
    QTest::newRow("BPS, SMD against raw, lengthened")
        << SyntheticRom::ToLayout(rom, RomLayout::Smd) << (changed + QByteArray(0x4000, 'x')) << "out.bps";
    QTest::newRow("IPS, byte-swapped, shortened")
        << SyntheticRom::ToLayout(rom, RomLayout::ByteSwapped) << changed.left(0x30000) << "out.ips";
}

void TestPatchProgress::reportsWhatDiffMade()
{
    QFETCH(QByteArray, original);
    QFETCH(QByteArray, modified);
    QFETCH(QString, patch);
    QVERIFY(ScratchFiles::WriteFile(path(QStringLiteral("original.bin")), original));
    QVERIFY(ScratchFiles::WriteFile(path(QStringLiteral("modified.bin")), modified));
    const PatchFiles::DiffReport made = PatchFiles::Diff(path(QStringLiteral("original.bin")),
                                                         path(QStringLiteral("modified.bin")), path(patch));
    const RomLayout originalLayout = RomImage(original).Layout();
    const QByteArray originalGame = SyntheticRom::FromLayout(original, originalLayout);
    const QByteArray modifiedGame = SyntheticRom::FromLayout(modified, RomImage(modified).Layout());
    QCOMPARE(made.original, originalLayout);
    QCOMPARE(made.modified, RomImage(modified).Layout());
    QCOMPARE(made.originalSize, originalGame.size());
    QCOMPARE(made.modifiedSize, modifiedGame.size());
    QCOMPARE(made.differing, CountDiffering(originalGame, modifiedGame));
    QCOMPARE(made.patchSize, QFileInfo(path(patch)).size());
}

void TestPatchProgress::reportsWhatApplyMade_data()
{
    QTest::addColumn<RomLayout>("layout");
    QTest::addColumn<QByteArray>("patched"); // the game's bytes after the patch
    const QByteArray rom = SyntheticRom::Make(0x40000);
    QTest::newRow("raw") << RomLayout::Raw << ScratchFiles::Overlaid(rom, 0x67B8, QByteArray::fromHex("042C000A0008"));
    QTest::newRow("SMD, lengthened by a block") << RomLayout::Smd << (rom + QByteArray(0x4000, 'x'));
    QTest::newRow("byte-swapped, nothing changed") << RomLayout::ByteSwapped << rom;
}

void TestPatchProgress::reportsWhatApplyMade()
{
    QFETCH(RomLayout, layout);
    QFETCH(QByteArray, patched);
    const QByteArray rom = SyntheticRom::Make(0x40000);
    QVERIFY(ScratchFiles::WriteFile(path(QStringLiteral("original.bin")), SyntheticRom::ToLayout(rom, layout)));
    QVERIFY(ScratchFiles::WriteFile(path(QStringLiteral("patch.bps")), MakePatch(PatchFormat::Bps, rom, patched)));
    const PatchFiles::ApplyReport made = PatchFiles::Apply(path(QStringLiteral("original.bin")),
                                                           path(QStringLiteral("patch.bps")),
                                                           path(QStringLiteral("out.bin")));
    QCOMPARE(made.layout, layout);
    const QByteArray written = ScratchFiles::ReadFile(path(QStringLiteral("out.bin")));
    QCOMPARE(ScratchFiles::FirstDifference(written, SyntheticRom::ToLayout(patched, layout)), -1);
    QCOMPARE(made.resultSize, written.size());
    QCOMPARE(made.changed, CountDiffering(rom, patched));
    QCOMPARE(made.gameSizeBefore, rom.size());
    QCOMPARE(made.gameSizeAfter, patched.size());
}

QTEST_GUILESS_MAIN(TestPatchProgress)
#include "tst_patch_progress.moc"
