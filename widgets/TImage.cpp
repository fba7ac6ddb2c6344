/*
 * Keeps its own copy of a picture, repaints it unscaled at the top-left corner, and turns mouse
 * input into a clicked() signal or a popup menu. SetPicture replaces the whole picture;
 * UpdatePicture copies only the changed runs into the kept copy and falls back to SetPicture when
 * it cannot.
 */
#include "widgets/TImage.h"

#include "widgets/DisplayPicture.h"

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
    UpdateDisplayPicture(picture, m_picture);
    update();
}

void TImage::UpdatePicture(const QImage &picture, const PictureChanges &changes)
{
    // A change covering every pixel, or a run copy that UpdateDisplayRuns reports as failed, is
    // handled by copying the whole picture anew.
    if (changes.everyPixel || !UpdateDisplayRuns(picture, changes.runs, m_picture)) {
        SetPicture(picture);
        return;
    }
    // With no changed runs the kept picture is unchanged, so no repaint is asked for.
    if (!changes.runs.empty())
        update();
}

void TImage::paintEvent(QPaintEvent *)
{
    // Before any picture is set, nothing is drawn over the background.
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}

void TImage::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void TImage::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs a left press and a left release, with the release still inside the widget;
    // dragging off before letting go reports nothing.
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
