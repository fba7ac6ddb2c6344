// What loading Qt costs a command-line program before it does anything: a
// QCoreApplication and one printed line. Built twice, once with Qt Core alone and once
// also with Qt Gui (KVZ_WITH_GUI, using one QImage so the library is really needed), to
// show what the command line pays for the picture type of its core library.

#include <QCoreApplication>

#include <cstdio>

#ifdef KVZ_WITH_GUI
#include <QImage>
#endif

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
#ifdef KVZ_WITH_GUI
    const QImage picture(1, 1, QImage::Format_BGR888);
    std::printf("%d\n", picture.width());
#else
    std::puts("1");
#endif
    return 0;
}
