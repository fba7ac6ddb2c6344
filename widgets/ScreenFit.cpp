#include "widgets/ScreenFit.h"

#include <QScreen>
#include <QWidget>

namespace {
// The window frame's share of the screen: title bar and borders, which the window
// itself does not know of before it is shown.
constexpr QSize kFrameAllowance(16, 48);
} // namespace

void FitToScreen(QWidget *window)
{
    const QWidget *owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const QScreen *screen = owner ? owner->screen() : window->screen();
    if (!screen)
        return;
    const QSize room = screen->availableGeometry().size() - kFrameAllowance;
    const QSize wanted = window->size().isValid() && window->testAttribute(Qt::WA_Resized) ? window->size()
                                                                                           : window->sizeHint();
    window->resize(wanted.boundedTo(room).expandedTo(window->minimumSizeHint()));
}
