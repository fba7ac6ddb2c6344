#pragma once

#include "rom/PatchFiles.h"
#include "ui/FileWorkDialog.h"

#include "ui_ApplyPatchDialog.h"

class TSaveDialog;

// "Apply patch...": a patch applied to a ROM, as kvz-color apply applies it: the ROM
// (only read), the patch (IPS or BPS, told apart by its first bytes) and the file of
// the patched ROM, proposed beside the ROM as its name with "-patched" before the
// extension, and written in the ROM's own layout. Neither the ROM nor the patch is
// ever written. The fields keep their values from one opening to the next in a run.
class ApplyPatchDialog : public FileWorkDialog, public Ui::ApplyPatchDialog
{
    Q_OBJECT
public:
    explicit ApplyPatchDialog(QWidget *Owner = nullptr);

    // Runs the dialog modally, with rom and patch filled in where they are given (a
    // file dropped on the main window). True when a patched ROM was written.
    bool Execute(const QString &rom = {}, const QString &patch = {});

    void BrowseRomClick(QObject *sender);
    void BrowsePatchClick(QObject *sender);
    void BrowseOutputClick(QObject *sender);
    void ApplyClick(QObject *sender);

    // "<folder>/<name>-patched.<extension>" for "<folder>/<name>.<extension>".
    static QString ProposedOutput(const QString &rom);

private:
    void SetRom(const QString &rom);
    // What the message after writing says: the file's size, how many of the game's
    // bytes the patch changed, and the layout the result keeps when it is not raw.
    static QString Summary(const PatchFiles::ApplyReport &made, const QString &output);

    TSaveDialog *m_romChooser;
    TSaveDialog *m_patchChooser;
    TSaveDialog *m_outputChooser;
    bool m_written = false;
    // The output path last filled in for the user, replaced when another ROM is chosen.
    QString m_proposedOutput;
    // The output path its chooser last chose, whose replacing it has confirmed.
    QString m_confirmedOutput;
};
