/*
 * Collects the original ROM, the modified ROM and the patch path, and proposes a patch name beside
 * the modified ROM. On Create it checks the fields, the patch name's format and whether an
 * existing file may be replaced, then runs PatchFiles::Diff through RunWork with StageText as the
 * progress caption. The browse handlers go through FileWorkDialog::Choose, and a patch path the
 * chooser returns is remembered so that MayReplace does not ask a second time. After a write,
 * Summary builds the message from the DiffReport and Execute reports m_written.
 */
#include "ui/CreatePatchDialog.h"

#include "platform/Messages.h"
#include "platform/ShownPath.h"
#include "platform/WholeFile.h"
#include "rom/PatchFormat.h"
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

// In the order of PatchFormat: the filter chosen names the patch's format.
const QString kPatchFilter = QStringLiteral("IPS patch (*.ips)|*.ips|BPS patch, checks the ROM (*.bps)|*.bps");

// Ips gives 1 and every other format 2, matching the two entries of kPatchFilter in order.
int FilterOf(PatchFormat format)
{
    return format == PatchFormat::Ips ? 1 : 2;
}

// Comparing and Applying share one caption; Writing breaks out so that the text after the switch
// serves it, and any other value as well.
QString StageText(WorkProgress::Stage stage)
{
    switch (stage) {
    case WorkProgress::Stage::Reading:
        return QStringLiteral("Reading the ROMs...");
    case WorkProgress::Stage::Indexing:
        return QStringLiteral("Sorting the original ROM, so that the patch can copy from anywhere in it...");
    case WorkProgress::Stage::Comparing:
    case WorkProgress::Stage::Applying:
        return QStringLiteral("Comparing the ROMs...");
    case WorkProgress::Stage::Writing:
        break;
    }
    return QStringLiteral("Writing the patch...");
}

} // namespace

// The fixed-size constraint keeps the dialog at its layout's size. Create's clicks run
// CreateClick, which calls accept only after a patch is written.
CreatePatchDialog::CreatePatchDialog(QWidget *Owner) : FileWorkDialog(Owner)
{
    setupUi(this);
    setFont(FormFont());
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    ButtonBox->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Create"));
    m_originalChooser = OpenChooser(QStringLiteral("Original ROM"), kRomFilter);
    m_modifiedChooser = OpenChooser(QStringLiteral("Modified ROM"), kRomFilter);
    m_patchChooser = SaveChooser(QStringLiteral("Save patch as"), kPatchFilter);
    // The save chooser's default extension starts as IPS's.
    m_patchChooser->DefaultExt = PatchExtension(PatchFormat::Ips);

    connect(OriginalRomBrowseButton, &QPushButton::clicked, this,
            TApplication::Guarded(this, &CreatePatchDialog::BrowseOriginalClick, OriginalRomBrowseButton));
    connect(ModifiedRomBrowseButton, &QPushButton::clicked, this,
            TApplication::Guarded(this, &CreatePatchDialog::BrowseModifiedClick, ModifiedRomBrowseButton));
    connect(PatchBrowseButton, &QPushButton::clicked, this,
            TApplication::Guarded(this, &CreatePatchDialog::BrowsePatchClick, PatchBrowseButton));
    QPushButton *create = ButtonBox->button(QDialogButtonBox::Ok);
    connect(create, &QPushButton::clicked, this, TApplication::Guarded(this, &CreatePatchDialog::CreateClick, create));
    connect(ButtonBox, &QDialogButtonBox::rejected, this, &CreatePatchDialog::reject);
    // A modified ROM typed in gets its proposal too, once the user leaves the field.
    connect(ModifiedRomEdit, &QLineEdit::editingFinished, this, &CreatePatchDialog::ProposePatch);
}

// m_written is cleared on every opening, so a patch written in an earlier opening does not count
// for this one.
bool CreatePatchDialog::Execute()
{
    m_written = false;
    FocusFirstEmpty({OriginalRomEdit, ModifiedRomEdit, PatchPathEdit}, ButtonBox->button(QDialogButtonBox::Ok));
    exec();
    return m_written;
}

void CreatePatchDialog::BrowseOriginalClick(QObject *)
{
    Choose(*m_originalChooser, OriginalRomEdit);
}

void CreatePatchDialog::BrowseModifiedClick(QObject *)
{
    // A proposal is made only when the chooser was not cancelled.
    if (Choose(*m_modifiedChooser, ModifiedRomEdit))
        ProposePatch();
}

void CreatePatchDialog::ProposePatch()
{
    // A patch name the user typed stays; one proposed for the last ROM follows the new
    // one: the hack's name, in the format chosen so far.
    if (PathIn(ModifiedRomEdit).isEmpty())
        return;
    // The patch field is replaced only when it is empty or still holds the last proposal. The
    // format comes from the current patch name, or IPS when that names none. Example: with the
    // field empty, "C:/hacks/race.v2.bin" gives "C:/hacks/race.v2.ips", since completeBaseName
    // drops only the last suffix.
    if (PatchPathEdit->text().isEmpty() || PatchPathEdit->text() == m_proposedPatch) {
        const QFileInfo modified(PathIn(ModifiedRomEdit));
        const PatchFormat format = PatchFormatOfName(PathIn(PatchPathEdit)).value_or(PatchFormat::Ips);
        SetPath(PatchPathEdit,
                modified.dir().filePath(modified.completeBaseName() + QLatin1Char('.') + PatchExtension(format)));
        // Remembered so that a later call can tell this name from one the user typed.
        m_proposedPatch = PatchPathEdit->text();
    }
}

// The proposal here is always .ips beside the modified ROM; the chooser opens on the field's own
// path whenever one is typed.
void CreatePatchDialog::BrowsePatchClick(QObject *)
{
    QString proposal;
    if (!PathIn(ModifiedRomEdit).isEmpty()) {
        const QFileInfo modified(PathIn(ModifiedRomEdit));
        proposal = modified.dir().filePath(modified.completeBaseName() + QStringLiteral(".ips"));
    }
    const QString patch = PathIn(PatchPathEdit).isEmpty() ? proposal : PathIn(PatchPathEdit);
    // The filter is preselected from the name the chooser opens on, so its filter agrees with that
    // name's extension; an unknown name selects IPS.
    m_patchChooser->FilterIndex = FilterOf(PatchFormatOfName(patch).value_or(PatchFormat::Ips));
    if (!Choose(*m_patchChooser, PatchPathEdit, proposal))
        return;
    // The chooser has asked before replacing the file it chose.
    m_confirmedPatch = PathIn(PatchPathEdit);
}

void CreatePatchDialog::CreateClick(QObject *)
{
    // The fields are checked in order, and the first empty one stops Create with its own message
    // and the focus.
    if (!Filled(OriginalRomEdit, QStringLiteral("Choose the original ROM the patch starts from."))
        || !Filled(ModifiedRomEdit, QStringLiteral("Choose the modified ROM the patch leads to."))
        || !Filled(PatchPathEdit, QStringLiteral("Choose the patch file to write (.ips or .bps).")))
        return;
    const QString original = PathIn(OriginalRomEdit);
    const QString modified = PathIn(ModifiedRomEdit);
    const QString patch = PathIn(PatchPathEdit);
    // Both calls throw for a patch name they refuse; the message is shown and the focus returns to
    // the patch field before any ROM is read.
    try {
        RequireNameAsShown(patch);
        PatchFiles::FormatOf(patch);
    } catch (const std::exception &error) {
        ShowErrorBox(QString::fromStdString(error.what()));
        PatchPathEdit->setFocus();
        return;
    }
    // The ROMs are passed as inputs, so a patch path naming one of them is not asked about here
    // and is left to Diff to refuse.
    if (!MayReplace(patch, m_confirmedPatch, {original, modified}))
        return;
    PatchFiles::DiffReport made;
    // False on Cancel or on an error RunWork has already shown, leaving the dialog open with
    // m_written still false.
    if (!RunWork(StageText, [&](const WorkProgress &progress) {
            made = PatchFiles::Diff(original, modified, patch, BpsMethod::Chosen, progress);
        }))
        return;
    m_written = true;
    ShowMessage(Summary(made, patch));
    accept();
}

QString CreatePatchDialog::Summary(const PatchFiles::DiffReport &made, const QString &patch)
{
    // The format is read from the name again, as Diff chose it.
    const PatchFormat format = PatchFiles::FormatOf(patch);
    QStringList lines;
    lines << QStringLiteral("Patch saved as \"%1\": %2, %3 bytes.")
                 .arg(ShownPath(patch), format == PatchFormat::Ips ? QStringLiteral("IPS") : QStringLiteral("BPS"))
                 .arg(made.patchSize);
    // Three cases: nothing differs, the sizes match, or the sizes differ and the count of
    // differing bytes includes bytes shifted by insertions or removals.
    if (made.differing == 0)
        lines << QStringLiteral("The two ROMs hold the same %1 bytes of the game: the patch changes nothing.")
                     .arg(made.modifiedSize);
    else if (made.originalSize == made.modifiedSize)
        lines << QStringLiteral("The ROMs differ in %1 of their %2 bytes.").arg(made.differing).arg(made.modifiedSize);
    else
        lines << QStringLiteral("The modified ROM has %1 bytes, the original %2. Compared place by place, %3 "
                                "bytes differ: bytes moved by an insertion or a removal count among them.")
                     .arg(QString::number(made.modifiedSize), QString::number(made.originalSize),
                          QString::number(made.differing));
    // Adds one paragraph for each ROM whose layout is Smd or ByteSwapped; other layouts add
    // nothing.
    for (const auto &[which, layout] :
         {std::pair{QStringLiteral("original"), made.original}, std::pair{QStringLiteral("modified"), made.modified}})
        if (layout == RomLayout::Smd || layout == RomLayout::ByteSwapped)
            lines << QStringLiteral("The %1 ROM is %2: it was compared in the game's own byte order, so the patch "
                                    "is for the raw ROM.")
                         .arg(which, RomLayouts::Name(layout));
    return lines.join(QStringLiteral("\n\n"));
}
