/*
 * Sets up Qt's file dialog as a save dialog from Filter, Options, FileName and the other fields.
 * NameFilters turns the "|"-separated text/pattern pairs into Qt filter strings, and IndexOfFilter
 * maps the filter the dialog shows back to its 1-based place in Filter. The default suffix follows
 * whichever filter is chosen. After OK, the path and the chosen filter are written back into
 * FileName and FilterIndex.
 */
#include "widgets/TSaveDialog.h"

#include "widgets/FileDialogs.h"
#include "widgets/ScreenRoom.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>

#include <algorithm>

TSaveDialog::TSaveDialog(QWidget *owner) : QObject(owner), m_owner(owner) {}

namespace {
// One pattern in the filter's sense (literal names, "*" and "?") in Qt wildcard terms.
QString QtPattern(const QString &pattern)
{
    // "*.*" becomes "*" so that names without any dot match as well.
    if (pattern == QLatin1String("*.*"))
        return QStringLiteral("*");
    QString out;
    for (const QChar c : pattern) {
        // Each bracket is wrapped in a one-character set, so it matches only itself and not a Qt
        // character class.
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

// The extension a filter's one pattern "*.ext" names ("bps"); empty for any other.
QString FilterExtension(const QString &filter, int index)
{
    const QStringList parts = filter.split(u'|');
    // Filter index 1 reads parts[1]. For "Text|*.bps|All|*.*", index 1 gives "bps", but index 2
    // gives "*.*", whose "*" rules it out and yields empty.
    const qsizetype at = 2 * qsizetype{index - 1} + 1;
    if (index < 1 || at >= parts.size())
        return {};
    const QString pattern = parts[at].trimmed();
    const QString extension = pattern.mid(2);
    const bool plain = pattern.startsWith(QLatin1String("*.")) && !extension.isEmpty()
        && std::none_of(extension.begin(), extension.end(),
                        [](QChar c) { return QStringLiteral("*?[];.").contains(c); });
    return plain ? extension : QString();
}

} // namespace

QStringList TSaveDialog::NameFilters(const QString &filter)
{
    QStringList result;
    const QStringList parts = filter.split(u'|');
    // Pairs are read two at a time, so a trailing text without a pattern is dropped. For example,
    // "Text|*.ext" becomes "Text (*.ext)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString &pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts))
            patterns << QtPattern(pattern.trimmed());
        result << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(u' '));
    }
    return result;
}

int TSaveDialog::IndexOfFilter(const QString &shown) const
{
    // Qt's dialog names a filter by its text alone, without the patterns, where it hides them.
    const QStringList parts = Filter.split(u'|');
    const QStringList full = NameFilters(Filter);
    // A filter is matched either by its full text or, because details are hidden, by its text part
    // with whitespace collapsed.
    for (qsizetype i = 0; i < full.size(); ++i)
        if (shown == full[i] || shown == parts[2 * i].simplified())
            return static_cast<int>(i) + 1;
    return 0;
}

bool TSaveDialog::Execute()
{
    QFileDialog dialog(m_owner, Title.isEmpty() ? tr("Save As") : Title);
    // A save dialog that takes only an existing file: Qt's open mode does the checking.
    if (Options & ofFileMustExist)
        SetUpFileDialog(dialog, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
    else
        SetUpFileDialog(dialog, QFileDialog::AcceptSave, QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    // Qt asks before overwriting an existing file only when ofOverwritePrompt is set.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(Options & ofOverwritePrompt));
    dialog.setLabelText(QFileDialog::Accept, AcceptLabel.isEmpty() ? tr("Save") : AcceptLabel);
    const QStringList filters = NameFilters(Filter);
    auto suffixOf = [this](int index) {
        const QString extension = FilterExtension(Filter, index);
        return extension.isEmpty() ? DefaultExt : extension;
    };
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // A FilterIndex outside 1 to the number of filters falls back to the first filter.
        const int shown = FilterIndex >= 1 && FilterIndex <= filters.size() ? FilterIndex : 1;
        dialog.selectNameFilter(filters.at(shown - 1));
        dialog.setDefaultSuffix(suffixOf(shown));
        // When the shown filter is not recognised, IndexOfFilter returns 0 and FilterExtension
        // yields empty, so DefaultExt is used. The connection is tied to the dialog, so the
        // lambda's reference to it never outlives it.
        connect(&dialog, &QFileDialog::filterSelected, &dialog, [this, &dialog, suffixOf](const QString &chosen) {
            dialog.setDefaultSuffix(suffixOf(IndexOfFilter(chosen)));
        });
    } else {
        dialog.setDefaultSuffix(DefaultExt);
    }

    const QFileInfo proposed(FileName);
    // For a relative FileName only the bare name is proposed, and the folder is left as set up.
    if (proposed.isAbsolute())
        dialog.setDirectory(proposed.absolutePath());
    dialog.selectFile(proposed.fileName());
    FitToScreen(&dialog, m_owner);

    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    // An accepted dialog with nothing selected is treated like a cancel.
    if (chosen.isEmpty())
        return false;
    FileName = chosen.first();
    if (!filters.isEmpty())
        FilterIndex = std::max(IndexOfFilter(dialog.selectedNameFilter()), 1);
    return true;
}
