/*
 * Drives the patch dialog: three path fields, filled by typing or through their choosers, and an
 * Apply step that checks them and runs PatchFiles::Apply as background work. Execute fills in what
 * it is given, runs the dialog modally and reports m_written, which ApplyClick sets only after the
 * work returns successfully, just before accepting. SetRom keeps the output field in step with the
 * ROM through m_proposedOutput, so a proposal follows a new ROM while a name the user typed stays.
 * BrowseOutputClick records in m_confirmedOutput the path its chooser chose, and ApplyClick passes
 * that to MayReplace along with the ROM and the patch.
 */
#include "ui/ApplyPatchDialog.h"

#include "platform/Messages.h"
#include "platform/ShownPath.h"
#include "platform/WholeFile.h"
#include "ui/RomFilter.h"
#include "widgets/Fonts.h"
#include "widgets/MessageBoxes.h"
#include "widgets/TApplication.h"
#include "widgets/TSaveDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The same shape of filter string as kRomFilter, given to the same kind of chooser: a label and
// its patterns, separated by '|', with the patterns themselves separated by ';'.
const QString kPatchFilter = QStringLiteral("Patches (*.ips *.bps)|*.ips;*.bps|All files (*)|*.*");

// Indexing, Comparing and Applying share one text. Writing breaks out of the switch, so its text
// is the return after it, which also answers any stage the switch does not list.
QString StageText(WorkProgress::Stage stage)
{
    switch (stage) {
    case WorkProgress::Stage::Reading:
        return QStringLiteral("Reading the ROM and the patch...");
    case WorkProgress::Stage::Indexing:
    case WorkProgress::Stage::Comparing:
    case WorkProgress::Stage::Applying:
        return QStringLiteral("Applying the patch...");
    case WorkProgress::Stage::Writing:
        break;
    }
    return QStringLiteral("Writing the patched ROM...");
}

} // namespace

// SetFixedSize keeps the dialog at its layout's size. Each browse button and Apply go through
// TApplication::Guarded with the button as sender, while Cancel goes straight to reject.
ApplyPatchDialog::ApplyPatchDialog(QWidget *Owner) : FileWorkDialog(Owner)
{
    setupUi(this);
    setFont(FormFont());
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    ButtonBox->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Apply"));
    m_romChooser = OpenChooser(QStringLiteral("ROM to patch"), kRomFilter);
    m_patchChooser = OpenChooser(QStringLiteral("Patch to apply"), kPatchFilter);
    m_outputChooser = SaveChooser(QStringLiteral("Save patched ROM as"), kRomFilter);

    connect(RomBrowseButton, &QPushButton::clicked, this,
            TApplication::Guarded(this, &ApplyPatchDialog::BrowseRomClick, RomBrowseButton));
    connect(PatchBrowseButton, &QPushButton::clicked, this,
            TApplication::Guarded(this, &ApplyPatchDialog::BrowsePatchClick, PatchBrowseButton));
    connect(OutputBrowseButton, &QPushButton::clicked, this,
            TApplication::Guarded(this, &ApplyPatchDialog::BrowseOutputClick, OutputBrowseButton));
    QPushButton *apply = ButtonBox->button(QDialogButtonBox::Ok);
    connect(apply, &QPushButton::clicked, this, TApplication::Guarded(this, &ApplyPatchDialog::ApplyClick, apply));
    connect(ButtonBox, &QDialogButtonBox::rejected, this, &ApplyPatchDialog::reject);
    // A ROM typed in gets its proposal too, once the user leaves the field.
    connect(RomPathEdit, &QLineEdit::editingFinished, this, [this] {
        if (!PathIn(RomPathEdit).isEmpty())
            SetRom(PathIn(RomPathEdit));
    });
}

bool ApplyPatchDialog::Execute(const QString &rom, const QString &patch)
{
    // Reset on every opening so that a success from an earlier opening is not reported again;
    // exec() blocks until ApplyClick accepts or the dialog is rejected.
    m_written = false;
    // An empty argument leaves the field as it was, so paths from an earlier opening stay.
    if (!rom.isEmpty())
        SetRom(rom);
    if (!patch.isEmpty())
        SetPath(PatchPathEdit, patch);
    FocusFirstEmpty({RomPathEdit, PatchPathEdit, OutputPathEdit}, ButtonBox->button(QDialogButtonBox::Ok));
    exec();
    return m_written;
}

// For "/g/game.bin" the result is "/g/game-patched.bin". completeBaseName keeps everything before
// the last dot, so "a.b.smd" becomes "a.b-patched.smd", and a name without a suffix gets no dot:
// "/g/rom" becomes "/g/rom-patched".
QString ApplyPatchDialog::ProposedOutput(const QString &rom)
{
    const QFileInfo file(rom);
    const QString suffix = file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix();
    return file.dir().filePath(file.completeBaseName() + QStringLiteral("-patched") + suffix);
}

void ApplyPatchDialog::SetRom(const QString &rom)
{
    SetPath(RomPathEdit, rom);
    // A name the user typed stays; one proposed for the last ROM follows the new one.
    if (OutputPathEdit->text().isEmpty() || OutputPathEdit->text() == m_proposedOutput) {
        SetPath(OutputPathEdit, ProposedOutput(rom));
        // Stores the text as the field holds it after SetPath, because that is what the next
        // comparison reads back.
        m_proposedOutput = OutputPathEdit->text();
    }
}

void ApplyPatchDialog::BrowseRomClick(QObject *)
{
    // Only a path that was actually chosen goes through SetRom, so cancelling the chooser leaves
    // the proposal alone.
    if (Choose(*m_romChooser, RomPathEdit))
        SetRom(PathIn(RomPathEdit));
}

void ApplyPatchDialog::BrowsePatchClick(QObject *)
{
    Choose(*m_patchChooser, PatchPathEdit);
}

void ApplyPatchDialog::BrowseOutputClick(QObject *)
{
    // A name typed without an extension gets the ROM's.
    m_outputChooser->DefaultExt = QFileInfo(PathIn(RomPathEdit)).suffix();
    // The chooser is offered a fresh proposal for the current ROM rather than the field's text;
    // with no ROM yet it is offered nothing.
    const QString proposal = PathIn(RomPathEdit).isEmpty() ? QString() : ProposedOutput(PathIn(RomPathEdit));
    // On cancel, m_confirmedOutput keeps its earlier value.
    if (!Choose(*m_outputChooser, OutputPathEdit, proposal))
        return;
    // The chooser has asked before replacing the file it chose.
    m_confirmedOutput = PathIn(OutputPathEdit);
}

void ApplyPatchDialog::ApplyClick(QObject *)
{
    // The fields are checked in order, and the first empty one ends the click.
    if (!Filled(RomPathEdit, QStringLiteral("Choose the ROM to apply the patch to."))
        || !Filled(PatchPathEdit, QStringLiteral("Choose the patch to apply (.ips or .bps)."))
        || !Filled(OutputPathEdit, QStringLiteral("Choose the file to write the patched ROM to.")))
        return;
    const QString rom = PathIn(RomPathEdit);
    const QString patch = PathIn(PatchPathEdit);
    const QString output = PathIn(OutputPathEdit);
    try {
        // A name that fails this check has its message shown, and focus goes back to the output
        // field so that it can be corrected.
        RequireNameAsShown(output);
    } catch (const std::exception &error) {
        ShowErrorBox(QString::fromStdString(error.what()));
        OutputPathEdit->setFocus();
        return;
    }
    if (!MayReplace(output, m_confirmedOutput, {rom, patch}))
        return;
    PatchFiles::ApplyReport made;
    // When RunWork reports failure or cancellation, the dialog stays open and m_written stays
    // false.
    if (!RunWork(StageText,
                 [&](const WorkProgress &progress) { made = PatchFiles::Apply(rom, patch, output, progress); }))
        return;
    m_written = true;
    ShowMessage(Summary(made, output));
    accept();
}

// For example, with changed 0 it says that the file is a copy; with equal game sizes it gives the
// count; with game sizes of 1048576 and 1049600 it gives both sizes and a count that includes the
// shifted bytes. Paragraphs are separated by one blank line.
QString ApplyPatchDialog::Summary(const PatchFiles::ApplyReport &made, const QString &output)
{
    QStringList lines;
    lines << QStringLiteral("Patched ROM saved as \"%1\": %2 bytes.").arg(ShownPath(output)).arg(made.resultSize);
    if (made.changed == 0)
        lines << QStringLiteral("The patch changed none of the game's bytes: the file is a copy of the ROM.");
    else if (made.gameSizeBefore == made.gameSizeAfter)
        lines << QStringLiteral("The patch changed %1 bytes of the game.").arg(made.changed);
    else
        lines << QStringLiteral("The patch took the game from %1 to %2 bytes. Compared place by place, %3 bytes "
                                "differ: bytes moved by an insertion or a removal count among them.")
                     .arg(QString::number(made.gameSizeBefore), QString::number(made.gameSizeAfter),
                          QString::number(made.changed));
    if (made.layout == RomLayout::Smd || made.layout == RomLayout::ByteSwapped)
        lines << QStringLiteral("The ROM is %1: the patch went to the game's bytes, and the patched ROM is %1 too.")
                     .arg(RomLayouts::Name(made.layout));
    return lines.join(QStringLiteral("\n\n"));
}
