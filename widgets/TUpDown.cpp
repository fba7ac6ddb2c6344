/*
 * Builds the stepper's two arrow buttons and moves the position when either one is clicked. Each
 * click, including the repeats while an arrow is held, goes through Step, which clamps the
 * position to Min and Max and emits Click only when it moved. resizeEvent splits the widget's
 * height between the two arrows.
 */
#include "widgets/TUpDown.h"

#include <QResizeEvent>
#include <QToolButton>

#include <algorithm>

TUpDown::TUpDown(QWidget *parent) : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    setFocusPolicy(Qt::NoFocus);
    const struct
    {
        QToolButton *button;
        Qt::ArrowType arrow;
        TUDBtnType type;
        const char *name;
    } arrows[] = {{m_up, Qt::UpArrow, btNext, "UpButton"}, {m_down, Qt::DownArrow, btPrev, "DownButton"}};
    for (const auto &a : arrows) {
        a.button->setObjectName(QLatin1String(a.name));
        a.button->setArrowType(a.arrow);
        a.button->setFocusPolicy(Qt::NoFocus);
        // Auto-repeat makes a held button emit clicked again and again, so each repeat is a
        // separate Step.
        a.button->setAutoRepeat(true);
        a.button->setAutoRaise(false);
        connect(a.button, &QToolButton::clicked, this, [this, type = a.type] { Step(type); });
    }
}

void TUpDown::Step(TUDBtnType button)
{
    const int wanted = button == btNext ? m_position + Increment : m_position - Increment;
    // std::clamp needs Min to be no greater than Max. For example, at position 99 with Max 100 and
    // Increment 5, the wanted 104 is clamped to 100 and Click is emitted; a further step clamps to
    // 100 again and nothing is reported.
    const int next = std::clamp(wanted, Min, Max);
    if (next == m_position)
        return; // at the end: nothing moves, nothing is reported
    m_position = next;
    emit Click(button);
}

void TUpDown::resizeEvent(QResizeEvent *event)
{
    // The up arrow takes the upper half, the down arrow the rest.
    const int w = event->size().width();
    const int h = event->size().height();
    m_up->setGeometry(0, 0, w, h / 2);
    // For an odd height the down arrow gets the extra pixel. For example, at height 21 the up
    // arrow is 10 pixels tall and the down arrow 11.
    m_down->setGeometry(0, h / 2, w, h - h / 2);
}
