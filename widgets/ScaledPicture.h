#pragma once

#include <QImage>
#include <QWidget>

// A picture drawn whole in the room it is given: at its own size where there is room,
// smaller (its shape kept) where the layout has less to give, down to half its size.
class ScaledPicture : public QWidget
{
    Q_OBJECT
public:
    explicit ScaledPicture(QWidget *parent = nullptr);

    // Keeps a copy of its own.
    void SetPicture(const QImage &picture);
    const QImage &Picture() const { return m_picture; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
};
