#pragma once

#include "rom/PatchFiles.h"
#include "ui/FileWorkDialog.h"

#include "ui_CreatePatchDialog.h"

class TSaveDialog;

// "Create patch...": the patch that turns one ROM into another, as kvz-color diff
// writes it: the original ROM, the modified ROM (any layouts, compared in the game's
// own byte order) and the patch file, IPS or BPS by its name, which the save
// dialog's filter gives. Neither ROM is ever written. The fields keep their values
// from one opening to the next in a run.
class CreatePatchDialog : public FileWorkDialog, public Ui::CreatePatchDialog
{
    Q_OBJECT
public:
    explicit CreatePatchDialog(QWidget *Owner = nullptr);

    // Runs the dialog modally. True when a patch was written.
    bool Execute();

    void BrowseOriginalClick(QObject *sender);
    void BrowseModifiedClick(QObject *sender);
    void BrowsePatchClick(QObject *sender);
    void CreateClick(QObject *sender);

private:
    // Fills in the patch beside the modified ROM, under its name, unless one was typed.
    void ProposePatch();
    // What the message after writing says: the patch's format and size, how many of
    // the game's bytes differ, and the layouts of the ROMs that are not raw.
    static QString Summary(const PatchFiles::DiffReport &made, const QString &patch);

    TSaveDialog *m_originalChooser;
    TSaveDialog *m_modifiedChooser;
    TSaveDialog *m_patchChooser;
    bool m_written = false;
    // The patch path last filled in for the user, replaced when another modified ROM is chosen.
    QString m_proposedPatch;
    // The patch path the patch chooser last chose, whose replacing it has confirmed.
    QString m_confirmedPatch;
};
