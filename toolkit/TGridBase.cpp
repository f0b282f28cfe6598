// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The grid control's geometry, current cell, mouse and key handling, and painting.
#include "TGridBase.h"

#include "TGridAccessible.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>

// Keeps the grid's measures and current cell, and turns mouse and keys into moves. Cells share one
// size, so rectangles and hits are computed from the step of cell plus line and nothing is stored
// per cell. A press or an arrow key goes through FocusCell to MoveColRow, which checks the target,
// repaints the two cells concerned and queues a report to assistive technology; Click follows if
// the target was accepted. The report runs later from the event loop and compares the current cell
// with the one last told. The setters clamp their values so that the current cell stays inside the
// grid and below the fixed rows.
TGridBase::TGridBase(QWidget* Parent) : QWidget(Parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // The factory serves the whole process, so the static's initialiser installs it once, with the
    // first grid.
    static const bool FactoryInstalled = [] {
        QAccessible::installFactory(GridAccessibleFactory);
        return true;
    }();
    (void)FactoryInstalled;
}

TGridBase::~TGridBase() = default;

void TGridBase::SetColCount(int Value)
{
    Value = std::max(1, Value);
    if (Value == FColCount)
        return;
    FColCount = Value;
    // Clamped directly: SelectCell is not asked and Click is not called.
    FCol = std::min(FCol, FColCount - 1);
    update();
}

void TGridBase::SetRowCount(int Value)
{
    // At least one row stays below the fixed ones: with one fixed row, 0 becomes 2.
    Value = std::max(FFixedRows + 1, Value);
    if (Value == FRowCount)
        return;
    FRowCount = Value;
    FRow = std::min(FRow, FRowCount - 1);
    update();
}

void TGridBase::SetFixedRows(int Value)
{
    // Limited by the present row count, so raise RowCount first: with 5 rows, asking for 6 fixed
    // ones gives 4.
    Value = std::clamp(Value, 0, FRowCount - 1);
    if (Value == FFixedRows)
        return;
    FFixedRows = Value;
    // The current cell is pushed out of the new headers: row 1 becomes row 2 when two rows are
    // fixed.
    FRow = std::max(FRow, FFixedRows);
    update();
}

void TGridBase::SetDefaultColWidth(int Value)
{
    Value = std::max(0, Value);
    if (Value == FDefaultColWidth)
        return;
    FDefaultColWidth = Value;
    update();
}

void TGridBase::SetDefaultRowHeight(int Value)
{
    Value = std::max(0, Value);
    if (Value == FDefaultRowHeight)
        return;
    FDefaultRowHeight = Value;
    update();
}

void TGridBase::SetGridLineWidth(int Value)
{
    Value = std::max(0, Value);
    if (Value == FGridLineWidth)
        return;
    FGridLineWidth = Value;
    update();
}

void TGridBase::SetOptions(TGridOptions Value)
{
    if (Value == FOptions)
        return;
    FOptions = Value;
    update();
}

void TGridBase::SetDefaultDrawing(bool Value)
{
    if (Value == FDefaultDrawing)
        return;
    FDefaultDrawing = Value;
    update();
}

bool TGridBase::IsValidCell(int ACol, int ARow) const
{
    return ACol >= 0 && ACol < FColCount && ARow >= 0 && ARow < FRowCount;
}

QRect TGridBase::CellRect(int ACol, int ARow) const
{
    if (!IsValidCell(ACol, ARow))
        return {};
    // With the default sizes the step is 65 by 25, so cell (2, 1) starts at x 130, y 25 and
    // measures 64 by 24.
    return QRect(ACol * (FDefaultColWidth + FGridLineWidth), ARow * (FDefaultRowHeight + FGridLineWidth),
                 FDefaultColWidth, FDefaultRowHeight);
}

bool TGridBase::MouseToCell(const QPoint& Point, int& ACol, int& ARow) const
{
    const int StepX = FDefaultColWidth + FGridLineWidth;
    const int StepY = FDefaultRowHeight + FGridLineWidth;
    // Negative points must go before the division, which rounds towards zero and would put x = -5
    // in column 0. Zero width and zero line together would divide by zero.
    if (Point.x() < 0 || Point.y() < 0 || StepX <= 0 || StepY <= 0)
        return false;
    // A point on a grid line counts to the cell before it.
    const int C = Point.x() / StepX;
    const int R = Point.y() / StepY;
    // The outputs are written only after this test, so a miss leaves the caller's variables as
    // they were.
    if (!IsValidCell(C, R))
        return false;
    ACol = C;
    ARow = R;
    return true;
}

bool TGridBase::MoveColRow(int ACol, int ARow)
{
    // SelectCell comes last, so an override is asked here only about cells inside the grid and
    // below the fixed rows. It is asked for the current cell as well.
    if (!IsValidCell(ACol, ARow) || ARow < FFixedRows || !SelectCell(ACol, ARow))
        return false;
    if (ACol != FCol || ARow != FRow) {
        // The old cell must be marked for repainting before FCol and FRow change. The extra pixel
        // on each side takes in the adjoining grid lines.
        update(CellRect(FCol, FRow).adjusted(-1, -1, 1, 1));
        FCol = ACol;
        FRow = ARow;
        update(CellRect(FCol, FRow).adjusted(-1, -1, 1, 1));
        TellCurrentCellLater();
    }
    return true;
}

QString TGridBase::CellName(int, int) const
{
    return {};
}

void TGridBase::CurrentCellChanged()
{
    // The report compares names, so it stays silent unless CellName now returns something else for
    // the cell.
    TellCurrentCellLater();
}

void TGridBase::TellCurrentCellLater()
{
    // One queued report is enough for several moves, since it reads the current cell when it runs.
    if (FTellPending || !QAccessible::isActive())
        return;
    FTellPending = true;
    // With this as the context object, Qt drops the queued call if the grid is destroyed first.
    QMetaObject::invokeMethod(this, [this] { TellCurrentCell(); }, Qt::QueuedConnection);
}

void TGridBase::TellCurrentCell()
{
    // Cleared first, so that a move made while the report is being delivered can queue another.
    FTellPending = false;
    if (!QAccessible::isActive() || !IsValidCell(FCol, FRow) || FRow < FFixedRows)
        return;
    const QString Name = CellName(FCol, FRow);
    const bool Focused = hasFocus();
    // A screen reader speaks a cell when it becomes the focused one; the same cell twice would
    // be spoken twice.
    if (FCol == FToldCol && FRow == FToldRow && Name == FToldName && (FToldFocused || !Focused))
        return;
    const int Child = CellIndex(FCol, FRow);
    if (Focused) {
        QAccessibleEvent Focus(this, QAccessible::Focus);
        Focus.setChild(Child);
        QAccessible::updateAccessibility(&Focus);
    }
    QAccessibleEvent Selection(this, QAccessible::Selection);
    Selection.setChild(Child);
    QAccessible::updateAccessibility(&Selection);
    // Readers keep the states they were told: the cell left behind is told unselected.
    if (IsValidCell(FToldCol, FToldRow) && (FToldCol != FCol || FToldRow != FRow)) {
        // Going from (4, 1) to (0, 2) with 5 columns selects child 10 and takes the selection from
        // child 9.
        QAccessibleEvent Left(this, QAccessible::SelectionRemove);
        Left.setChild(CellIndex(FToldCol, FToldRow));
        QAccessible::updateAccessibility(&Left);
    }
    // Stored last, because the event above still needs the previous place. A cell told without
    // focus is told again once the grid has it.
    FToldCol = FCol;
    FToldRow = FRow;
    FToldName = Name;
    FToldFocused = Focused;
}

void TGridBase::FocusCell(int ACol, int ARow)
{
    // Accepting the cell that is already current counts as success, so pressing it again clicks
    // again; an arrow key at the edge fails and does not click.
    if (MoveColRow(ACol, ARow))
        Click();
}

void TGridBase::Click()
{
    if (OnClick)
        OnClick(this);
}

void TGridBase::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

bool TGridBase::SelectCell(int ACol, int ARow)
{
    return IsValidCell(ACol, ARow) && ARow >= FFixedRows;
}

void TGridBase::DrawCell(QPainter&, int, int, const QRect&, TGridDrawState)
{
}

void TGridBase::KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
    // Read after the handler, which may have moved the current cell or replaced Key.
    int C = FCol;
    int R = FRow;
    switch (Key) {
    case Qt::Key_Left: --C; break;
    case Qt::Key_Right: ++C; break;
    case Qt::Key_Up: --R; break;
    case Qt::Key_Down: ++R; break;
    default: return;
    }
    if (C != FCol || R != FRow)
        FocusCell(C, R);
}

void TGridBase::PressAt(const QPoint& Point)
{
    int C = 0;
    int R = 0;
    if (MouseToCell(Point, C, R) && R >= FFixedRows)
        FocusCell(C, R);
}

void TGridBase::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(Event);
        return;
    }
    // The grid takes the focus even when the press hits a header or empty space, and before Click
    // runs.
    setFocus(Qt::MouseFocusReason);
    PressAt(Event->position().toPoint());
    Event->accept();
}

void TGridBase::mouseDoubleClickEvent(QMouseEvent* Event)
{
    if (Event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(Event);
        return;
    }
    // The second press of a double click selects like the first, then the double click follows.
    PressAt(Event->position().toPoint());
    // Follows wherever the press fell, so a handler finds the current cell in Col and Row, not
    // necessarily a cell under the pointer.
    DblClick();
    Event->accept();
}

void TGridBase::keyPressEvent(QKeyEvent* Event)
{
    int Key = Event->key();
    // Noted before KeyDown, which may change Key: an arrow key is consumed even if a handler
    // cleared it or the cell could not move.
    const bool Arrow = Key == Qt::Key_Left || Key == Qt::Key_Right || Key == Qt::Key_Up || Key == Qt::Key_Down;
    KeyDown(Key, Event->modifiers());
    if (Arrow || Key == 0)
        Event->accept();
    else
        QWidget::keyPressEvent(Event);
}

void TGridBase::focusInEvent(QFocusEvent* Event)
{
    QWidget::focusInEvent(Event);
    // Qt announces the grid itself; the current cell is told after it, so that a screen reader
    // goes on to speak the cell.
    FToldFocused = false;
    // With the told focus cleared, the report goes out although place and name are unchanged.
    TellCurrentCellLater();
}

void TGridBase::PaintLines(QPainter& Painter)
{
    if (FGridLineWidth <= 0)
        return;
    const QColor FixedLine = palette().color(QPalette::Dark);
    const QColor CellLine = palette().color(QPalette::Button);
    for (int R = 0; R < FRowCount; ++R) {
        const bool Fixed = R < FFixedRows;
        const bool Vert = (FOptions & (Fixed ? goFixedVertLine : goVertLine)) != 0;
        const bool Horz = (FOptions & (Fixed ? goFixedHorzLine : goHorzLine)) != 0;
        const QColor& LineColor = Fixed ? FixedLine : CellLine;
        for (int C = 0; C < FColCount; ++C) {
            // Each cell draws the line to its right and the one below: cell (0, 1) ends at x 63,
            // so its vertical line is at x 64. Both lines run on by the line width to fill the
            // crossing.
            const QRect Cell = CellRect(C, R);
            if (Vert)
                Painter.fillRect(QRect(Cell.right() + 1, Cell.top(), FGridLineWidth, Cell.height() + FGridLineWidth),
                                 LineColor);
            if (Horz)
                Painter.fillRect(QRect(Cell.left(), Cell.bottom() + 1, Cell.width() + FGridLineWidth, FGridLineWidth),
                                 LineColor);
        }
    }
}

void TGridBase::paintEvent(QPaintEvent*)
{
    QPainter Painter(this);
    const QPalette& Pal = palette();
    Painter.fillRect(rect(), Pal.color(QPalette::Base));
    // Lines first: a cell may paint over the line below it.
    PaintLines(Painter);
    const bool Focused = hasFocus();
    for (int R = 0; R < FRowCount; ++R) {
        for (int C = 0; C < FColCount; ++C) {
            const QRect Cell = CellRect(C, R);
            TGridDrawState State = 0;
            if (R < FFixedRows)
                State |= gdFixed;
            if (C == FCol && R == FRow && R >= FFixedRows) {
                State |= gdSelected;
                if (Focused)
                    State |= gdFocused;
            }
            // Confines what DrawCell does to the painter, such as a clip or another pen, to this
            // one cell.
            Painter.save();
            Painter.setFont(font());
            if (FDefaultDrawing) {
                // Headers take button colours. The current cell takes the highlight, except that
                // with the focus and without goDrawFocusSelected it keeps the plain colours and
                // only the frame marks it.
                QColor Back = Pal.color(QPalette::Base);
                QColor Text = Pal.color(QPalette::Text);
                if (State & gdFixed) {
                    Back = Pal.color(QPalette::Button);
                    Text = Pal.color(QPalette::ButtonText);
                } else if ((State & gdSelected) && ((FOptions & goDrawFocusSelected) || !(State & gdFocused))) {
                    Back = Pal.color(QPalette::Highlight);
                    Text = Pal.color(QPalette::HighlightedText);
                }
                Painter.fillRect(Cell, Back);
                Painter.setBrush(Back);
                Painter.setPen(Text);
            }
            DrawCell(Painter, C, R, Cell, State);
            Painter.restore();
            // Drawn after restore and after DrawCell, so the frame lies on top of the cell's
            // content.
            if (FDefaultDrawing && (State & gdFocused)) {
                QStyleOptionFocusRect Option;
                Option.initFrom(this);
                // Has to follow initFrom, which sets the rectangle to that of the whole widget.
                Option.rect = Cell;
                Option.backgroundColor = Pal.color(QPalette::Highlight);
                style()->drawPrimitive(QStyle::PE_FrameFocusRect, &Option, &Painter, this);
            }
        }
    }
}
