// kvz-bench-export-sample OUT.png: saves the start-up picture with its codes the way
// "Save Image As..." does, so bench/run-all can compare the file with ImageMagick's.

#include "BenchCollaborators.h"
#include "model/PictureExport.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

namespace {
class LastViewSink final : public EditorViewSink
{
public:
    void ShowView(const EditorView &view) override { last = view; }
    EditorView last;
};
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    try {
        StartedEditor<LastViewSink> started;
        FixedPathDialog dialog(QString::fromLocal8Bit(argv[1]));
        ExportPicture(dialog, started.sink.last.picture, started.sink.last.colors);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
