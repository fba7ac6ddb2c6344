#pragma once

#include "platform/PictureChanges.h"

#include <QImage>
#include <QWidget>

class QMenu;

// A picture drawn at its top-left corner, unscaled. A left click is reported as
// clicked(); a right click opens PopupMenu, when there is one, at the pointer.
class TImage : public QWidget
{
    Q_OBJECT
public:
    explicit TImage(QWidget *parent = nullptr);

    // Keeps a copy of its own: later changes to the caller's picture do not show.
    void SetPicture(const QImage &picture);
    // The same for a picture that differs from the one given last only where changes
    // says: only those pixels are drawn anew.
    void UpdatePicture(const QImage &picture, const PictureChanges &changes);
    // The picture as drawn: a 24-bit picture given is kept widened to 32 bits a pixel.
    const QImage &Picture() const { return m_picture; }

    QMenu *PopupMenu = nullptr;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Drawn as it is; kept between pictures, so showing the next one reuses its buffer.
    QImage m_picture;
    bool m_pressed = false;
};
