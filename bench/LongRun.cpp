// kvz-long-run WHAT [COUNT]
//
// The editor's window driven through its real dialogs many times over, as a long
// session would, and what that leaves behind in memory. WHAT is one of the rounds of
// tests/support/DialogRounds (loads: "Load colours from ROM..." on a 2 MiB ROM;
// console, patch, browse, hack). Two warm-up rounds first (Qt loads and caches what a
// first dialog needs, and the allocator settles), then COUNT rounds (100 unless given).
// Prints one line:
//   what=<WHAT> count=<COUNT> failed=<rounds whose dialogs did not all come>
//   rss_growth_kib=<resident set after - before> heap_growth_bytes=<live heap after - before>
//   widgets_left=<widgets after - before>
// With KVZ_ABANDON set it then ends without freeing anything, so that a heap profiler
// (heaptrack) shows everything still alive as leaked: two runs with different counts,
// compared with heaptrack_print --diff, show what grows with the number of rounds.

#include "support/DialogRounds.h"
#include "support/LiveHeap.h"
#include "support/MainWindowFixture.h"
#include "support/ScratchFiles.h"
#include "support/SyntheticRom.h"
#include "ui/Unit2.h"
#include "widgets/TApplication.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

long ResidentKib()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * 4 : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    Application->Initialize();
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("loads");
    const int count = argc > 2 ? QByteArray(argv[2]).toInt() : 100;
    if (!DialogRounds::Names().contains(what) || count < 0) {
        std::fprintf(stderr, "usage: kvz-long-run %s [COUNT]\n", qPrintable(DialogRounds::Names().join(u'|')));
        return 2;
    }

    QTemporaryDir dir;
    const QString rom = dir.filePath(QStringLiteral("Kavazor_(U)_[!].bin"));
    if (!ScratchFiles::WriteFile(rom, SyntheticRom::Make(2 * 1024 * 1024))) {
        std::fprintf(stderr, "kvz-long-run: cannot write the scratch ROM\n");
        return 2;
    }
    StandardRandom random;
    MainWindowFixture window(&random);
    TForm2 form2(nullptr);
    Form2 = &form2;
    DialogRounds rounds(window.Form(), rom);

    int failed = 0;
    for (int i = 0; i < 2; ++i)
        failed += rounds.Run(what) ? 0 : 1;
    const long rssBefore = ResidentKib();
    const std::size_t heapBefore = LiveHeapBytes();
    const qsizetype widgetsBefore = QApplication::allWidgets().size();
    for (int i = 0; i < count; ++i)
        failed += rounds.Run(what) ? 0 : 1;
    std::printf("what=%s count=%d failed=%d rss_growth_kib=%ld heap_growth_bytes=%lld widgets_left=%lld\n",
                qPrintable(what), count, failed, ResidentKib() - rssBefore,
                static_cast<long long>(LiveHeapBytes()) - static_cast<long long>(heapBefore),
                static_cast<long long>(QApplication::allWidgets().size() - widgetsBefore));
    std::fflush(stdout);
    if (qEnvironmentVariableIsSet("KVZ_ABANDON"))
        std::_Exit(0);
    Form2 = nullptr;
    return failed == 0 ? 0 : 1;
}
