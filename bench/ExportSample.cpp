// kvz-bench-export-sample OUT.png: the start-up picture with its codes, the file
// "Save Image As..." writes before any colour is changed, so bench/run-all can compare
// its size with ImageMagick's.

#include "editor/Editor.h"
#include "editor/Preview.h"
#include "platform/WholeFile.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    try {
        WriteWholeFile(QString::fromLocal8Bit(argv[1]), PreviewPng(Editor::StartColors));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
