#pragma once

#include <QHash>
#include <QIcon>
#include <QProxyStyle>

// The application's style, unchanged, except that each of its standard icons (the
// icons of dialog buttons, message boxes, file dialogs) is made once for the run.
// Qt keeps a picture of every icon it has drawn in its pixmap cache, up to 10 MB; a
// style that made new icons for each dialog opened added new pictures there every time.
class SharedIconsStyle : public QProxyStyle
{
    Q_OBJECT
public:
    explicit SharedIconsStyle(const QString &baseStyle) : QProxyStyle(baseStyle) {}

    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const override;

private:
    mutable QHash<int, QIcon> m_icons;
};
