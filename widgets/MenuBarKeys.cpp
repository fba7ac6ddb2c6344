#include "widgets/MenuBarKeys.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QProxyStyle>
#include <QShortcut>
#include <QStyleOptionMenuItem>

namespace {

// The bar's own style, except that the current item of a bar that has the keyboard
// focus (after Alt) is drawn as pressed: the clearest highlight every style has.
class KeyboardHighlightStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element == CE_MenuBarItem && widget && widget->hasFocus() && option->state & State_Selected) {
            if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
                QStyleOptionMenuItem pressed = *item;
                pressed.state |= State_Sunken;
                QProxyStyle::drawControl(element, &pressed, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

} // namespace

void EnableMenuBarKeys(QMenuBar *bar)
{
    auto *style = new KeyboardHighlightStyle(QApplication::style()->name());
    style->setParent(bar);
    bar->setStyle(style);

    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), bar->window());
    QObject::connect(f10, &QShortcut::activated, bar, [bar] {
        for (QAction *action : bar->actions())
            if (action->isVisible() && action->isEnabled() && !action->isSeparator()) {
                bar->setActiveAction(action); // opens its menu
                return;
            }
    });
}
