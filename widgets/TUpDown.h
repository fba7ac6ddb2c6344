#pragma once

#include <QWidget>

class QToolButton;

enum TUDBtnType { btNext, btPrev };

// An up-down stepper: an up arrow above a down arrow, a position between Min and
// Max moved by Increment, no wrapping at the ends. Holding an arrow repeats the
// step. Click is reported only when the position really changed. It takes no
// keyboard focus and writes into no other control by itself.
class TUpDown : public QWidget
{
    Q_OBJECT
public:
    explicit TUpDown(QWidget *parent = nullptr);

    int Min = 0;
    int Max = 100;
    int Increment = 1;
    int Position() const { return m_position; }

    QToolButton *UpButton() const { return m_up; }
    QToolButton *DownButton() const { return m_down; }

signals:
    void Click(TUDBtnType button);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Step(TUDBtnType button);

    QToolButton *m_up;
    QToolButton *m_down;
    int m_position = 0;
};
