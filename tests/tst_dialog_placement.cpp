/*
 * Checks where PlaceClearOf puts a dialog and how RoomOnScreen and FitToScreen size one. Each data
 * row places a 459 x 326 window holding a 330 x 290 picture, parks the dialog at -1000,-1000 and
 * calls PlaceClearOf. On false the dialog must not have moved. On true it is shown, and its frame
 * must meet the named edge, miss the picture and stay inside the screen's available area.
 */
#include "widgets/DialogPlacement.h"
#include "widgets/ScreenRoom.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

// Where a dialog goes so that a window's picture stays in view, on the offscreen
// platform's 800 x 800 screen, where windows have no frame.
class TestDialogPlacement : public QObject
{
    Q_OBJECT
private slots:
    void placesClearOfThePicture_data();
    void placesClearOfThePicture();
    void fitsTheRoomOnTheScreen();
};

void TestDialogPlacement::placesClearOfThePicture_data()
{
    QTest::addColumn<QPoint>("windowAt"); // the window is 459 x 326, its picture 330 x 290 at 8, 28
    QTest::addColumn<QSize>("dialogSize");
    QTest::addColumn<QString>("where"); // the edge the dialog's frame meets, or "nowhere"
    QTest::newRow("right of the window") << QPoint(0, 0) << QSize(300, 200) << "window right";
    QTest::newRow("right, kept on the screen") << QPoint(0, 700) << QSize(300, 200) << "window right";
    QTest::newRow("left of the window") << QPoint(500, 0) << QSize(300, 200) << "window left";
    QTest::newRow("below the window") << QPoint(100, 0) << QSize(400, 300) << "window bottom";
    QTest::newRow("above the window") << QPoint(100, 470) << QSize(400, 300) << "window top";
    // The window spans x 0-458 and y 237-562. A 400 x 250 dialog finds no room beside, above or
    // below it, since 459 + 400 and 563 + 250 pass 800 and 237 - 250 is negative. It does fit
    // right of the picture, at x 338-737, over the window.
    QTest::newRow("right of the picture, over the window") << QPoint(0, 237) << QSize(400, 250) << "picture right";
    // The window spans x 170-628, and none of its four edges has room for 300 x 250. Right of the
    // picture, 508 + 300 = 808 passes 800, so the dialog goes above the picture, ending at y 264.
    QTest::newRow("above the picture, over the menu") << QPoint(170, 237) << QSize(300, 250) << "picture top";
    QTest::newRow("no room anywhere") << QPoint(170, 237) << QSize(500, 500) << "nowhere";
}

void TestDialogPlacement::placesClearOfThePicture()
{
    QFETCH(QPoint, windowAt);
    QFETCH(QSize, dialogSize);
    QFETCH(QString, where);
    QWidget window;
    window.setGeometry(QRect(windowAt, QSize(459, 326)));
    QWidget picture(&window);
    picture.setGeometry(8, 28, 330, 290);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget dialog;
    dialog.resize(dialogSize);
    const QPoint away(-1000, -1000);
    dialog.move(away);
    const bool placed = PlaceClearOf(&dialog, &window, &picture);
    QCOMPARE(placed, where != QLatin1String("nowhere"));
    if (!placed) {
        QCOMPARE(dialog.pos(), away);
        return;
    }
    // Shown, so that the frame is the platform's own.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect frame = dialog.frameGeometry();
    const QRect windowFrame = window.frameGeometry();
    // The picture's own rectangle in screen coordinates, which the dialog's frame must not touch.
    const QRect shown(picture.mapToGlobal(QPoint(0, 0)), picture.size());
    const QRect edgeOf = where.startsWith(QLatin1String("window")) ? windowFrame : shown;
    const QString edge = where.section(u' ', 1);
    // QRect::right() and bottom() are the last pixel inside, so touching frames differ by one: a
    // window ending at x 458 is met by a frame starting at 459.
    const bool meets = (edge == QLatin1String("right") && frame.left() == edgeOf.right() + 1)
        || (edge == QLatin1String("left") && frame.right() == edgeOf.left() - 1)
        || (edge == QLatin1String("bottom") && frame.top() == edgeOf.bottom() + 1)
        || (edge == QLatin1String("top") && frame.bottom() == edgeOf.top() - 1);
    QVERIFY2(meets, qPrintable(QStringLiteral("frame at %1,%2").arg(frame.x()).arg(frame.y())));
    QVERIFY(!frame.intersects(shown));
    QVERIFY(window.screen()->availableGeometry().contains(frame));
}

void TestDialogPlacement::fitsTheRoomOnTheScreen()
{
    // The room is the screen less a frame's allowance; a dialog never shrinks below its minimum.
    QCOMPARE(RoomOnScreen(nullptr), QSize(800 - 16, 800 - 48));
    QWidget dialog;
    dialog.resize(1000, 300);
    FitToScreen(&dialog, nullptr);
    // The room is 800 - 16 by 800 - 48 = 784 x 752. Only the width passes it, so 1000 becomes 784
    // and 300 stays.
    QCOMPARE(dialog.size(), QSize(784, 300));
    dialog.setMinimumSize(790, 900);
    FitToScreen(&dialog, nullptr);
    // The minimum of 790 x 900 wins over the room in both directions.
    QCOMPARE(dialog.size(), QSize(790, 900));
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TestDialogPlacement test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_dialog_placement.moc"
