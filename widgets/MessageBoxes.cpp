#include "widgets/MessageBoxes.h"

#include "widgets/TApplication.h"

#include <QApplication>
#include <QMessageBox>

namespace {
void ShowBox(QMessageBox::Icon icon, const QString &text)
{
    QMessageBox box(icon, TApplication::Title(), text, QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
} // namespace

void ShowMessageBox(const QString &text)
{
    ShowBox(QMessageBox::NoIcon, text);
}

void ShowErrorBox(const QString &text)
{
    ShowBox(QMessageBox::Critical, text);
}
