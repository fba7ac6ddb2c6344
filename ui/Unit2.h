#pragma once

#include "widgets/TUpDown.h"

#include "ui_Unit2.h"

#include <QDialog>

#include <functional>

// The extended palette dialog: warns that these palettes exist only in the
// modified ROM, steps the palette number 1 to 24, and patches that palette.
class TForm2 : public QDialog, public Ui::TForm2
{
    Q_OBJECT
public:
    // Asks for the ROM and writes the current colours into the extended slot given;
    // true when they were written.
    using PatchAction = std::function<bool(int slot)>;

    explicit TForm2(QWidget *Owner = nullptr, PatchAction patchSlot = {});

    // The extended slot chosen, 0 to 23 (shown as 1 to 24); kept for the whole run.
    int selectedSlot = 0;

    void Button1Click(QObject *Sender);
    void UpDown1Click(QObject *Sender, TUDBtnType Button);

    // Opens the dialog modally with its outer top-left corner on the main window's.
    void ShowModalOver(QWidget *mainWindow);

protected:
    // Enter presses only a focused button; Escape closes nothing.
    void keyPressEvent(QKeyEvent *event) override;

private:
    PatchAction m_patchSlot;
};

extern TForm2 *Form2;
