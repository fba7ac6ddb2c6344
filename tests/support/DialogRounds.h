#pragma once

#include <QString>
#include <QStringList>

class TForm1;

// Rounds of the editor's dialogs, each opened from the real window, shown until it
// has painted itself, answered as a user would and closed: what a long session does
// over and over. For the tests and the benchmark that count what such rounds leave
// behind.
class DialogRounds
{
public:
    // romPath: a ROM file the "Load colours from ROM..." rounds choose.
    DialogRounds(TForm1 &form, const QString &romPath) : m_form(form), m_romPath(romPath) {}

    // "loads": "Load colours from ROM...", the first palette taken with OK.
    // "console": "Console colours...", one step right in the grid, OK.
    // "patch": "Save colours as patch...", Cancel.
    // "browse": "Save colours as patch...", its "Browse..." for the ROM, both cancelled.
    // "hack": "Hack by Qe_", closed.
    static QStringList Names();

    // Runs one round of name; false when one of its dialogs did not come.
    bool Run(const QString &name);

private:
    TForm1 &m_form;
    QString m_romPath;
};
