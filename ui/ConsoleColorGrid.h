#pragma once

#include "model/ConsoleGrid.h"

#include <QWidget>

// The 512 console colours as a grid of cells (the arrangement of ConsoleGrid), drawn
// with the display levels given. The selected cell carries a frame, the colour being
// replaced a dot, and while the grid has the focus a ring in the highlight colour.
// Arrow keys move the selection one cell; Page Up and Page Down move it to the same
// cell of the block above or below, as the blocks are drawn. A click selects, a double
// click selects and asks for the colour to be taken.
class ConsoleColorGrid : public QWidget
{
    Q_OBJECT
public:
    explicit ConsoleColorGrid(QWidget *parent = nullptr);

    void SetDisplayLevels(ConsoleLevels levels);
    void SetSelected(ConsoleGrid::Cell cell);
    ConsoleGrid::Cell Selected() const { return m_selected; }
    // The colour that a choice would replace.
    void SetMarked(ConsoleGrid::Cell cell);

    // Where a cell is drawn, in widget coordinates.
    QRect CellRect(ConsoleGrid::Cell cell) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // The user moved the selection.
    void selectionMoved(ConsoleGrid::Cell cell);
    // The user double-clicked a cell.
    void cellActivated();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool CellAt(QPoint point, ConsoleGrid::Cell &cell) const;
    void MoveTo(ConsoleGrid::Cell cell);
    int CaptionHeight() const;

    ConsoleLevels m_levels = ConsoleLevels::Linear;
    ConsoleGrid::Cell m_selected;
    ConsoleGrid::Cell m_marked;
};
