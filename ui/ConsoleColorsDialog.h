#pragma once

#include "model/ConsoleLevels.h"
#include "ui/ConsoleColorGrid.h"

#include "ui_ConsoleColorsDialog.h"

#include <QDialog>

#include <array>

// "Console colours": picks one of the console's 512 colours for colour 1, 2 or 3,
// in the grid, by its three levels, or by a typed code or #RRGGBB. It only answers:
// the caller applies Chosen() to colour Target() when the dialog is accepted, and may
// show Candidate() while it is open. Where the screen is too small for it whole, its
// controls scroll beside its own picture of the cars (when shown), which stays in view
// with the buttons.
class ConsoleColorsDialog : public QDialog, public Ui::ConsoleColorsDialog
{
    Q_OBJECT
public:
    // current: the three colours as they are; levels: how colours are drawn on screen.
    ConsoleColorsDialog(const std::array<TColor, 3> &current, ConsoleLevels levels, QWidget *owner = nullptr);

    // Colour number 1-3 the choice is for. Choosing another keeps a colour already
    // picked here, and only changes what it will replace; before any pick it starts
    // from the new target's own colour.
    int Target() const { return m_target; }
    void SetTarget(int k);
    // The colour picked, console-legal.
    TColor Chosen() const { return m_chosen; }
    // The three colours as they would be with the colour picked taken.
    std::array<TColor, 3> Candidate() const;

    // Where the screen leaves no room beside the main window: the cars in the dialog.
    void ShowOwnPicture();

signals:
    // Candidate() is another.
    void candidateChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Scrolls the controls to the cell selected in the grid, where they scroll.
    void ShowSelectedCell();
    // The whole dialog where the screen has room for it, else as much as there is room for.
    void FitToScreen();
    enum class From { Grid, Levels, Text, Elsewhere };
    // Shows colour everywhere except in the control it came from.
    void Choose(TColor colour, From from);
    void TextEdited(const QString &text);
    QPixmap SwatchOf(TColor colour) const;

    std::array<TColor, 3> m_current;
    ConsoleLevels m_levels;
    int m_target = 1;
    TColor m_chosen = clBlack;
    // Whether the user has picked a colour (grid, levels or text) since the dialog opened.
    bool m_picked = false;
};
