#pragma once

#include <QImage>
#include <QPixmap>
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
    const QPixmap &Picture() const { return m_picture; }

    QMenu *PopupMenu = nullptr;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QPixmap m_picture;
    bool m_pressed = false;
};
