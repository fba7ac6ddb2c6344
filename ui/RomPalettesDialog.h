#pragma once

#include "model/ConsoleLevels.h"
#include "platform/TColor.h"
#include "rom/RomSummary.h"

#include "ui_RomPalettesDialog.h"

#include <QDialog>

#include <array>
#include <optional>

class Editor;
class FileDialog;

// "ROM palettes": what a ROM holds, one line about the file, then its 32 palettes
// with their offsets, swatches and codes. A palette past the end of the file or
// holding a word that is no console colour is shown disabled, with the reason.
// The user takes one by double-click, Enter or OK. Swatches are drawn with the
// display levels the main window uses, in the same colours whether selected or not.
class RomPalettesDialog : public QDialog, public Ui::RomPalettesDialog
{
    Q_OBJECT
public:
    RomPalettesDialog(QWidget *owner, const RomSummary &rom, const QString &path,
                      ConsoleLevels levels = ConsoleLevels::Linear);

    // The three colours of the palette chosen; only after the dialog was accepted.
    std::optional<std::array<TColor, 3>> ChosenColors() const;

    // "Load colours from ROM...": asks for the ROM in romDialog, reads it, shows the
    // dialog and loads the chosen palette into the editor as one change Undo takes
    // back. Cancel anywhere changes nothing; an unreadable file is told in an error
    // box with its path and the system's reason. True when colours were loaded.
    static bool LoadColorsFromRom(QWidget *owner, FileDialog &romDialog, Editor &editor);

private:
    void Fill(const RomSummary &rom, ConsoleLevels levels);
    // The designed size, or less where the screen is smaller, so that OK and Cancel
    // stay on the screen whatever its size and scale.
    void FitToScreen();
    void UpdateOkButton();
    const SlotRecord *CurrentRecord() const;

    std::vector<SlotRecord> m_records;
};
