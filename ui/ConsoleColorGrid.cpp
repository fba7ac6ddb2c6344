/*
 * Draws the console's colours as a grid of blocks of cells, each block captioned with its blue
 * level, and moves a selection by mouse and keys. CellRect is the one source of geometry:
 * sizeHint, painting, hit testing and tooltips all follow from it and from the constants above.
 * Selection changes go through MoveTo, which emits selectionMoved only when the cell changes; a
 * left double click on a cell also emits cellActivated. m_levels changes only how each colour is
 * shown, not which colour a cell stands for.
 */
#include "ui/ConsoleColorGrid.h"

#include "model/ConsoleColor.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

using ConsoleGrid::Cell;

namespace {

constexpr int kCellSize = 14;
constexpr int kBlockGap = 8;
constexpr int kMargin = 3; // room for the focus frame

// The side of one block in pixels, kBlockSize cells of kCellSize each.
int BlockSpan()
{
    return ConsoleGrid::kBlockSize * kCellSize;
}

// The cell's levels become its colour, which DisplayColor turns into how that colour looks at the
// chosen display levels.
QColor ShownColor(Cell cell, ConsoleLevels levels)
{
    const TColor shown = DisplayColor(ColorOfLevels(ConsoleGrid::LevelsAt(cell)), levels);
    return {RedOf(shown), GreenOf(shown), BlueOf(shown)};
}

// Black on light colours, white on dark ones: a mark that shows on any cell.
QColor Contrasting(const QColor &colour)
{
    // qGray weighs green most: yellow (255,255,0) gives 215, so it gets a black mark, while blue
    // (0,0,255) gives 39 and gets a white one.
    return qGray(colour.rgb()) >= 128 ? Qt::black : Qt::white;
}

} // namespace

ConsoleColorGrid::ConsoleColorGrid(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

int ConsoleColorGrid::CaptionHeight() const
{
    // The font's height plus 2 pixels.
    return fontMetrics().height() + 2;
}

QSize ConsoleColorGrid::sizeHint() const
{
    const int width = ConsoleGrid::kBlocksAcross * BlockSpan() + (ConsoleGrid::kBlocksAcross - 1) * kBlockGap;
    const int height = ConsoleGrid::kBlocksDown * (CaptionHeight() + BlockSpan())
        + (ConsoleGrid::kBlocksDown - 1) * kBlockGap;
    // The margin on each side leaves room for the focus ring, which is drawn up to 3 pixels
    // outside the selected cell.
    return {width + 2 * kMargin, height + 2 * kMargin};
}

// A cell's block comes from dividing its column and row by kBlockSize, and its place inside the
// block from the remainder. Each block row also adds a caption's height, and the cells start below
// their own caption. For example, column kBlockSize + 1 lies in block column 1, one cell in: x = 3
// + BlockSpan() + 8 + 14.
QRect ConsoleColorGrid::CellRect(Cell cell) const
{
    const int blockColumn = cell.column / ConsoleGrid::kBlockSize;
    const int blockRow = cell.row / ConsoleGrid::kBlockSize;
    const int x = kMargin + blockColumn * (BlockSpan() + kBlockGap)
        + (cell.column % ConsoleGrid::kBlockSize) * kCellSize;
    const int y = kMargin + blockRow * (CaptionHeight() + BlockSpan() + kBlockGap) + CaptionHeight()
        + (cell.row % ConsoleGrid::kBlockSize) * kCellSize;
    return {x, y, kCellSize, kCellSize};
}

// Tries every cell in turn; a point in a gap, a caption or the margin returns false and leaves
// cell unchanged.
bool ConsoleColorGrid::CellAt(QPoint point, Cell &cell) const
{
    for (int row = 0; row < ConsoleGrid::kRows; ++row)
        for (int column = 0; column < ConsoleGrid::kColumns; ++column)
            if (CellRect({column, row}).contains(point)) {
                cell = {column, row};
                return true;
            }
    return false;
}

void ConsoleColorGrid::SetDisplayLevels(ConsoleLevels levels)
{
    m_levels = levels;
    update();
}

void ConsoleColorGrid::SetSelected(Cell cell)
{
    m_selected = cell;
    update();
}

void ConsoleColorGrid::SetMarked(Cell cell)
{
    m_marked = cell;
    update();
}

void ConsoleColorGrid::MoveTo(Cell cell)
{
    // Choosing the cell that is already selected emits nothing.
    if (cell == m_selected)
        return;
    SetSelected(cell);
    emit selectionMoved(cell);
}

// Every tooltip event is handled here. Giving CellRect as the tip's area hides the tip once the
// pointer leaves that cell; outside every cell, any tip is hidden.
bool ConsoleColorGrid::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        Cell cell;
        if (CellAt(help->pos(), cell))
            QToolTip::showText(help->globalPos(), ColorCode(ColorOfLevels(ConsoleGrid::LevelsAt(cell))), this,
                               CellRect(cell));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void ConsoleColorGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    for (int blue = 0; blue < 8; ++blue) {
        const QRect first = CellRect(ConsoleGrid::CellOf({0, 0, blue}));
        painter.drawText(QRect(first.left(), first.top() - CaptionHeight(), BlockSpan(), CaptionHeight()),
                         Qt::AlignLeft | Qt::AlignVCenter, tr("Blue %1").arg(blue));
    }
    for (int row = 0; row < ConsoleGrid::kRows; ++row)
        for (int column = 0; column < ConsoleGrid::kColumns; ++column)
            painter.fillRect(CellRect({column, row}), ShownColor({column, row}, m_levels));

    // The colour being replaced: a small square in the middle of its cell.
    const QRect marked = CellRect(m_marked);
    // For a 14-pixel cell, QRect::center() lies 6 pixels in from the left and top, so the square
    // covers pixels 5 to 8 and sits in the middle.
    painter.fillRect(QRect(0, 0, 4, 4).translated(marked.center() - QPoint(1, 1)),
                     Contrasting(ShownColor(m_marked, m_levels)));

    // The selection: a black frame with a white one inside, seen on every colour.
    const QRect selected = CellRect(m_selected);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(selected.adjusted(-1, -1, 0, 0));
    painter.setPen(QPen(Qt::white, 2));
    painter.drawRect(selected.adjusted(1, 1, -1, -1));

    // The keyboard focus: a ring in the highlight colour around the selection, drawn
    // from the start rather than only after a key was pressed, as styles draw theirs.
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
        painter.drawRect(selected.adjusted(-2, -2, 1, 1)); // just outside the black frame
        painter.drawRect(selected.adjusted(-3, -3, 2, 2));
    }
}

// Arrows move one cell, and Page Up and Page Down move one block; any other key is passed on
// without being accepted.
void ConsoleColorGrid::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        MoveTo(ConsoleGrid::Step(m_selected, -1, 0));
        break;
    case Qt::Key_Right:
        MoveTo(ConsoleGrid::Step(m_selected, 1, 0));
        break;
    case Qt::Key_Up:
        MoveTo(ConsoleGrid::Step(m_selected, 0, -1));
        break;
    case Qt::Key_Down:
        MoveTo(ConsoleGrid::Step(m_selected, 0, 1));
        break;
    case Qt::Key_PageUp:
        MoveTo(ConsoleGrid::BlockStep(m_selected, -1));
        break;
    case Qt::Key_PageDown:
        MoveTo(ConsoleGrid::BlockStep(m_selected, 1));
        break;
    default:
        // Enter and Escape go on to the dialog's buttons.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ConsoleColorGrid::mousePressEvent(QMouseEvent *event)
{
    Cell cell;
    if (event->button() == Qt::LeftButton && CellAt(event->position().toPoint(), cell))
        MoveTo(cell);
    // Focus is taken on any press, even one outside the cells or with another button, so the keys
    // work straight afterwards.
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

// The press that comes before a double click has already selected the cell, so MoveTo here usually
// emits nothing and only cellActivated follows; a double click with another button or outside the
// cells does nothing.
void ConsoleColorGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    Cell cell;
    if (event->button() != Qt::LeftButton || !CellAt(event->position().toPoint(), cell)) {
        event->accept();
        return;
    }
    MoveTo(cell);
    emit cellActivated();
    event->accept();
}
