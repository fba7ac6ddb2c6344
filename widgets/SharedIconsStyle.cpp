#include "widgets/SharedIconsStyle.h"

QIcon SharedIconsStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    // An icon asked for with options of its own may differ from one call to the next.
    if (option)
        return QProxyStyle::standardIcon(icon, option, widget);
    auto known = m_icons.constFind(icon);
    if (known == m_icons.cend())
        known = m_icons.insert(icon, QProxyStyle::standardIcon(icon, nullptr, widget));
    return *known;
}
