// kvz-drag-files FILE...: a small window titled "kvz-drag-files" that, once pressed with
// the mouse, drags the files' addresses as a file manager does, by the desktop's own
// drag and drop. It ends three seconds after the drag: status 0 when the drop was
// taken, 1 when not. The end-to-end test drags from it with xdotool onto the editor.

#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <cstdio>

namespace {

class DragSource : public QLabel
{
public:
    explicit DragSource(const QList<QUrl> &urls) : QLabel(QStringLiteral("drag me")), m_urls(urls)
    {
        setWindowTitle(QStringLiteral("kvz-drag-files"));
        setAlignment(Qt::AlignCenter);
        resize(120, 80);
    }

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        auto *drag = new QDrag(this);
        auto *files = new QMimeData;
        files->setUrls(m_urls);
        drag->setMimeData(files);
        const Qt::DropAction done = drag->exec(Qt::CopyAction);
        // The program the files were dropped on asks for them once the drag is over:
        // they are there for it a while longer, as a file manager's are.
        hide();
        QTimer::singleShot(3000, [done] { QCoreApplication::exit(done == Qt::IgnoreAction ? 1 : 0); });
    }

private:
    QList<QUrl> m_urls;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QList<QUrl> urls;
    for (const QString &file : app.arguments().mid(1))
        urls << QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    if (urls.isEmpty()) {
        std::fprintf(stderr, "usage: kvz-drag-files FILE...\n");
        return 2;
    }
    DragSource source(urls);
    // In the screen's bottom right corner, clear of the window it drags onto.
    const QRect screen = source.screen()->availableGeometry();
    source.move(screen.right() - 160, screen.bottom() - 120);
    source.show();
    return app.exec();
}
