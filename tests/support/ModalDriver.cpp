#include "support/ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace ModalDriver {

namespace {
void Poll(std::function<void(QWidget *)> action, QWidget *previous, QDeadlineTimer deadline)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != previous && modal->isVisible()) {
        action(modal);
        return;
    }
    if (deadline.hasExpired()) {
        qWarning("ModalDriver: no modal dialog appeared");
        return;
    }
    QTimer::singleShot(10, [action = std::move(action), previous, deadline]() mutable {
        Poll(std::move(action), previous, deadline);
    });
}
} // namespace

void WhenModal(std::function<void(QWidget *)> action, int timeoutMs)
{
    // A dialog already open when the call is queued is not the one awaited.
    QWidget *previous = QApplication::activeModalWidget();
    QTimer::singleShot(0, [action = std::move(action), previous, timeoutMs]() mutable {
        Poll(std::move(action), previous, QDeadlineTimer(timeoutMs));
    });
}

QString AcceptMessageBox(QWidget *modal)
{
    auto *box = qobject_cast<QMessageBox *>(modal);
    if (!box)
        return QStringLiteral("<not a message box: %1>").arg(QLatin1String(modal->metaObject()->className()));
    const QString text = box->text();
    QAbstractButton *ok = box->button(QMessageBox::Ok);
    if (ok)
        QTest::mouseClick(ok, Qt::LeftButton);
    else
        box->accept();
    return text;
}

void CloseStrayWindows()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->isModal())
            widget->close();
    }
}

} // namespace ModalDriver
