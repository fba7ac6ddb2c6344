#pragma once

#include "platform/Dialogs.h"

#include <QObject>
#include <QStringList>

class QWidget;

enum TOpenOption : unsigned {
    ofOverwritePrompt = 1u << 0, // confirm before replacing an existing file
    ofHideReadOnly = 1u << 1,    // no "open read-only" box (Qt's dialog never has one)
    ofPathMustExist = 1u << 2,   // a typed folder must exist
    ofFileMustExist = 1u << 3,   // only an existing file can be chosen
    ofEnableSizing = 1u << 4,    // the dialog can be resized (Qt's always can)
};

// A modal file-save dialog. It proposes FileName (with its folder, once a path was
// chosen), offers the filters of Filter, appends DefaultExt to a name typed without
// an extension, and on OK leaves the full path chosen in FileName.
class TSaveDialog : public QObject, public FileDialog
{
    Q_OBJECT
public:
    explicit TSaveDialog(QWidget *owner);

    QString DefaultExt;
    // Pairs of shown text and pattern, separated by "|": "Text|*.ext|All|*.*".
    QString Filter;
    unsigned Options = ofHideReadOnly | ofEnableSizing;
    // The window title and the accept button's text; empty keeps "Save As" and "Save".
    QString Title;
    QString AcceptLabel;
    // The filter shown first, counted from 1 in Filter's order; after OK, the one chosen.
    // A filter of one pattern "*.ext" gives a name typed without an extension its ext
    // while it is chosen (so the filter can name the file's format); others, DefaultExt.
    int FilterIndex = 1;

    bool Execute() override;

    // Filter as Qt's dialog takes it: "Text (patterns)", with the patterns rewritten so
    // that Qt's wildcards match the same names ("*.*" matches every name, brackets and
    // parentheses are literal characters).
    static QStringList NameFilters(const QString &filter);

private:
    // The index, counted from 1, of a filter as Qt's dialog names it; 0 for none.
    int IndexOfFilter(const QString &shown) const;

    QWidget *m_owner;
};
