// The start-up floor: what any Qt Widgets program pays to put one window of the
// editor's size on the screen. No menu, no picture, no resources.

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("KVZ empty window"));
    // The editor's window with its menu bar, as it comes up on X (the probe prints both sizes).
    window.setFixedSize(459, 323);
    window.show();
    return application.exec();
}
