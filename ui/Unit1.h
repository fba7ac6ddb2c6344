#pragma once

#include "editor/Editor.h"
#include "editor/RandomGenerator.h"
#include "widgets/TColorDialog.h"
#include "widgets/TSaveDialog.h"

#include "ui_Unit1.h"

#include <QMainWindow>

#include <memory>

class ApplyPatchDialog;
class CreatePatchDialog;
class QMenu;
class QShortcut;
class SavePatchDialog;

// The main window: the recoloured picture, the three swatches with their codes, the
// preset, random and undo buttons, the menu, and the dialogs the commands use.
// Every handler is one line into the editor or the ROM and picture commands.
class TForm1 : public QMainWindow, public Ui::TForm1, public EditorViewSink
{
    Q_OBJECT
public:
    // Tests hand in their own random source and clock; the program uses the defaults.
    explicit TForm1(QWidget *Owner = nullptr, RandomGenerator *random = nullptr, Clock clock = SystemClock);
    ~TForm1() override;

    TColorDialog *ColorDialog1 = nullptr;
    TSaveDialog *SavePictureDialog1 = nullptr;
    TSaveDialog *SaveDialog1 = nullptr;
    // The ROM chooser of "Load colours from ROM...": ROM images of every layout, or all
    // files; it opens on the last ROM it chose in this run, before that on SaveDialog1's.
    TSaveDialog *RomOpenDialog1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QMenu *PopupMenu3 = nullptr;
    // "Save colours as patch...", "Create patch..." and "Apply patch...": each made on
    // its first use, then kept with its fields for the run.
    SavePatchDialog *SavePatchDialog1 = nullptr;
    // Ctrl+Z: what the Undo button does.
    QShortcut *UndoShortcut = nullptr;
    CreatePatchDialog *CreatePatchDialog1 = nullptr;
    ApplyPatchDialog *ApplyPatchDialog1 = nullptr;

    Editor &editor() { return *m_editor; }

    void FormCreate(QObject *Sender);
    void FormClose(QObject *Sender, int &Action);
    void Image2Click(QObject *Sender);
    void Image3Click(QObject *Sender);
    void Image4Click(QObject *Sender);
    void About2Click(QObject *Sender);
    void Button1Click(QObject *Sender);
    void Button2Click(QObject *Sender);
    void Button3Click(QObject *Sender);
    void Button9Click(QObject *Sender);
    void Button4Click(QObject *Sender);
    void Button5Click(QObject *Sender);
    void SaveImageAs2Click(QObject *Sender);
    void Button6Click(QObject *Sender);
    void Button7Click(QObject *Sender);
    void Button8Click(QObject *Sender);
    void Help1Click(QObject *Sender);
    void Blackpalette1Click(QObject *Sender);
    void BluePalette1Click(QObject *Sender);
    void RedPalette1Click(QObject *Sender);
    void GreenPAlette1Click(QObject *Sender);
    void Yellowpalete1Click(QObject *Sender);
    void Opponent1palette1Click(QObject *Sender);
    void Opponent2palette1Click(QObject *Sender);
    void Oponent3palette1Click(QObject *Sender);
    void Copyfromcolor21Click(QObject *Sender);
    void Copyfromcolor31Click(QObject *Sender);
    void Copyfromcolor11Click(QObject *Sender);
    void Copyfromcolor32Click(QObject *Sender);
    void Copyfromcolor12Click(QObject *Sender);
    void Copyfromcolor22Click(QObject *Sender);
    void Button10Click(QObject *Sender);
    void HackbyQe1Click(QObject *Sender);
    void Consolecolors1Click(QObject *Sender);
    void Showcolorsasontheconsole1Click(QObject *Sender);
    void LoadcoloursfromROM1Click(QObject *Sender);
    void Savecoloursaspatch1Click(QObject *Sender);
    void Copycolourcodes1Click(QObject *Sender);
    void Pastecolourcodes1Click(QObject *Sender);
    void Redo1Click(QObject *Sender);
    void Createpatch1Click(QObject *Sender);
    void Applypatch1Click(QObject *Sender);

    // Files dropped on the window: a patch (.ips, .bps) opens "Apply patch..." with it
    // filled in, with the ROM dropped beside it if any; a ROM alone opens the ROM
    // palettes dialog for it, as "Load colours from ROM..." would.
    void FilesDropped(const QStringList &paths);

    // Asks for the ROM file in SaveDialog1 and writes the current colours into an
    // extended palette of it; the extended dialog's "Patch!" runs it.
    bool PatchExtendedPalette(int slot);
    // Whether "Fix header checksum when patching" is checked (off at every start).
    bool FixChecksumWhenPatching() const;

    void ShowView(const EditorView &view) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // "Apply new color to ROM": the eight standard items, each with its slot.
    void PatchStandardPalette(int slot);
    void CreateDialogs();
    void CreatePopupMenus();
    void FixWindowFrame();
    void WireEvents();
    // A sign, while colours are drawn as on the console, where the user looks: the
    // caption and the codes' tooltips. Nothing of it while they are not.
    void ShowLevelsSign(bool measured);
    ApplyPatchDialog &ApplyPatch();

    // The ROM "Load colours from ROM..." last chose in this run; empty before.
    QString m_romLoadedFrom;
    // The ROM colours were last taken from in this run, the original a patch of them is
    // most likely made against; empty before.
    QString m_coloursLoadedFrom;
    std::unique_ptr<StandardRandom> m_ownRandom;
    std::unique_ptr<Editor> m_editor;
    // The caption as designed, without the sign of ShowLevelsSign.
    QString m_caption;
    // The colour (1-3) last changed in "Console colours...": the dialog opens on it.
    int m_consoleColoursTarget = 1;
};

extern TForm1 *Form1;
