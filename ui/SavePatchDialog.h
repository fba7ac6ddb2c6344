#pragma once

#include "platform/TColor.h"
#include "rom/PalettePatch.h"
#include "rom/RomSlot.h"

#include "ui_SavePatchDialog.h"

#include <QDialog>

#include <array>

// "Save colours as patch...": writes the current colours into a palette of a ROM as
// an IPS or BPS patch file instead of into the ROM itself. The user picks the
// palette, the original ROM (only ever read) and the patch file; the fields keep
// their values from one opening to the next in a run.
class SavePatchDialog : public QDialog, public Ui::SavePatchDialog
{
    Q_OBJECT
public:
    explicit SavePatchDialog(QWidget *Owner = nullptr);

    // Runs the dialog modally for colours. romProposal fills the ROM field while it is
    // still empty. True when a patch was written.
    bool Execute(const std::array<TColor, 3> &colors, const QString &romProposal, bool fixChecksum);

    // The palette chosen in SlotCombo: the eight of the patch menu, then the 24 extended ones.
    RomSlot SelectedSlot() const;

    void BrowseRomClick(QObject *sender);   // Browse... beside the ROM
    void BrowsePatchClick(QObject *sender); // Browse... beside the patch file
    void SaveClick(QObject *sender);

private:
    // The patch file proposed for a ROM: its name with the extension of the format.
    static QString ProposedPatchPath(const QString &romPath, const QString &extension);
    // What the success message adds: the ROM's layout when it is not raw. Empty, or
    // paragraphs each led by a blank line.
    static QString SavedPatchNotes(const PalettePatch &made, const QString &shownRom);
    // Asked before writing a patch made from a ROM that holds the colours already.
    static QString AlreadyHeldQuestion(const QString &shownRom, const RomSlot &slot, PatchFormat format);
    // A warning with Yes and No, No the default; true for Yes.
    bool Confirm(const QString &question);

    std::array<TColor, 3> m_colors{};
    bool m_fixChecksum = false;
    bool m_written = false;
    // The ROM path last filled in for the user, replaced by the next proposal.
    QString m_proposedRom;
    // The patch path last filled in for the user, replaced when another ROM is chosen.
    QString m_proposedPatch;
    // The patch path Browse... last chose, whose replacing its dialog has confirmed.
    QString m_confirmedPatch;
};
