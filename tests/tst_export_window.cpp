#include "model/PngWriter.h"
#include "support/CodeArt.h"
#include "support/EditorFixtures.h"
#include "support/FileSizeCap.h"
#include "support/HarmlessKernelFile.h"
#include "support/MainWindowFixture.h"
#include "support/ModalDriver.h"
#include "support/QuietOffscreen.h"
#include "support/ScratchFiles.h"
#include "ui/Unit1.h"
#include "widgets/BitmapImage.h"
#include "widgets/TApplication.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// One run of "Save Image As...": what the dialog proposed, and every box after it.
struct ExportRun
{
    QString proposedName;
    QStringList filters;
    QStringList boxes; // "<icon>: <text>" of each message box, answered with its default
    bool accepted = false;
};

QString Describe(QMessageBox *box)
{
    return QStringLiteral("%1: %2").arg(box->icon() == QMessageBox::Critical ? "error" : "message", box->text());
}

// Answers the message boxes that follow, recording them, until DropPendingAnswers;
// a question about replacing a file is answered with replace.
void CollectBoxes(ExportRun &run, int remaining = 3)
{
    if (remaining == 0)
        return;
    ModalDriver::WhenModal(
        [&run, remaining](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            CollectBoxes(run, remaining - 1);
            if (!box) {
                run.boxes << ModalDriver::AcceptMessageBox(modal); // names and cancels it
                return;
            }
            run.boxes << Describe(box);
            if (QAbstractButton *yes = box->button(QMessageBox::Yes))
                QTest::mouseClick(yes, Qt::LeftButton);
            else
                ModalDriver::AcceptMessageBox(box);
        },
        5000, ModalDriver::Expect::Optional);
}

void AnswerPictureDialog(ExportRun &run, const QString &path)
{
    ModalDriver::WhenModal([&run, path](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY2(dialog, "the picture dialog did not open");
        run.proposedName = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; i < combo->count(); ++i)
            run.filters << combo->itemText(i);
        CollectBoxes(run);
        if (path.isEmpty()) {
            ModalDriver::CancelDialog(modal);
            return;
        }
        run.accepted = ModalDriver::AnswerFileDialog(modal, path);
    });
}

} // namespace

class TestExportWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InstallQuietOffscreenMessages(); }
    void init();
    void cleanup();

    void firstExportProposesKvzpalAndAddsPng();
    void secondExportProposesTheFirstName();
    void exportedPixelsMatchThePreview();
    void cancelWritesNothing();
    void replacingAFileAsksFirst();
    void folderWithoutWritePermission();
    void fullDiskLeavesNoPartialFile();
    void namedPipeRefusedWithoutWaiting();
    void kernelFileRefused();

private:
    QString exportTo(const QString &path, ExportRun &run);
    ScriptedRandom m_random;
    std::unique_ptr<MainWindowFixture> m_window;
    TForm1 *m_form = nullptr;
    QTemporaryDir m_dir;
};

void TestExportWindow::init()
{
    m_window = std::make_unique<MainWindowFixture>(&m_random);
    QVERIFY(m_window->IsActive());
    m_form = &m_window->Form();
}

void TestExportWindow::cleanup()
{
    m_form = nullptr;
    m_window.reset();
    for (const QString &name : QDir(m_dir.path()).entryList(QDir::Files))
        QFile::remove(m_dir.filePath(name));
}

QString TestExportWindow::exportTo(const QString &path, ExportRun &run)
{
    AnswerPictureDialog(run, path);
    m_form->SaveImageAs2->trigger();
    // The command has run to its end: answers still waiting were for boxes that did not come.
    ModalDriver::DropPendingAnswers();
    return m_form->SavePictureDialog1->FileName;
}

void TestExportWindow::firstExportProposesKvzpalAndAddsPng()
{
    ExportRun run;
    const QString saved = exportTo(m_dir.filePath(QStringLiteral("KVZpal")), run);
    QCOMPARE(run.proposedName, QStringLiteral("KVZpal"));
    QCOMPARE(run.filters, QStringList{"Portable Network Graphics (*.png)"});
    QVERIFY(run.accepted);
    QVERIFY(run.boxes.isEmpty());
    QCOMPARE(saved, m_dir.filePath(QStringLiteral("KVZpal.png")));
    QVERIFY(QFileInfo::exists(saved));
    QCOMPARE(QImage(saved).size(), QSize(330, 290));
}

void TestExportWindow::secondExportProposesTheFirstName()
{
    ExportRun first;
    exportTo(m_dir.filePath(QStringLiteral("scheme")), first);
    QTest::mouseClick(m_form->Button4, Qt::LeftButton);
    ExportRun second;
    const QString saved = exportTo(m_dir.filePath(QStringLiteral("green.png")), second);
    QCOMPARE(second.proposedName, QStringLiteral("scheme.png"));
    QCOMPARE(saved, m_dir.filePath(QStringLiteral("green.png")));
    // Each file has the codes of its moment: the two differ in the car colours.
    QVERIFY(QImage(m_dir.filePath(QStringLiteral("scheme.png"))) != QImage(saved));
}

void TestExportWindow::exportedPixelsMatchThePreview()
{
    QTest::mouseClick(m_form->Button5, Qt::LeftButton); // "Yellow palette"
    const QImage preview = m_form->Image1->Picture();
    const QStringList codes{m_form->Label4->text(), m_form->Label5->text(), m_form->Label6->text()};
    const EditorState before = m_form->editor().state;
    ExportRun run;
    const QString saved = exportTo(m_dir.filePath(QStringLiteral("yellow.png")), run);
    const QImage file = QImage(saved).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(file.size(), preview.size());
    int glyphPixels = 0;
    for (int y = 0; y < file.height(); ++y)
        for (int x = 0; x < file.width(); ++x) {
            if (file.pixel(x, y) == preview.pixel(x, y))
                continue;
            // Only the codes differ: white, in the black bottom-right cell, right of and below their corner.
            QCOMPARE(file.pixel(x, y), qRgb(255, 255, 255));
            QVERIFY2(x >= 265 && y >= 200, qPrintable(QStringLiteral("changed pixel at %1,%2").arg(x).arg(y)));
            QCOMPARE(preview.pixel(x, y), qRgb(0, 0, 0));
            ++glyphPixels;
        }
    QVERIFY(glyphPixels > 0);
    // The codes exactly as the pixel font draws them, whatever the screen's scale
    // (CTest runs this once more at QT_SCALE_FACTOR=2): the same file every time.
    QCOMPARE(m_form->devicePixelRatio(), qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble());
    for (int k = 0; k < 3; ++k)
        QCOMPARE(CodeArt::Drawn(file, preview, k), CodeArt::Expected(codes[k]));
    QCOMPARE(ScratchFiles::ReadFile(saved), EncodePng(BitmapOf(CodeArt::WithCodes(preview, codes))));
    // The screen and the editor did not change.
    QCOMPARE(m_form->Image1->Picture(), preview);
    QCOMPARE((QStringList{m_form->Label4->text(), m_form->Label5->text(), m_form->Label6->text()}), codes);
    QCOMPARE(m_form->editor().state.currentColors, before.currentColors);
    QCOMPARE(m_form->editor().state.history.entries, before.history.entries);
}

void TestExportWindow::cancelWritesNothing()
{
    ExportRun run;
    exportTo(QString(), run);
    QVERIFY(run.boxes.isEmpty());
    QVERIFY(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());
    QCOMPARE(m_form->SavePictureDialog1->FileName, QStringLiteral("KVZpal"));
}

void TestExportWindow::replacingAFileAsksFirst()
{
    const QString path = m_dir.filePath(QStringLiteral("old.png"));
    QVERIFY(ScratchFiles::WriteFile(path, "an older picture"));
    ExportRun run;
    exportTo(path, run);
    QCOMPARE(run.boxes.size(), 1);
    QVERIFY2(run.boxes.first().contains(QStringLiteral("already exists")), qPrintable(run.boxes.first()));
    QCOMPARE(QImage(path).size(), QSize(330, 290));
}

void TestExportWindow::folderWithoutWritePermission()
{
#ifdef Q_OS_WIN
    QSKIP("/proc is Linux's (under Wine it shows as Z:\\proc)");
#else
    // A folder that nobody, root included, can create files in.
    const QString path = QStringLiteral("/proc/kvz-export.png");
    if (!QFileInfo(QStringLiteral("/proc")).isDir())
        QSKIP("this system has no /proc");
    const QImage preview = m_form->Image1->Picture();
    ExportRun run;
    exportTo(path, run);
    QCOMPARE(run.boxes.size(), 1);
    QVERIFY2(run.boxes.first().startsWith(QStringLiteral("error: Cannot create file \"%1\". ").arg(path)),
             qPrintable(run.boxes.first()));
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(m_form->Image1->Picture(), preview);
    QVERIFY(m_form->isVisible());
#endif
}

void TestExportWindow::fullDiskLeavesNoPartialFile()
{
    const QString path = m_dir.filePath(QStringLiteral("kept.png"));
    QVERIFY(ScratchFiles::WriteFile(path, "an older picture"));
    ExportRun run;
    {
        FileSizeCap cap(64);
        QVERIFY(cap.active());
        exportTo(path, run);
    }
    QCOMPARE(run.boxes.size(), 2); // replace it? yes; then the failure
    const QString shown = QDir::toNativeSeparators(path);
    QVERIFY2(run.boxes.last().startsWith(QStringLiteral("error: Cannot write file \"%1\". ").arg(shown)),
             qPrintable(run.boxes.last()));
    QCOMPARE(ScratchFiles::ReadFile(path), QByteArray("an older picture"));
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"kept.png"});
}

void TestExportWindow::namedPipeRefusedWithoutWaiting()
{
#ifdef Q_OS_WIN
    QSKIP("named pipes in a folder exist on Unix only");
#else
    // Opening a named pipe waits for a reader; the window would freeze with it.
    const QString path = m_dir.filePath(QStringLiteral("pipe.png"));
    const QByteArray native = QFile::encodeName(path);
    QVERIFY(mkfifo(native.constData(), 0600) == 0);
    const auto removePipe = qScopeGuard([&native] { unlink(native.constData()); });
    ExportRun run;
    alarm(60); // a hang ends the test run instead of stalling it
    exportTo(path, run);
    alarm(0);
    QCOMPARE(run.boxes.size(), 2); // replace it? yes; then the refusal
    QCOMPARE(run.boxes.last(), QStringLiteral("error: Cannot create file \"%1\". Is a named pipe").arg(path));
    struct stat status = {};
    QVERIFY(lstat(native.constData(), &status) == 0);
    QVERIFY(S_ISFIFO(status.st_mode));
    QVERIFY(m_form->isVisible());
#endif
}

void TestExportWindow::kernelFileRefused()
{
#ifndef Q_OS_LINUX
    QSKIP("/proc and /sys are Linux's (under Wine /proc is a folder where nothing can be created)");
#else
    // A picture named through a link to a kernel file (the dialog adds ".png" to a name
    // without one, so a link is how a user reaches one): refused, and the kernel file
    // (as root the host name, of this test's own) is not written.
    const HarmlessKernelFile kernel;
    QVERIFY(!kernel.Path().isEmpty());
    const QByteArray before = kernel.Read();
    const QString path = m_dir.filePath(QStringLiteral("kernel.png"));
    QVERIFY(QFile::link(kernel.Path(), path));
    const auto removeLink = qScopeGuard([&path] { QFile::remove(path); });
    ExportRun run;
    exportTo(path, run);
    QCOMPARE(run.boxes.size(), 2); // replace it? yes; then the refusal
    QCOMPARE(run.boxes.last(),
             QStringLiteral("error: Cannot create file \"%1\". Is a kernel file, not a regular file").arg(path));
    QCOMPARE(kernel.Read(), before);
    QCOMPARE(QFileInfo(path).symLinkTarget(), kernel.Path());
    QVERIFY(m_form->isVisible());
#endif
}

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    Application->Initialize();
    TestExportWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_export_window.moc"
