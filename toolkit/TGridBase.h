// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A small grid control: equal cells in columns and rows, fixed rows on top, a current cell that
// the mouse and the arrow keys move, grid lines, and a DrawCell call for every cell it paints.
// Subclasses decide which cells may be selected (SelectCell) and what a cell shows (DrawCell).
// Assistive technology sees the grid as a table of its cells, named by CellName, and is told
// where the current cell went after every move.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>

class QPainter;

class TGridBase : public QWidget {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;
    using TKeyEvent = std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)>;

    // Grid options, combined with |.
    enum TGridOption : unsigned {
        goFixedVertLine = 1u << 0,     // vertical lines between fixed cells
        goFixedHorzLine = 1u << 1,     // horizontal lines below fixed cells
        goVertLine = 1u << 2,          // vertical lines between the other cells
        goHorzLine = 1u << 3,          // horizontal lines between the other cells
        goDrawFocusSelected = 1u << 4, // the current cell is highlighted also while the grid has the focus
    };
    using TGridOptions = unsigned;

    // State of a cell handed to DrawCell, combined with |.
    enum TGridDrawStateFlag : unsigned {
        gdSelected = 1u << 0, // the current cell
        gdFocused = 1u << 1,  // the current cell while the grid has the keyboard focus
        gdFixed = 1u << 2,    // a cell of a fixed row
    };
    using TGridDrawState = unsigned;

    explicit TGridBase(QWidget* Parent = nullptr);
    ~TGridBase() override;

    int ColCount() const { return FColCount; }
    void SetColCount(int Value);
    int RowCount() const { return FRowCount; }
    void SetRowCount(int Value);
    // Rows at the top that are drawn as headers and cannot become the current cell.
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int Value);
    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int Value);
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int Value);
    int GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int Value);
    TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions Value);
    // With default drawing the grid paints each cell's background before DrawCell and the focus
    // frame after it; without it DrawCell alone paints the cell.
    bool DefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool Value);

    // The current cell.
    int Col() const { return FCol; }
    int Row() const { return FRow; }

    // Rectangle of a cell in widget coordinates (grid lines excluded); empty outside the grid.
    QRect CellRect(int ACol, int ARow) const;
    // The cell under a point; false when the point lies on no cell.
    bool MouseToCell(const QPoint& Point, int& ACol, int& ARow) const;

    // Moves the current cell when SelectCell accepts it; no click, no scrolling. True when moved
    // (or already there and accepted).
    bool MoveColRow(int ACol, int ARow);

    // What assistive technology reads for a cell (a screen reader speaks it when the cell becomes
    // current); the base names no cell.
    virtual QString CellName(int ACol, int ARow) const;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TKeyEvent OnKeyDown;

protected:
    // Fires OnClick. The grid calls it after the mouse or an arrow key moved the current cell.
    virtual void Click();
    // Fires OnDblClick.
    virtual void DblClick();
    // Fires OnKeyDown, then moves the current cell for an arrow key still set (asking SelectCell,
    // then calling Click). A handler that sets Key to 0 stops the move.
    virtual void KeyDown(int& Key, Qt::KeyboardModifiers Shift);
    // Asked before the current cell moves to (ACol, ARow); the base accepts every cell that is not fixed.
    virtual bool SelectCell(int ACol, int ARow);
    // Paints one cell; Canvas has the control's font, and with default drawing the pen and brush
    // of the cell's text and background. The base draws nothing.
    virtual void DrawCell(QPainter& Canvas, int ACol, int ARow, const QRect& Rect, TGridDrawState State);

    // SelectCell, move, Click: what a mouse press or an arrow key does.
    void FocusCell(int ACol, int ARow);
    // To be called when what the current cell shows changed without a move (another month in
    // the same cell): assistive technology hears of it as of a move.
    void CurrentCellChanged();

    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;

private:
    friend class TGridAccessible;
    friend class TGridCellAccessible;

    void PaintLines(QPainter& Painter);
    bool IsValidCell(int ACol, int ARow) const;
    void PressAt(const QPoint& Point);
    // Tells assistive technology of the current cell once the event that moved it is done, so
    // that several moves of one key are told once, where they ended, and after the focus event
    // Qt sends for the grid itself.
    void TellCurrentCellLater();
    void TellCurrentCell();
    // The cell's index among the children assistive technology sees: row by row.
    int CellIndex(int ACol, int ARow) const { return ARow * FColCount + ACol; }

    int FColCount = 5;
    int FRowCount = 5;
    int FFixedRows = 1;
    int FDefaultColWidth = 64;
    int FDefaultRowHeight = 24;
    int FGridLineWidth = 1;
    TGridOptions FOptions = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine;
    bool FDefaultDrawing = true;
    int FCol = 0;
    int FRow = 1;
    bool FTellPending = false;
    // The current cell and its name as last told, and whether it was told as focused; FToldCol -1
    // when nothing is told yet.
    int FToldCol = -1;
    int FToldRow = -1;
    QString FToldName;
    bool FToldFocused = false;
};
