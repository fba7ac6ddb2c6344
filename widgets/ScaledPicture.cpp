/*
 * Keeps its own copy of a picture, offers the picture's size to the layout, and paints it at the
 * top, centred across, shrunk only when the widget is smaller.
 */
#include "widgets/ScaledPicture.h"

#include <QPainter>

namespace {

// Before a picture is given: the size of the preview the editor shows.
constexpr QSize kUnsetSize(330, 290);

} // namespace

ScaledPicture::ScaledPicture(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ScaledPicture::SetPicture(const QImage &picture)
{
    // Compared before the copy replaces it: only a new size makes the layout ask for the hint
    // again.
    const bool resized = picture.size() != m_picture.size();
    m_picture = picture.copy();
    if (resized)
        updateGeometry();
    update();
}

QSize ScaledPicture::sizeHint() const
{
    return m_picture.isNull() ? kUnsetSize : m_picture.size();
}

QSize ScaledPicture::minimumSizeHint() const
{
    return sizeHint() / 2;
}

void ScaledPicture::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    // Never enlarged, as the room is capped at the picture's size; 330×290 in a 200×400 widget
    // gives 200×175 (290·200/330, truncated).
    const QSize shown = m_picture.size().scaled(size().boundedTo(m_picture.size()), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - shown.width()) / 2, 0), shown);
    // Drawn unscaled at its own size; only a reduced picture is smoothed.
    if (shown == m_picture.size()) {
        painter.drawImage(target.topLeft(), m_picture);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_picture);
}
