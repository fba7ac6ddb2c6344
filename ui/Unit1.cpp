/*
 * The main window: it builds its dialogs and menus, connects each control to a one-line handler
 * that calls Editor, and draws what Editor reports through ShowView. The Editor is made after
 * CreateDialogs because it keeps ColorDialog1. The patch dialogs are made on first use and then
 * kept. m_romLoadedFrom sets where the ROM chooser opens, and m_coloursLoadedFrom is the ROM
 * proposed to the save-patch dialog. Dropped files go to the apply-patch dialog or to
 * RomPalettesDialog. Handlers run through TApplication's Guard or Guarded, so an exception ends in
 * an error box.
 */
#include "ui/Unit1.h"

#include "Version.h"
#include "model/PaletteText.h"
#include "model/PictureExport.h"
#include "rom/PatchCommands.h"
#include "rom/PatchFormat.h"
#include "ui/AboutText.h"
#include "ui/ApplyPatchDialog.h"
#include "ui/CandidatePreview.h"
#include "ui/ConsoleColorsDialog.h"
#include "ui/CreatePatchDialog.h"
#include "ui/LevelsSign.h"
#include "ui/RomFilter.h"
#include "ui/RomPalettesDialog.h"
#include "ui/SavePatchDialog.h"
#include "ui/Unit2.h"
#include "widgets/BitmapImage.h"
#include "widgets/Fonts.h"
#include "widgets/MenuBarKeys.h"
#include "widgets/MessageBoxes.h"
#include "widgets/TApplication.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

TForm1 *Form1 = nullptr;

namespace {

// A file counts as a patch when its name gives a patch format.
bool IsPatch(const QString &path)
{
    return PatchFormatOfName(path).has_value();
}

// The files of a drop the window takes: one file, or a ROM and a patch; none otherwise.
QStringList DroppedFiles(const QMimeData *data)
{
    // A drop with no data or no URLs is refused.
    if (!data || !data->hasUrls())
        return {};
    QStringList paths;
    for (const QUrl &url : data->urls()) {
        // One URL that is not a local regular file refuses the whole drop.
        if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isFile())
            return {};
        paths << url.toLocalFile();
    }
    // One file, or exactly one ROM and one patch: a ROM with an IPS is taken, while two ROMs, two
    // patches or three files are refused.
    if (paths.size() == 1 || (paths.size() == 2 && IsPatch(paths[0]) != IsPatch(paths[1])))
        return paths;
    return {};
}

} // namespace

// The order matters: the dialogs exist before the Editor is given ColorDialog1.
TForm1::TForm1(QWidget *Owner, RandomGenerator *random, Clock clock) : QMainWindow(Owner)
{
    setupUi(this);
    setWindowTitle(TApplication::Title() + QStringLiteral(" v") + QLatin1String(KvzVersion));
    m_caption = windowTitle();
    setFont(FormFont());
    EnableMenuBarKeys(MainMenu1);
    setWindowIcon(QIcon(QStringLiteral(":/resources/MAINICON.png")));
    setAcceptDrops(true);
    FixWindowFrame();
    CreateDialogs();
    CreatePopupMenus();
    WireEvents();

    // Without a generator from the caller, the window owns a StandardRandom that lives as long as
    // it does.
    if (!random) {
        m_ownRandom = std::make_unique<StandardRandom>();
        random = m_ownRandom.get();
    }
    m_editor = std::make_unique<Editor>(*this, *ColorDialog1, *random, std::move(clock));

    // The window's creation reports a failed start-up and goes on with what was done.
    TApplication::Guard([this] { FormCreate(this); });
    Button8->setFocus();
}

TForm1::~TForm1() = default;

void TForm1::FixWindowFrame()
{
    // A single fixed frame: minimise and close, no maximise, no resizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // With the fixed-size constraint, the window takes its layout's size and the user cannot
    // resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // The labels take the size of their texts before the window's size is fixed.
    for (QLabel *label : {Label1, Label2, Label3})
        label->adjustSize();
}

void TForm1::CreateDialogs()
{
    ColorDialog1 = new TColorDialog(this);
    ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));

    SavePictureDialog1 = new TSaveDialog(this);
    SavePictureDialog1->setObjectName(QStringLiteral("SavePictureDialog1"));
    SavePictureDialog1->DefaultExt = QStringLiteral("png");
    SavePictureDialog1->FileName = QStringLiteral("KVZpal");
    SavePictureDialog1->Filter = QStringLiteral("Portable Network Graphics (*.png)|*.png");
    SavePictureDialog1->Options = ofOverwritePrompt | ofHideReadOnly | ofEnableSizing;

    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->DefaultExt = QStringLiteral("bin");
    SaveDialog1->FileName = QStringLiteral("Kavazor_(U)_[!].bin");
    SaveDialog1->Filter = QStringLiteral("Kavazor_(U)_[!].bin|Kavazor_(U)_[!].bin|*.bin|*.bin|*.*|*.*");
    SaveDialog1->Options = ofHideReadOnly | ofPathMustExist | ofFileMustExist | ofEnableSizing;

    RomOpenDialog1 = new TSaveDialog(this);
    RomOpenDialog1->setObjectName(QStringLiteral("RomOpenDialog1"));
    RomOpenDialog1->DefaultExt = SaveDialog1->DefaultExt;
    // Shares the extension and options of SaveDialog1, with its own filter, title and button
    // label.
    RomOpenDialog1->Filter = kRomFilter;
    RomOpenDialog1->Options = SaveDialog1->Options;
    RomOpenDialog1->Title = QStringLiteral("Load colours from ROM");
    RomOpenDialog1->AcceptLabel = QStringLiteral("Open");

    // Undo is a window shortcut wired below to the same handler as Button10.
    UndoShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this);
    UndoShortcut->setObjectName(QStringLiteral("UndoShortcut"));
    // Redo takes both Ctrl+Y and Ctrl+Shift+Z.
    Redo1->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
}

void TForm1::CreatePopupMenus()
{
    // Each menu holds two copy actions and becomes the swatch's PopupMenu. Image2 picks colour 1,
    // and its actions copy colour 2 or colour 3 into colour 1.
    auto makeMenu = [this](const char *name, QAction *first, QAction *second, TImage *swatch) {
        auto *menu = new QMenu(this);
        menu->setObjectName(QLatin1String(name));
        menu->addAction(first);
        menu->addAction(second);
        swatch->PopupMenu = menu;
        return menu;
    };
    PopupMenu1 = makeMenu("PopupMenu1", Copyfromcolor21, Copyfromcolor31, Image2);
    PopupMenu2 = makeMenu("PopupMenu2", Copyfromcolor11, Copyfromcolor32, Image3);
    PopupMenu3 = makeMenu("PopupMenu3", Copyfromcolor12, Copyfromcolor22, Image4);
}

void TForm1::WireEvents()
{
    // Each event calls its handler with the control as sender; an exception from a
    // handler ends in the error box, never in Qt's event loop.
    auto onClick = [this](auto *control, void (TForm1::*handler)(QObject *)) {
        auto run = TApplication::Guarded(this, handler, control);
        if constexpr (std::is_base_of_v<QAction, std::remove_pointer_t<decltype(control)>>)
            connect(control, &QAction::triggered, this, run);
        else if constexpr (std::is_base_of_v<QAbstractButton, std::remove_pointer_t<decltype(control)>>)
            connect(control, &QAbstractButton::clicked, this, run);
        else if constexpr (std::is_base_of_v<QShortcut, std::remove_pointer_t<decltype(control)>>)
            connect(control, &QShortcut::activated, this, run);
        else
            connect(control, &TImage::clicked, this, run);
    };
    onClick(Image2, &TForm1::Image2Click);
    onClick(Image3, &TForm1::Image3Click);
    onClick(Image4, &TForm1::Image4Click);
    onClick(Button1, &TForm1::Button1Click);
    onClick(Button2, &TForm1::Button2Click);
    onClick(Button3, &TForm1::Button3Click);
    onClick(Button4, &TForm1::Button4Click);
    onClick(Button5, &TForm1::Button5Click);
    onClick(Button6, &TForm1::Button6Click);
    onClick(Button7, &TForm1::Button7Click);
    onClick(Button8, &TForm1::Button8Click);
    onClick(Button9, &TForm1::Button9Click);
    onClick(Button10, &TForm1::Button10Click);
    // Ctrl+Z and Button10 both undo.
    onClick(UndoShortcut, &TForm1::Button10Click);
    onClick(Copyfromcolor21, &TForm1::Copyfromcolor21Click);
    onClick(Copyfromcolor31, &TForm1::Copyfromcolor31Click);
    onClick(Copyfromcolor11, &TForm1::Copyfromcolor11Click);
    onClick(Copyfromcolor32, &TForm1::Copyfromcolor32Click);
    onClick(Copyfromcolor12, &TForm1::Copyfromcolor12Click);
    onClick(Copyfromcolor22, &TForm1::Copyfromcolor22Click);
    onClick(Blackpalette1, &TForm1::Blackpalette1Click);
    onClick(BluePalette1, &TForm1::BluePalette1Click);
    onClick(RedPalette1, &TForm1::RedPalette1Click);
    onClick(GreenPAlette1, &TForm1::GreenPAlette1Click);
    onClick(Yellowpalete1, &TForm1::Yellowpalete1Click);
    onClick(Opponent1palette1, &TForm1::Opponent1palette1Click);
    onClick(Opponent2palette1, &TForm1::Opponent2palette1Click);
    onClick(Oponent3palette1, &TForm1::Oponent3palette1Click);
    onClick(HackbyQe1, &TForm1::HackbyQe1Click);
    onClick(Savecoloursaspatch1, &TForm1::Savecoloursaspatch1Click);
    onClick(Createpatch1, &TForm1::Createpatch1Click);
    onClick(Applypatch1, &TForm1::Applypatch1Click);
    onClick(SaveImageAs2, &TForm1::SaveImageAs2Click);
    onClick(Help1, &TForm1::Help1Click);
    onClick(About2, &TForm1::About2Click);
    onClick(Consolecolors1, &TForm1::Consolecolors1Click);
    onClick(Showcolorsasontheconsole1, &TForm1::Showcolorsasontheconsole1Click);
    onClick(LoadcoloursfromROM1, &TForm1::LoadcoloursfromROM1Click);
    onClick(Copycolourcodes1, &TForm1::Copycolourcodes1Click);
    onClick(Pastecolourcodes1, &TForm1::Pastecolourcodes1Click);
    onClick(Redo1, &TForm1::Redo1Click);
}

// Each swatch is replaced whole, while the large picture gets the view's changes.
void TForm1::ShowView(const EditorView &view)
{
    // The widgets draw their own widened copies: the views onto the editor's pixels end here.
    Image2->SetPicture(ImageOf(view.swatches[0]));
    Image3->SetPicture(ImageOf(view.swatches[1]));
    Image4->SetPicture(ImageOf(view.swatches[2]));
    Image1->UpdatePicture(ImageOf(view.picture), view.pictureChanges);
    QLabel *const codeLabels[] = {Label4, Label5, Label6};
    for (std::size_t k = 0; k < 3; ++k) {
        codeLabels[k]->setText(view.codes[k]);
        codeLabels[k]->adjustSize(); // grows to the right of its swatch to show the whole code
    }
    // Redo is enabled from the view.
    Redo1->setEnabled(view.canRedo);
}

// FormClose runs guarded, and the window closes whatever it sets or throws.
void TForm1::closeEvent(QCloseEvent *event)
{
    int action = 0;
    TApplication::Guard([&] { FormClose(this, action); });
    event->accept();
}

// One line a handler: what each control does reads as a table.
// clang-format off
void TForm1::FormCreate(QObject *) { m_editor->InitEditor(); }
void TForm1::FormClose(QObject *, int &) { m_editor->ReleaseTemplate(); }

// The three swatch images pick colours 1 to 3.
void TForm1::Image2Click(QObject *) { m_editor->PickColor(1); }
void TForm1::Image3Click(QObject *) { m_editor->PickColor(2); }
void TForm1::Image4Click(QObject *) { m_editor->PickColor(3); }

// Buttons 1 to 8 load presets 1 to 8; Button9 makes a random palette and Button10 undoes.
void TForm1::Button1Click(QObject *) { m_editor->LoadPreset(1); }
void TForm1::Button2Click(QObject *) { m_editor->LoadPreset(2); }
void TForm1::Button3Click(QObject *) { m_editor->LoadPreset(3); }
void TForm1::Button4Click(QObject *) { m_editor->LoadPreset(4); }
void TForm1::Button5Click(QObject *) { m_editor->LoadPreset(5); }
void TForm1::Button6Click(QObject *) { m_editor->LoadPreset(6); }
void TForm1::Button7Click(QObject *) { m_editor->LoadPreset(7); }
void TForm1::Button8Click(QObject *) { m_editor->LoadPreset(8); }
void TForm1::Button9Click(QObject *) { m_editor->RandomPalette(); }
void TForm1::Button10Click(QObject *) { m_editor->UndoChange(); }

void TForm1::Copyfromcolor21Click(QObject *) { m_editor->CopyColor(2, 1); }
void TForm1::Copyfromcolor31Click(QObject *) { m_editor->CopyColor(3, 1); }
void TForm1::Copyfromcolor11Click(QObject *) { m_editor->CopyColor(1, 2); }
void TForm1::Copyfromcolor32Click(QObject *) { m_editor->CopyColor(3, 2); }
void TForm1::Copyfromcolor12Click(QObject *) { m_editor->CopyColor(1, 3); }
void TForm1::Copyfromcolor22Click(QObject *) { m_editor->CopyColor(2, 3); }

// The eight palette menu items patch slots 0 to 7 in that order.
void TForm1::Blackpalette1Click(QObject *) { PatchStandardPalette(0); }
void TForm1::BluePalette1Click(QObject *) { PatchStandardPalette(1); }
void TForm1::RedPalette1Click(QObject *) { PatchStandardPalette(2); }
void TForm1::GreenPAlette1Click(QObject *) { PatchStandardPalette(3); }
void TForm1::Yellowpalete1Click(QObject *) { PatchStandardPalette(4); }
void TForm1::Opponent1palette1Click(QObject *) { PatchStandardPalette(5); }
void TForm1::Opponent2palette1Click(QObject *) { PatchStandardPalette(6); }
void TForm1::Oponent3palette1Click(QObject *) { PatchStandardPalette(7); }
// clang-format on
void TForm1::PatchStandardPalette(int slot)
{
    // Runs the standard patch command through SaveDialog1 with the current colours and the
    // checksum menu's state.
    RunStandardPatchCommand(*SaveDialog1, m_editor->state.currentColors, slot, FixChecksumWhenPatching());
}

void TForm1::HackbyQe1Click(QObject *)
{
    Form2->ShowModalOver(this);
}

void TForm1::Consolecolors1Click(QObject *)
{
    // Starts from the current colours and the display levels in use.
    ConsoleColorsDialog dialog(m_editor->state.currentColors, m_editor->DisplayLevels(), this);
    // Opens on the target taken last in this run.
    dialog.SetTarget(m_consoleColoursTarget);
    // The colour picked is seen on the cars, and taken only with OK.
    CandidatePreview preview(*m_editor, this, Image1, &dialog, dialog.OwnPicture,
                             [&dialog] { dialog.ShowOwnPicture(); });
    QObject wiring; // gone before the preview: nothing the closing dialog signals reaches it
    connect(&dialog, &ConsoleColorsDialog::candidateChanged, &wiring, [&] { preview.Show(dialog.Candidate()); });
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The target is remembered only when OK is pressed.
    m_consoleColoursTarget = dialog.Target();
    preview.Taken();
    m_editor->SetPickedColor(dialog.Target(), dialog.Chosen());
}

void TForm1::Showcolorsasontheconsole1Click(QObject *)
{
    // The menu item's checked state picks the levels.
    const bool measured = Showcolorsasontheconsole1->isChecked();
    m_editor->SetDisplayLevels(measured ? ConsoleLevels::Measured : ConsoleLevels::Linear);
    ShowLevelsSign(measured);
}

void TForm1::ShowLevelsSign(bool measured)
{
    // The title is rebuilt from m_caption, so signs never pile up.
    const QString sign = LevelsSign(measured ? ConsoleLevels::Measured : ConsoleLevels::Linear);
    setWindowTitle(m_caption + sign);
    ColorDialog1->TitleSuffix = sign;
    // The tooltip says that only the drawing changes; under linear levels it is cleared.
    const QString tip = measured ? QStringLiteral("Colours drawn as on the console; the codes stay the same")
                                 : QString();
    for (QLabel *code : {Label4, Label5, Label6})
        code->setToolTip(tip);
}

void TForm1::Savecoloursaspatch1Click(QObject *)
{
    // Made on first use, not before the first frame; it then keeps its fields for the run.
    if (!SavePatchDialog1) {
        SavePatchDialog1 = new SavePatchDialog(this);
        SavePatchDialog1->setObjectName(QStringLiteral("SavePatchDialog1"));
    }
    // The ROM the colours came from is the original most likely; the ROM last patched in
    // place holds them already, and a patch made against it would change nothing.
    SavePatchDialog1->Execute(m_editor->state.currentColors, m_coloursLoadedFrom, FixChecksumWhenPatching());
}

void TForm1::Copycolourcodes1Click(QObject *)
{
    // The clipboard gets the current three colours as codes.
    QGuiApplication::clipboard()->setText(PaletteCodes(m_editor->state.currentColors));
}

void TForm1::Pastecolourcodes1Click(QObject *)
{
    const ParsedPalette pasted = ParsePaletteText(QGuiApplication::clipboard()->text());
    if (!pasted.ok()) {
        // Two or more problems: each on a line of its own, the first as the others.
        const QString lead = pasted.problems.size() > 1 ? QStringLiteral(":\n") : QStringLiteral(": ");
        ShowErrorBox(QStringLiteral("Cannot paste colour codes") + lead + pasted.problems.join(QLatin1Char('\n')));
        return;
    }
    // Colours are loaded only when the whole paste parsed.
    m_editor->LoadColors(pasted.colors);
}

void TForm1::Redo1Click(QObject *)
{
    m_editor->RedoChange();
}

void TForm1::Createpatch1Click(QObject *)
{
    if (!CreatePatchDialog1) {
        CreatePatchDialog1 = new CreatePatchDialog(this);
        CreatePatchDialog1->setObjectName(QStringLiteral("CreatePatchDialog1"));
    }
    CreatePatchDialog1->Execute();
}

// Made on first use and shared by the menu and by dropped files.
ApplyPatchDialog &TForm1::ApplyPatch()
{
    if (!ApplyPatchDialog1) {
        ApplyPatchDialog1 = new ApplyPatchDialog(this);
        ApplyPatchDialog1->setObjectName(QStringLiteral("ApplyPatchDialog1"));
    }
    return *ApplyPatchDialog1;
}

void TForm1::Applypatch1Click(QObject *)
{
    ApplyPatch().Execute();
}

void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    // Only a drop that DroppedFiles would take is accepted, so any other drag shows as refused.
    if (!DroppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event)
{
    const QStringList paths = DroppedFiles(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    // The drop ends before a dialog opens: the program the files came from is not kept waiting.
    QTimer::singleShot(0, this, [this, paths] { TApplication::Guard([&] { FilesDropped(paths); }); });
}

void TForm1::FilesDropped(const QStringList &paths)
{
    QString rom;
    QString patch;
    // Each path goes to patch or to ROM. [a.bin, b.ips] gives both; a lone patch leaves the ROM
    // empty.
    for (const QString &path : paths)
        (IsPatch(path) ? patch : rom) = path;
    if (!patch.isEmpty()) {
        // Any drop holding a patch goes to the apply dialog.
        ApplyPatch().Execute(rom, patch);
        return;
    }
    // As if chosen in "Load colours from ROM...", whose chooser then opens on it.
    m_romLoadedFrom = rom;
    // m_coloursLoadedFrom changes only when colours were actually taken.
    if (RomPalettesDialog::LoadColorsFrom(this, Image1, rom, *m_editor))
        m_coloursLoadedFrom = rom;
}

bool TForm1::PatchExtendedPalette(int slot)
{
    // Cancelling the ROM chooser gives false before anything is patched.
    if (!SaveDialog1->Execute())
        return false;
    return ::PatchExtendedPalette(*SaveDialog1, m_editor->state.currentColors, slot, FixChecksumWhenPatching());
}

bool TForm1::FixChecksumWhenPatching() const
{
    // Read from the menu item's checked state each time a patch is made.
    return Fixheaderchecksumwhenpatching1->isChecked();
}

void TForm1::LoadcoloursfromROM1Click(QObject *)
{
    // The chooser opens on the ROM last loaded from in this run, before that on the ROM
    // last patched. What it chooses stays its own: colours loaded from a reference ROM
    // must not make the next patch command propose writing to it.
    RomOpenDialog1->FileName = m_romLoadedFrom.isEmpty() ? SaveDialog1->FileName : m_romLoadedFrom;
    // Cancel leaves both remembered ROM paths as they were.
    if (!RomOpenDialog1->Execute())
        return;
    // The proposal taken as it stands is loaded from as much as any other choice.
    m_romLoadedFrom = RomOpenDialog1->FileName;
    // As with a drop, the ROM is proposed for a later patch only when colours were taken.
    if (RomPalettesDialog::LoadColorsFrom(this, Image1, m_romLoadedFrom, *m_editor))
        m_coloursLoadedFrom = m_romLoadedFrom;
}

void TForm1::SaveImageAs2Click(QObject *)
{
    // The picture as shown, in a copy of its own that the codes are written onto.
    ExportPicture(*SavePictureDialog1, BitmapOf(Image1->Picture()), m_editor->state.currentColors);
}

void TForm1::Help1Click(QObject *)
{
    ShowMessageBox(AboutText::Help);
}
void TForm1::About2Click(QObject *)
{
    // The About text gets an address built from the program's own folder.
    ShowMessageBoxWithLinks(AboutText::About(AboutText::ReadmeAddress(QCoreApplication::applicationDirPath())));
}
