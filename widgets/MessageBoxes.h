#pragma once

#include <QString>

class QWidget;

// The program's two modal boxes, both with one OK button and the application's title.
// A plain message: no icon.
void ShowMessageBox(const QString &text);
// An error: the error icon.
void ShowErrorBox(const QString &text);
// Done, but with something the user should heed: the warning icon.
void ShowWarningBox(const QString &text);
// A plain message whose text can be selected and copied, and whose lines that are
// a file: or web address are links the desktop opens.
void ShowMessageBoxWithLinks(const QString &text);
