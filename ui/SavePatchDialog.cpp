/*
 * Builds a palette patch from a chosen palette slot, the original ROM and a patch path, then
 * writes it. Execute stores the colours and checksum flag, refreshes proposed paths, runs the
 * dialog and returns m_written, which only SaveClick sets and only after a write. m_proposedRom
 * and m_proposedPatch let a field follow new proposals while it still holds what was last filled
 * in, so typed paths are kept. SaveClick may ask up to three Yes/No questions before writing; any
 * exception is shown and the dialog stays open.
 */
#include "ui/SavePatchDialog.h"

#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/ShownPath.h"
#include "platform/WholeFile.h"
#include "rom/PalettePatch.h"
#include "rom/PatchFiles.h"
#include "rom/PatchFormat.h"
#include "widgets/FileDialogs.h"
#include "widgets/Fonts.h"
#include "widgets/MessageBoxes.h"
#include "widgets/ScreenRoom.h"
#include "widgets/TApplication.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace {

// The save dialog's filters, in the order offered, and the extension each gives.
struct PatchFilter
{
    // Both the filter shown in the save dialog and the string its selection is compared with.
    const char *text;
    PatchFormat format;
};
// The order offered; IPS comes first and is the fallback wherever no format can be read from a
// name.
constexpr PatchFilter kPatchFilters[] = {
    {"IPS patch (*.ips)", PatchFormat::Ips},
    {"BPS patch, checks the ROM (*.bps)", PatchFormat::Bps},
};

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

// Slots are added in AllSlots order, so a combo index is also an AllSlots index for SelectedSlot.
SavePatchDialog::SavePatchDialog(QWidget *Owner) : QDialog(Owner)
{
    setupUi(this);
    setFont(FormFont());
    // A title bar with a close button and no other window buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    for (const RomSlot &slot : AllSlots())
        SlotCombo->addItem(slot.MenuName());
    SlotCombo->setMaxVisibleItems(16);
    // The dialog keeps its layout's size and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Each button runs its handler through Guarded, with the button as sender.
    connect(RomBrowseButton, &QPushButton::clicked, this,
            TApplication::Guarded(this, &SavePatchDialog::BrowseRomClick, RomBrowseButton));
    connect(PatchBrowseButton, &QPushButton::clicked, this,
            TApplication::Guarded(this, &SavePatchDialog::BrowsePatchClick, PatchBrowseButton));
    QPushButton *save = ButtonBox->button(QDialogButtonBox::Save);
    // Save is connected to the button itself, not to accepted, so the dialog closes only when
    // SaveClick calls accept.
    connect(save, &QPushButton::clicked, this, TApplication::Guarded(this, &SavePatchDialog::SaveClick, save));
    connect(ButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// m_written is reset each run, so the result says only what this opening did.
bool SavePatchDialog::Execute(const std::array<TColor, 3> &colors, const QString &romProposal, bool fixChecksum)
{
    m_colors = colors;
    m_fixChecksum = fixChecksum;
    m_written = false;
    // A ROM the user chose or typed stays; one proposed before follows the colours.
    const QString rom = QFileInfo(romProposal).isAbsolute() ? Native(romProposal) : QString();
    if (!rom.isEmpty() && (RomPathEdit->text().isEmpty() || RomPathEdit->text() == m_proposedRom)) {
        m_proposedRom = rom;
        RomPathEdit->setText(rom);
    }
    // A patch path is proposed only with a ROM path present, and only over an empty field or the
    // last proposal. It keeps the format the current name shows: after "game.bps", a ROM
    // "other.bin" gives "other.bps".
    if (!RomPathEdit->text().isEmpty()
        && (PatchPathEdit->text().isEmpty() || PatchPathEdit->text() == m_proposedPatch)) {
        const std::optional<PatchFormat> format = PatchFormatOfName(PatchPathEdit->text());
        m_proposedPatch = ProposedPatchPath(RomPathEdit->text(), PatchExtension(format.value_or(PatchFormat::Ips)));
        PatchPathEdit->setText(m_proposedPatch);
    }
    SlotCombo->setFocus();
    // The result of exec is not used: m_written tells whether anything was written.
    exec();
    return m_written;
}

RomSlot SavePatchDialog::SelectedSlot() const
{
    // An empty combo gives index -1, clamped to the first slot.
    return AllSlots().at(static_cast<std::size_t>(std::max(SlotCombo->currentIndex(), 0)));
}

// completeBaseName drops only the last suffix: "dir/a.v1.bin" with "ips" gives "dir/a.v1.ips".
QString SavePatchDialog::ProposedPatchPath(const QString &romPath, const QString &extension)
{
    const QFileInfo rom(romPath);
    return Native(rom.dir().filePath(rom.completeBaseName() + QLatin1Char('.') + extension));
}

void SavePatchDialog::BrowseRomClick(QObject *)
{
    QFileDialog dialog(this, tr("Original ROM"));
    SetUpFileDialog(dialog, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
    // The same ROM extensions as the main window's chooser, in Qt's filter format.
    dialog.setNameFilters({QStringLiteral("ROM images (*.bin *.gen *.md *.smd)"), QStringLiteral("All files (*)")});
    const QFileInfo current(QDir::fromNativeSeparators(RomPathEdit->text()));
    // The chooser opens on the file already in the field, if any.
    if (!RomPathEdit->text().isEmpty()) {
        dialog.setDirectory(current.absolutePath());
        dialog.selectFile(current.fileName());
    }
    ::FitToScreen(&dialog, this);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString rom = dialog.selectedFiles().constFirst();
    RomPathEdit->setText(Native(rom));
    // A patch name the user typed stays; one proposed for the last ROM follows the new one.
    if (PatchPathEdit->text().isEmpty() || PatchPathEdit->text() == m_proposedPatch) {
        const std::optional<PatchFormat> format = PatchFormatOfName(PatchPathEdit->text());
        m_proposedPatch = ProposedPatchPath(rom, PatchExtension(format.value_or(PatchFormat::Ips)));
        PatchPathEdit->setText(m_proposedPatch);
    }
}

void SavePatchDialog::BrowsePatchClick(QObject *)
{
    QFileDialog dialog(this, tr("Save patch as"));
    SetUpFileDialog(dialog, QFileDialog::AcceptSave, QFileDialog::AnyFile);
    QStringList filters;
    for (const PatchFilter &filter : kPatchFilters)
        filters << QLatin1String(filter.text);
    dialog.setNameFilters(filters);

    QString proposed = QDir::fromNativeSeparators(PatchPathEdit->text());
    // An empty patch field is proposed from the ROM path, as IPS.
    if (proposed.isEmpty() && !RomPathEdit->text().isEmpty())
        proposed = ProposedPatchPath(QDir::fromNativeSeparators(RomPathEdit->text()), PatchExtension(PatchFormat::Ips));
    // The proposed name's format picks both the filter shown first and the suffix added to a bare
    // name.
    const PatchFormat proposedFormat = PatchFormatOfName(proposed).value_or(PatchFormat::Ips);
    auto filterOf = [](PatchFormat format) {
        for (const PatchFilter &filter : kPatchFilters)
            if (filter.format == format)
                return QString::fromLatin1(filter.text);
        return QString();
    };
    dialog.selectNameFilter(filterOf(proposedFormat));
    dialog.setDefaultSuffix(PatchExtension(proposedFormat));
    // The filter chosen names the format: Qt renames the proposed file to match, and
    // a name typed without an extension gets the filter's.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &selected) {
        for (const PatchFilter &filter : kPatchFilters)
            if (selected == QLatin1String(filter.text))
                dialog.setDefaultSuffix(PatchExtension(filter.format));
    });
    if (!proposed.isEmpty()) {
        const QFileInfo file(proposed);
        dialog.setDirectory(file.absolutePath());
        dialog.selectFile(file.fileName());
    }
    ::FitToScreen(&dialog, this);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString chosen = dialog.selectedFiles().constFirst();
    // The save dialog has asked before replacing the file it chose, not one renamed after.
    m_confirmedPatch = chosen;
    // An extension is added only to a name with no patch extension, taken from the filter that was
    // selected.
    if (!PatchFormatOfName(chosen)) {
        for (const PatchFilter &filter : kPatchFilters)
            if (dialog.selectedNameFilter() == QLatin1String(filter.text))
                chosen += QLatin1Char('.') + PatchExtension(filter.format);
    }
    PatchPathEdit->setText(Native(chosen));
}

void SavePatchDialog::SaveClick(QObject *)
{
    // Surrounding spaces are trimmed before the paths are checked and used.
    const QString rom = QDir::fromNativeSeparators(RomPathEdit->text().trimmed());
    const QString patch = QDir::fromNativeSeparators(PatchPathEdit->text().trimmed());
    if (rom.isEmpty()) {
        ShowErrorBox(QStringLiteral("Choose the original ROM the patch is made against."));
        RomPathEdit->setFocus();
        return;
    }
    if (patch.isEmpty()) {
        ShowErrorBox(QStringLiteral("Choose the patch file to write (.ips or .bps)."));
        PatchPathEdit->setFocus();
        return;
    }
    const RomSlot slot = SelectedSlot();
    const QString shownRom = ShownPath(rom);
    const QString shownPatch = ShownPath(patch);
    PalettePatch made;
    try {
        // Inside the try, so whatever this throws ends in the error box.
        RequireNameAsShown(patch);
        // The patch format comes from the patch file's name.
        made = ReadAndMakePalettePatch(rom, patch, PatchFiles::FormatOf(patch), slot, m_colors, m_fixChecksum);
        // Most likely the ROM patched in place, not the original the patch is for.
        if (made.alreadyHeld && !Confirm(AlreadyHeldQuestion(shownRom, slot, PatchFiles::FormatOf(patch))))
            return;
        // An extended palette past the end of the ROM: most likely not the modified ROM it belongs to.
        if (made.Lengthens()
            && !Confirm(QStringLiteral("%1 lies past the end of \"%2\", which holds %3 bytes: the patch lengthens "
                                       "the ROM to %4 bytes, the gap filled with zero bytes.\n\nSave it all the same?")
                            .arg(slot.MenuName(), shownRom, QString::number(made.gameSizeBefore),
                                 QString::number(made.gameSizeAfter))))
            return;
        // Browse... has asked already about the file it chose; a name typed or proposed has not.
        if (QFileInfo::exists(patch) && patch != m_confirmedPatch
            && !Confirm(QStringLiteral("\"%1\" already exists.\n\nDo you want to replace it?").arg(shownPatch)))
            return;
        // Reached only after every question was answered Yes; a No returns with the dialog open
        // and m_written false.
        WriteWholeFile(patch, made.bytes);
    } catch (const std::exception &error) {
        // The message names the file and the system's reason; the dialog stays open to retry.
        ShowErrorBox(QString::fromStdString(error.what()));
        return;
    }
    // Set only once the file is written, which Execute then returns.
    m_written = true;
    const QString saved = QStringLiteral("%1 saved as patch %2").arg(slot.MenuName(), shownPatch)
        + SavedPatchNotes(made, shownRom);
    // A ROM of no known layout may not be the game at all: that is worth a warning.
    if (made.layout == RomLayout::Unknown)
        ShowWarningBox(saved);
    else
        ShowMessage(saved);
    accept();
}

// Unknown and the two reordered layouts exclude each other, so at most one note is made. Example:
// an SMD ROM gives "\n\n" and then the layout paragraph.
QString SavePatchDialog::SavedPatchNotes(const PalettePatch &made, const QString &shownRom)
{
    QStringList notes;
    if (made.layout == RomLayout::Unknown)
        notes << RomLayouts::UnknownLayoutWarning(shownRom) + QLatin1Char('.');
    // The command stands on a line of its own, where it is never broken at its hyphen.
    if (made.layout == RomLayout::Smd || made.layout == RomLayout::ByteSwapped)
        notes << QStringLiteral("The ROM is %1. The patch is in the game's own byte order, as patches are shared "
                                "for the raw ROM: it applies to the raw ROM, and to SMD interleaved and "
                                "byte-swapped ROMs too with the command\n"
                                "kvz-color apply ROM PATCH OUT")
                     .arg(RomLayouts::Name(made.layout));
    // Each note is led by a blank line, and none gives an empty string.
    return notes.isEmpty() ? QString() : QStringLiteral("\n\n") + notes.join(QStringLiteral("\n\n"));
}

// IPS gets one question and every other format the second one.
QString SavePatchDialog::AlreadyHeldQuestion(const QString &shownRom, const RomSlot &slot, PatchFormat format)
{
    const QString held = QStringLiteral("\"%1\" already holds these colours in %2").arg(shownRom, slot.MenuName());
    if (format == PatchFormat::Ips)
        return held
            + QStringLiteral(". An IPS patch made from it writes them all the same, so it gives them to any "
                             "ROM it is applied to.\n\nSave it?");
    return held
        + QStringLiteral(": a BPS patch made from it changes nothing, and it refuses every other ROM. Make "
                         "it against the original ROM to share it.\n\nSave it all the same?");
}

// Plain text, so quotes and angle brackets in paths show as typed; No is the default, so Enter
// never confirms.
bool SavePatchDialog::Confirm(const QString &question)
{
    QMessageBox box(QMessageBox::Warning, TApplication::Title(), question, QMessageBox::Yes | QMessageBox::No, this);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
