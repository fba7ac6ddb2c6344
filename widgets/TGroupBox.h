#pragma once

#include <QGroupBox>

// A group frame drawn the classic way: an etched rectangle whose top line runs
// through the middle of the title's first text line, the title at its top left on
// that line. The frame starts a few pixels below the box's top, so controls placed
// one text line down stand inside it with the top line clear above them. The
// box lays nothing out: its children keep the positions they were given.
class TGroupBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit TGroupBox(QWidget *parent = nullptr);

    // The row of the frame's top line, and the title's rectangle, in the box.
    int FrameTop() const;
    QRect TitleRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
