/*
 * Holds the picture as a pixmap made once from DisplayPicture's result, so each paint only copies
 * it unscaled to the top-left corner. A click needs both halves: the press records whether it was
 * the left button, and the release checks that.
 */
#include "platform/TImage.h"

#include "platform/DisplayPicture.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

TImage::TImage(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TImage::SetPicture(const QImage &picture)
{
    m_picture = QPixmap::fromImage(DisplayPicture(picture));
    update();
}

void TImage::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

void TImage::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void TImage::mouseReleaseEvent(QMouseEvent *event)
{
    // Pressing inside and then releasing outside the widget's rectangle emits nothing, and
    // m_pressed is cleared on every release.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}

void TImage::contextMenuEvent(QContextMenuEvent *event)
{
    if (!PopupMenu)
        return;
    PopupMenu->popup(event->globalPos());
    event->accept();
}
