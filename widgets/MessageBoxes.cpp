/*
 * Shows modal boxes with one OK button, titled with the program's title and parented to the active
 * window; the links variant turns address lines into links.
 */
#include "widgets/MessageBoxes.h"

#include "widgets/ProgramTitle.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QUrl>

namespace {
void ShowBox(QMessageBox::Icon icon, const QString &text, Qt::TextFormat format = Qt::PlainText)
{
    QMessageBox box(icon, ProgramTitle(), text, QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(format);
    // Browser interaction lets the text be selected and the links be followed.
    if (format == Qt::RichText)
        box.setTextInteractionFlags(Qt::TextBrowserInteraction);
    box.exec();
}

bool IsAddress(const QString &line)
{
    for (const char *scheme : {"file:/", "http://", "https://"})
        if (line.startsWith(QLatin1String(scheme)))
            return true;
    return false;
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

void ShowWarningBox(const QString &text)
{
    ShowBox(QMessageBox::Warning, text);
}

void ShowMessageBoxWithLinks(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(u'\n')) {
        // Every line is HTML-escaped, so "<b>" shows as characters; a link's target is also fully
        // encoded, then escaped.
        const QString shown = line.toHtmlEscaped();
        if (IsAddress(line))
            lines << QStringLiteral("<a href=\"%1\">%2</a>")
                         .arg(QUrl(line).toString(QUrl::FullyEncoded).toHtmlEscaped(), shown);
        else
            lines << shown;
    }
    ShowBox(QMessageBox::NoIcon, lines.join(QStringLiteral("<br>")), Qt::RichText);
}
