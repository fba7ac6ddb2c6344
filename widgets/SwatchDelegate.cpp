/*
 * Paints the item as usual, then a black-outlined colour square in the icon's place and a dotted
 * frame round the focused item; an item with no colour under ColorRole is left as drawn.
 */
#include "widgets/SwatchDelegate.h"

#include <QPainter>

void SwatchDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!index.data(ColorRole).canConvert<QColor>())
        return;
    // Room for the swatch where an icon would stand; paint() fills it.
    option->features |= QStyleOptionViewItem::HasDecoration;
    // Emptied, so the base paint leaves the slot blank for the square drawn after it.
    option->icon = QIcon();
}

void SwatchDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    const QVariant colour = index.data(ColorRole);
    if (!colour.canConvert<QColor>())
        return;
    // The option handed to paint() lacks the decoration flag set above, so the slot's rectangle is
    // computed from a prepared copy.
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QWidget *view = option.widget;
    const QStyle *style = view ? view->style() : nullptr;
    if (!style)
        return;
    QRect swatch = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &item, view);
    swatch.setSize(swatch.size().boundedTo(item.decorationSize));
    painter->fillRect(swatch, Qt::black);
    // The colour fills all but a one-pixel edge, which stays black: a 16×16 slot gets a 14×14
    // colour.
    painter->fillRect(swatch.adjusted(1, 1, -1, -1), colour.value<QColor>());
    // The swatch the keyboard is on, plain to see inside a selected row too.
    if (option.state & QStyle::State_HasFocus) {
        const QPalette::ColorRole role = (option.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                 : QPalette::Text;
        painter->setPen(QPen(option.palette.color(role), 1, Qt::DotLine));
        // One less in width and height, so the one-pixel pen stays inside the item.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
}
