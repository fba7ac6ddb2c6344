#include "widgets/TGroupBox.h"

#include <QPainter>
#include <QStyle>

namespace {
// The title starts this far from the frame's left edge, with a gap on either side
// where the frame line stops.
constexpr int kTitleLeft = 8;
constexpr int kTitleGap = 2;
} // namespace

TGroupBox::TGroupBox(QWidget *parent) : QGroupBox(parent) {}

int TGroupBox::FrameTop() const
{
    return fontMetrics().height() / 2 - 1;
}

QRect TGroupBox::TitleRect() const
{
    const QFontMetrics metrics = fontMetrics();
    return {kTitleLeft, 0, metrics.horizontalAdvance(title()), metrics.height()};
}

void TGroupBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Etched: a shadow line with a light line just inside and below it, as a groove.
    const QRect frame = rect().adjusted(0, FrameTop(), -1, -1);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.adjusted(1, 1, 0, 0));

    const QRect titleRect = TitleRect();
    if (titleRect.width() == 0)
        return;
    painter.fillRect(titleRect.adjusted(-kTitleGap, 0, kTitleGap, 0), palette().color(backgroundRole()));
    style()->drawItemText(&painter, titleRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, palette(),
                          isEnabled(), title(), QPalette::WindowText);
}
