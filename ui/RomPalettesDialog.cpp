#include "ui/RomPalettesDialog.h"

#include "editor/Editor.h"
#include "model/ConsoleWords.h"
#include "platform/Dialogs.h"
#include "platform/HexText.h"
#include "rom/RomImage.h"
#include "ui/SwatchDelegate.h"
#include "widgets/Fonts.h"
#include "widgets/MessageBoxes.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>

namespace {

enum Column { NameColumn, OffsetColumn, FirstColorColumn, NoteColumn = FirstColorColumn + 3 };

// Room left around the dialog for the window frame, which is not known before the
// dialog is first shown.
constexpr QSize kFrameAllowance(16, 48);

QTreeWidgetItem *MakeItem(const SlotRecord &record, int index, ConsoleLevels levels)
{
    auto *item = new QTreeWidgetItem;
    item->setText(NameColumn, record.slot.MenuName());
    item->setText(OffsetColumn, HexText(record.slot.Offset()));
    item->setData(NameColumn, Qt::UserRole, index);
    if (record.status == SlotRecord::Status::Colors) {
        const auto codes = record.Codes();
        const auto colors = record.Colors();
        for (int k = 0; k < 3; ++k) {
            const TColor shown = DisplayColor(colors[static_cast<std::size_t>(k)], levels);
            item->setData(FirstColorColumn + k, SwatchDelegate::ColorRole, QColor(RedOf(shown), GreenOf(shown), BlueOf(shown)));
            item->setText(FirstColorColumn + k, codes[static_cast<std::size_t>(k)]);
        }
        return item;
    }
    // What is there, as it is stored, so the user sees why it cannot be taken.
    if (record.status == SlotRecord::Status::NotAColor)
        for (int k = 0; k < 3; ++k)
            item->setText(FirstColorColumn + k, WordText(record.words[static_cast<std::size_t>(k)]));
    item->setText(NoteColumn, record.Problem());
    item->setToolTip(NameColumn, record.Problem());
    item->setFlags(item->flags() & ~Qt::ItemIsEnabled & ~Qt::ItemIsSelectable);
    return item;
}

} // namespace

RomPalettesDialog::RomPalettesDialog(QWidget *owner, const RomSummary &rom, const QString &path, ConsoleLevels levels)
    : QDialog(owner)
{
    setupUi(this);
    setFont(FormFont());
    SummaryLabel->setText(QStringLiteral("File: %1 \u00B7 %2").arg(QFileInfo(path).fileName(), rom.Line()));
    SummaryLabel->setToolTip(QDir::toNativeSeparators(path));
    PaletteList->setItemDelegate(new SwatchDelegate(PaletteList));
    Fill(rom, levels);
    FitToScreen();

    QPushButton *ok = ButtonBox->button(QDialogButtonBox::Ok);
    ok->setDefault(true); // Enter in the list takes the palette chosen there
    connect(ButtonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(PaletteList, &QTreeWidget::currentItemChanged, this, &RomPalettesDialog::UpdateOkButton);
    connect(PaletteList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (item && (item->flags() & Qt::ItemIsEnabled))
            accept();
    });
    UpdateOkButton();
    PaletteList->setFocus();
}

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
    if (first)
        PaletteList->setCurrentItem(first);
}

void RomPalettesDialog::FitToScreen()
{
    const QScreen *shownOn = parentWidget() ? parentWidget()->screen() : screen();
    if (!shownOn)
        return;
    const QSize room = shownOn->availableGeometry().size() - kFrameAllowance;
    // The list scrolls: it gives up height first, and the summary wraps to the width.
    resize(size().boundedTo(room).expandedTo(minimumSizeHint()));
}

const SlotRecord *RomPalettesDialog::CurrentRecord() const
{
    const QTreeWidgetItem *item = PaletteList->currentItem();
    if (!item || !(item->flags() & Qt::ItemIsEnabled))
        return nullptr;
    return &m_records.at(static_cast<std::size_t>(item->data(NameColumn, Qt::UserRole).toInt()));
}

void RomPalettesDialog::UpdateOkButton()
{
    ButtonBox->button(QDialogButtonBox::Ok)->setEnabled(CurrentRecord() != nullptr);
}

std::optional<std::array<TColor, 3>> RomPalettesDialog::ChosenColors() const
{
    const SlotRecord *record = CurrentRecord();
    if (result() != QDialog::Accepted || !record)
        return std::nullopt;
    return record->Colors();
}

bool RomPalettesDialog::LoadColorsFromRom(QWidget *owner, FileDialog &romDialog, Editor &editor)
{
    if (!romDialog.Execute())
        return false;
    const QString path = romDialog.FileName;
    RomSummary rom;
    try {
        rom = ReadRomSummary(path);
    } catch (const RomError &error) {
        ShowErrorBox(QStringLiteral("Cannot read file \"%1\". %2").arg(QDir::toNativeSeparators(path), error.Message()));
        return false;
    }
    RomPalettesDialog dialog(owner, rom, path, editor.DisplayLevels());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const auto colors = dialog.ChosenColors();
    if (!colors)
        return false;
    editor.LoadColors(*colors);
    return true;
}
