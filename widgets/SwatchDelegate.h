#pragma once

#include <QStyledItemDelegate>

// Draws a colour swatch, the size of the view's icons, before an item's text: the
// colour stored under ColorRole inside a black outline, as the main window draws its
// swatches. Painted straight from the colour rather than from an icon, so a selected
// row shows the same colour (no highlight tint) and no picture of it stays in Qt's
// pixmap cache once the view has gone. (A view that shows the focus across all its
// columns tints the whole current row afterwards; use it where that is off.) The swatch
// with the keyboard focus is framed with a dotted line.
class SwatchDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int ColorRole = Qt::UserRole + 1;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
