#pragma once

#include "model/ConsoleLevels.h"
#include "platform/TColor.h"
#include "rom/RomSummary.h"

#include "ui_RomPalettesDialog.h"

#include <QDialog>

#include <array>
#include <optional>

class Editor;
class QMenu;
class TImage;

// "ROM palettes": what a ROM holds, one line about the file, then its 32 palettes
// with their offsets, swatches and codes. A palette past the end of the file or
// holding a word that is no console colour is shown disabled, with the reason.
// The user takes one by double-click, Enter or OK, or one colour of it alone from the
// swatch's menu (right-click; or Left and Right to the swatch, then the Menu key or
// Shift+F10). Swatches are drawn with the display levels the main window uses, in the
// same colours whether selected or not.
class RomPalettesDialog : public QDialog, public Ui::RomPalettesDialog
{
    Q_OBJECT
public:
    // current: the three colours as they are, which taking one colour alone keeps two of.
    RomPalettesDialog(QWidget *owner, const RomSummary &rom, const QString &path, const std::array<TColor, 3> &current,
                      ConsoleLevels levels = ConsoleLevels::Linear);

    // What the colours would be if the user took what is chosen now: the palette
    // selected, or, while a swatch's menu points at one, that colour taken alone.
    std::array<TColor, 3> Candidate() const;

    // Once accepted: the three colours of the palette taken, when the whole was taken.
    std::optional<std::array<TColor, 3>> ChosenColors() const;
    // Once accepted: the colour number (1-3) and the colour, when one colour was taken alone.
    struct SingleColor
    {
        int target = 1;
        TColor color = clBlack;
    };
    std::optional<SingleColor> ChosenSingle() const;

    // Where the screen leaves no room beside the main window: the cars in the dialog.
    void ShowOwnPicture();

    // "Load colours from ROM...", once the ROM is chosen: reads it, shows the dialog over
    // window, with the palette selected seen on windowPicture while it is open, and makes
    // what the user takes one change of editor that Undo takes back. Cancel changes
    // nothing; an unreadable file is told in an error box with its path and the system's
    // reason. True when colours were taken.
    static bool LoadColorsFrom(QWidget *window, TImage *windowPicture, const QString &path, Editor &editor);

signals:
    // Candidate() is another.
    void candidateChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Fill(const RomSummary &rom, ConsoleLevels levels);
    // The designed size, or less where the screen is smaller, so that OK and Cancel
    // stay on the screen whatever its size and scale.
    void FitToScreen();
    void UpdateOkButton();
    const SlotRecord *RecordOf(const QModelIndex &index) const;
    const SlotRecord *CurrentRecord() const;
    // Left and Right move between the palette's name and its three swatches.
    bool MoveAlongRow(int step);
    // The menu of a swatch (a cell of a colour column of an enabled palette), at global.
    void ShowSwatchMenu(const QModelIndex &cell, const QPoint &global);

    std::vector<SlotRecord> m_records;
    std::array<TColor, 3> m_current{};
    // While a swatch's menu points at one of its items: what that item would take.
    std::optional<SingleColor> m_pointedAt;
    std::optional<SingleColor> m_single;
    bool m_menuOpen = false;
};
