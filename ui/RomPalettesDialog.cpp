/*
 * Lists a ROM summary's palette records as rows of a tree and turns the user's choice into either
 * the whole palette or one colour for one target. The constructor fills the list, makes the first
 * enabled row current and connects row changes to candidateChanged. The static LoadColorsFrom
 * forwards that signal to a CandidatePreview through Candidate(). An event filter on the list and
 * its viewport sends Left and Right to MoveAlongRow and menu requests to ShowSwatchMenu, which
 * sets m_pointedAt while an item is hovered and m_single when one is taken. After exec,
 * ChosenSingle is read before ChosenColors, because taking one colour leaves ChosenColors empty.
 */
#include "ui/RomPalettesDialog.h"

#include "editor/Editor.h"
#include "model/ConsoleWords.h"
#include "platform/HexText.h"
#include "rom/RomImage.h"
#include "ui/CandidatePreview.h"
#include "ui/LevelsSign.h"
#include "widgets/Fonts.h"
#include "widgets/MessageBoxes.h"
#include "widgets/ScreenRoom.h"
#include "widgets/SwatchDelegate.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <iterator>

namespace {

// With NameColumn 0, OffsetColumn 1 and FirstColorColumn 2, the swatches sit in columns 2 to 4 and
// NoteColumn is 5.
enum Column { NameColumn, OffsetColumn, FirstColorColumn, NoteColumn = FirstColorColumn + 3 };

// Where Left and Right stop along a row: the palette as a whole, then each swatch.
constexpr int kRowStops[] = {NameColumn, FirstColorColumn, FirstColorColumn + 1, FirstColorColumn + 2};

// Builds one row; only records whose status is Colors stay enabled, and every other record gets
// its problem as note and tooltip.
QTreeWidgetItem *MakeItem(const SlotRecord &record, int index, ConsoleLevels levels)
{
    auto *item = new QTreeWidgetItem;
    item->setText(NameColumn, record.slot.MenuName());
    item->setText(OffsetColumn, HexText(record.slot.Offset()));
    // The record's position in m_records is kept on the name cell, which is how RecordOf finds a
    // row's record again.
    item->setData(NameColumn, Qt::UserRole, index);
    if (record.status == SlotRecord::Status::Colors) {
        const auto codes = record.Codes();
        const auto colors = record.Colors();
        for (int k = 0; k < 3; ++k) {
            // The swatch goes through DisplayColor with the given levels so it matches the main
            // window, while the cell text keeps the stored code.
            const TColor shown = DisplayColor(colors[static_cast<std::size_t>(k)], levels);
            item->setData(FirstColorColumn + k, SwatchDelegate::ColorRole,
                          QColor(RedOf(shown), GreenOf(shown), BlueOf(shown)));
            item->setText(FirstColorColumn + k, codes[static_cast<std::size_t>(k)]);
        }
        return item;
    }
    // What is there, as it is stored, so the user sees why it cannot be taken.
    if (record.status == SlotRecord::Status::NotAColor)
        for (int k = 0; k < 3; ++k)
            item->setText(FirstColorColumn + k, WordText(record.words[static_cast<std::size_t>(k)]));
    // A record outside both statuses shows no words, only its problem.
    item->setText(NoteColumn, record.Problem());
    item->setToolTip(NameColumn, record.Problem());
    // RecordOf, the double-click handler and Fill's search for a first row all test ItemIsEnabled,
    // so this is what makes a row impossible to take.
    item->setFlags(item->flags() & ~Qt::ItemIsEnabled & ~Qt::ItemIsSelectable);
    return item;
}

} // namespace

// m_current is kept so Candidate can show one colour replaced while the other two stay.
RomPalettesDialog::RomPalettesDialog(QWidget *owner, const RomSummary &rom, const QString &path,
                                     const std::array<TColor, 3> &current, ConsoleLevels levels)
    : QDialog(owner), m_current(current)
{
    setupUi(this);
    setFont(FormFont());
    // The title carries the same levels sign the main window shows.
    setWindowTitle(windowTitle() + LevelsSign(levels));
    SummaryLabel->setText(QStringLiteral("File: %1 \u00B7 %2").arg(QFileInfo(path).fileName(), rom.Line()));
    SummaryLabel->setToolTip(QDir::toNativeSeparators(path));
    // The delegate draws the colour stored under ColorRole in each swatch cell.
    PaletteList->setItemDelegate(new SwatchDelegate(PaletteList));
    Fill(rom, levels);
    FitToScreen();

    QPushButton *ok = ButtonBox->button(QDialogButtonBox::Ok);
    ok->setDefault(true); // Enter in the list takes the palette chosen there
    connect(ButtonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // OK follows whether the new row is takeable, and listeners learn the candidate changed.
    connect(PaletteList, &QTreeWidget::currentItemChanged, this, [this] {
        UpdateOkButton();
        emit candidateChanged();
    });
    // A double-click on a disabled row does nothing.
    connect(PaletteList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (item && (item->flags() & Qt::ItemIsEnabled))
            accept();
    });
    // Right-clicks reach the list's viewport, the Menu key the list itself.
    PaletteList->installEventFilter(this);
    // Right-clicks arrive at the viewport and key presses at the list, so both need the filter.
    PaletteList->viewport()->installEventFilter(this);
    // Fill made its row current before the connection above existed, so OK is set here once; with
    // no enabled row it stays disabled.
    UpdateOkButton();
    PaletteList->setFocus();
}

// Each item's stored index equals its record's position, because items are added in the order of
// m_records.
void RomPalettesDialog::Fill(const RomSummary &rom, ConsoleLevels levels)
{
    m_records = rom.records;
    QTreeWidgetItem *first = nullptr;
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        QTreeWidgetItem *item = MakeItem(m_records[i], static_cast<int>(i), levels);
        PaletteList->addTopLevelItem(item);
        if (!first && (item->flags() & Qt::ItemIsEnabled))
            first = item;
    }
    for (int column = 0; column < PaletteList->columnCount(); ++column)
        PaletteList->resizeColumnToContents(column);
    // When no record is takeable no row becomes current, and CurrentRecord then stays null.
    if (first)
        PaletteList->setCurrentItem(first);
}

void RomPalettesDialog::FitToScreen()
{
    // The list scrolls: it gives up height first, and the summary wraps to the width.
    ::FitToScreen(this, parentWidget());
}

// Widens the dialog by the picture's preferred width plus the layout spacing, a negative spacing
// counting as zero, then fits it to the screen again.
void RomPalettesDialog::ShowOwnPicture()
{
    OwnPicture->show();
    resize(width() + OwnPicture->sizeHint().width() + std::max(0, ListLayout->spacing()), height());
    FitToScreen();
}

// Null for an invalid index and for a disabled row; at() throws if the stored index lies outside
// m_records.
const SlotRecord *RomPalettesDialog::RecordOf(const QModelIndex &index) const
{
    const QTreeWidgetItem *item = PaletteList->itemFromIndex(index);
    if (!item || !(item->flags() & Qt::ItemIsEnabled))
        return nullptr;
    return &m_records.at(static_cast<std::size_t>(item->data(NameColumn, Qt::UserRole).toInt()));
}

const SlotRecord *RomPalettesDialog::CurrentRecord() const
{
    return RecordOf(PaletteList->currentIndex());
}

void RomPalettesDialog::UpdateOkButton()
{
    ButtonBox->button(QDialogButtonBox::Ok)->setEnabled(CurrentRecord() != nullptr);
}

// The hovered menu item wins over the selected row, which wins over the colours as they are.
// Example: with m_current {A, B, C} and "Take X as Color 2" hovered, target 2 replaces index 1 and
// the result is {A, X, C}.
std::array<TColor, 3> RomPalettesDialog::Candidate() const
{
    if (m_pointedAt) {
        std::array<TColor, 3> colors = m_current;
        colors.at(static_cast<std::size_t>(m_pointedAt->target - 1)) = m_pointedAt->color;
        return colors;
    }
    if (const SlotRecord *record = CurrentRecord())
        return record->Colors();
    return m_current;
}

// Empty when the dialog was not accepted, when one colour was taken alone, or when no takeable row
// is current.
std::optional<std::array<TColor, 3>> RomPalettesDialog::ChosenColors() const
{
    const SlotRecord *record = CurrentRecord();
    if (result() != QDialog::Accepted || m_single || !record)
        return std::nullopt;
    return record->Colors();
}

// Only the swatch menu sets m_single, so acceptance through OK, Enter or double-click gives
// nothing here.
std::optional<RomPalettesDialog::SingleColor> RomPalettesDialog::ChosenSingle() const
{
    if (result() != QDialog::Accepted)
        return std::nullopt;
    return m_single;
}

// Returns false without a current cell, so the key goes on to the list.
bool RomPalettesDialog::MoveAlongRow(int step)
{
    const QModelIndex current = PaletteList->currentIndex();
    if (!current.isValid())
        return false;
    // The stop the current cell belongs to: the offset goes with the name, the note with colour 3.
    const auto *stop = std::upper_bound(std::begin(kRowStops), std::end(kRowStops), current.column()) - 1;
    const auto last = static_cast<std::ptrdiff_t>(std::size(kRowStops)) - 1;
    // Clamping keeps Left on the name and Right on colour 3 where they are; from the offset, Right
    // gives index 1 and so column 2.
    const auto next = std::clamp<std::ptrdiff_t>(stop - std::begin(kRowStops) + step, 0, last);
    // Only the cell changes: the row stays selected.
    PaletteList->selectionModel()->setCurrentIndex(current.siblingAtColumn(kRowStops[next]),
                                                   QItemSelectionModel::NoUpdate);
    return true;
}

// Whatever is not handled here goes to QDialog's filter.
bool RomPalettesDialog::eventFilter(QObject *watched, QEvent *event)
{
    QWidget *viewport = PaletteList->viewport();
    if (watched == PaletteList && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag is dropped so the number pad's arrows count as plain arrows.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers == Qt::NoModifier && (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right))
            return MoveAlongRow(key->key() == Qt::Key_Left ? -1 : 1);
        if (modifiers == Qt::ShiftModifier && key->key() == Qt::Key_F10) {
            // Shift+F10 becomes a keyboard menu request; the branch below places the menu at the
            // current cell, so the position given here is not used for placing.
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), PaletteList->mapToGlobal(QPoint()));
            return eventFilter(PaletteList, &menu);
        }
    }
    if ((watched == PaletteList || watched == viewport) && event->type() == QEvent::ContextMenu) {
        const auto *menu = static_cast<QContextMenuEvent *>(event);
        if (menu->reason() == QContextMenuEvent::Mouse) {
            // A mouse request sent to the list itself has list coordinates, which indexAt needs in
            // viewport coordinates.
            const QPoint at = watched == viewport ? menu->pos() : viewport->mapFrom(PaletteList, menu->pos());
            ShowSwatchMenu(PaletteList->indexAt(at), menu->globalPos());
            return true;
        }
        // From the keyboard: the swatch the current cell is on, colour 1 when on the name.
        QModelIndex cell = PaletteList->currentIndex();
        // On the name, offset or note the menu is for colour 1, and the current cell moves there
        // without changing the selection.
        if (cell.isValid() && (cell.column() < FirstColorColumn || cell.column() >= NoteColumn)) {
            cell = cell.siblingAtColumn(FirstColorColumn);
            PaletteList->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
        }
        // The menu opens below the cell's left corner; an invalid cell is refused by
        // ShowSwatchMenu, and the request counts as handled either way.
        const QRect shown = PaletteList->visualRect(cell);
        ShowSwatchMenu(cell, viewport->mapToGlobal(shown.bottomLeft()));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Does nothing for a cell outside the colour columns, for a disabled or missing row, or while a
// menu is already open.
void RomPalettesDialog::ShowSwatchMenu(const QModelIndex &cell, const QPoint &global)
{
    const SlotRecord *record = RecordOf(cell);
    if (!record || cell.column() < FirstColorColumn || cell.column() >= NoteColumn || m_menuOpen)
        return;
    // The clicked row becomes current, so "Take the whole palette" takes the row that was
    // right-clicked.
    PaletteList->setCurrentIndex(cell);
    const auto source = static_cast<std::size_t>(cell.column() - FirstColorColumn);
    const TColor colour = record->Colors()[source];
    const QString code = record->Codes()[source];

    QMenu menu(this);
    menu.setObjectName(QStringLiteral("SwatchMenu"));
    for (int k = 1; k <= 3; ++k)
        menu.addAction(tr("Take %1 as Color &%2").arg(code).arg(k))->setData(k);
    menu.addSeparator();
    QAction *whole = menu.addAction(tr("Take the whole palette"));
    menu.setDefaultAction(whole);
    // The colour an item would take is seen on the cars while the item is pointed at.
    connect(&menu, &QMenu::hovered, this, [this, colour](QAction *action) {
        std::optional<SingleColor> pointed;
        if (action->data().isValid())
            pointed = SingleColor{action->data().toInt(), colour};
        if (pointed.has_value() == m_pointedAt.has_value() && (!pointed || pointed->target == m_pointedAt->target))
            return;
        m_pointedAt = pointed;
        emit candidateChanged();
    });
    // m_menuOpen blocks a second menu while exec runs its own event loop.
    m_menuOpen = true;
    QAction *chosen = menu.exec(global);
    m_menuOpen = false;
    const bool pointed = m_pointedAt.has_value();
    // Cleared before acting, so from here on Candidate no longer includes the hovered colour.
    m_pointedAt.reset();
    if (chosen && chosen->data().isValid()) {
        // m_single is set before accept, so ChosenSingle already sees it.
        m_single = SingleColor{chosen->data().toInt(), colour};
        accept();
        return;
    }
    // The whole palette leaves m_single empty, and ChosenColors then returns the current row's
    // colours.
    if (chosen == whole) {
        accept();
        return;
    }
    // Nothing taken: the palette selected is the candidate again.
    if (pointed)
        emit candidateChanged();
}

// An unreadable file gives an error box and false, before any dialog is shown.
bool RomPalettesDialog::LoadColorsFrom(QWidget *window, TImage *windowPicture, const QString &path, Editor &editor)
{
    RomSummary rom;
    try {
        rom = ReadRomSummary(path);
    } catch (const RomError &error) {
        ShowErrorBox(
            QStringLiteral("Cannot read file \"%1\". %2").arg(QDir::toNativeSeparators(path), error.Message()));
        return false;
    }
    // The dialog starts from the editor's current colours and the editor's display levels.
    RomPalettesDialog dialog(window, rom, path, editor.state.currentColors, editor.DisplayLevels());
    CandidatePreview preview(editor, window, windowPicture, &dialog, dialog.OwnPicture,
                             [&dialog] { dialog.ShowOwnPicture(); });
    // Gone before the preview: nothing the closing dialog signals reaches it.
    QObject wiring;
    // The wiring object is declared after the preview, so it is destroyed first and the connection
    // ends before the preview goes.
    connect(&dialog, &RomPalettesDialog::candidateChanged, &wiring, [&] { preview.Show(dialog.Candidate()); });
    // The first candidate is shown before exec; later ones arrive through candidateChanged.
    preview.Show(dialog.Candidate());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The single colour is checked first, since ChosenColors is empty once one was taken.
    if (const auto single = dialog.ChosenSingle()) {
        preview.Taken();
        editor.SetPickedColor(single->target, single->color);
        return true;
    }
    const auto colors = dialog.ChosenColors();
    // Accepted with no current row, nothing is taken.
    if (!colors)
        return false;
    // Taken is called before the editor changes.
    preview.Taken();
    editor.LoadColors(*colors);
    return true;
}
