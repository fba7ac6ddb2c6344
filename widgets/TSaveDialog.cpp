#include "widgets/TSaveDialog.h"

#include "widgets/FileDialogIcons.h"
#include "widgets/ScreenRoom.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>

TSaveDialog::TSaveDialog(QWidget *owner) : QObject(owner), m_owner(owner) {}

namespace {
// One pattern in the filter's sense (literal names, "*" and "?") in Qt wildcard terms.
QString QtPattern(const QString &pattern)
{
    if (pattern == QLatin1String("*.*"))
        return QStringLiteral("*");
    QString out;
    for (const QChar c : pattern) {
        if (c == u'[')
            out += QStringLiteral("[[]");
        else if (c == u']')
            out += QStringLiteral("[]]");
        else if (c == u'(' || c == u')')
            out += u'?'; // Qt's filter text cannot carry parentheses in its pattern list.
        else
            out += c;
    }
    return out;
}
} // namespace

QStringList TSaveDialog::NameFilters(const QString &filter)
{
    QStringList result;
    const QStringList parts = filter.split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString &pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts))
            patterns << QtPattern(pattern.trimmed());
        result << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(u' '));
    }
    return result;
}

bool TSaveDialog::Execute()
{
    QFileDialog dialog(m_owner, Title.isEmpty() ? tr("Save As") : Title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setIconProvider(FileDialogIcons());
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(Options & ofOverwritePrompt));
    if (Options & ofFileMustExist) {
        // A save dialog that takes only an existing file: Qt's open mode does the checking.
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    dialog.setLabelText(QFileDialog::Accept, AcceptLabel.isEmpty() ? tr("Save") : AcceptLabel);
    const QStringList filters = NameFilters(Filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(DefaultExt);

    const QFileInfo proposed(FileName);
    if (proposed.isAbsolute())
        dialog.setDirectory(proposed.absolutePath());
    dialog.selectFile(proposed.fileName());
    FitToScreen(&dialog, m_owner);

    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    FileName = chosen.first();
    return true;
}
