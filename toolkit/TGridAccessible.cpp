// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The grid control's table and cells for assistive technology.
#include "TGridAccessible.h"

#include "TGridBase.h"

#include <QWindow>

QAccessibleInterface* GridAccessibleFactory(const QString&, QObject* Object)
{
    // The cast matches every subclass of the grid, so the class name is not needed. Null leaves
    // any other object to the remaining factories.
    if (auto* Grid = qobject_cast<TGridBase*>(Object))
        return new TGridAccessible(Grid);
    return nullptr;
}

// --- The table ------------------------------------------------------------------------------

TGridAccessible::TGridAccessible(TGridBase* Grid) : QAccessibleWidget(Grid, QAccessible::Table) {}

// The cells sit in Qt's accessibility cache under their ids and have no QObject whose end would
// remove them, so the table deletes them itself. An id moves from FCells to FReplaced in child(),
// so the two loops cover current and replaced cells.
TGridAccessible::~TGridAccessible()
{
    for (const TKnownCell& Cell : std::as_const(FCells))
        QAccessible::deleteAccessibleInterface(Cell.Id);
    for (QAccessible::Id Id : FReplaced)
        QAccessible::deleteAccessibleInterface(Id);
}

TGridBase* TGridAccessible::Grid() const
{
    return static_cast<TGridBase*>(widget());
}

int TGridAccessible::childCount() const
{
    return Grid()->ColCount() * Grid()->RowCount();
}

QAccessibleInterface* TGridAccessible::child(int Index) const
{
    TGridBase* G = Grid();
    if (Index < 0 || Index >= childCount())
        return nullptr;
    // The reverse of CellIndex: with 7 columns, index 16 is column 2, row 2, and 2 * 7 + 2 gives
    // 16 again. The range check above also rules out a division by zero columns.
    const int Col = Index % G->ColCount();
    const int Row = Index / G->ColCount();
    const QString Name = G->CellName(Col, Row);
    const auto Known = FCells.constFind(Index);
    if (Known != FCells.constEnd()) {
        if (Known->Name == Name)
            if (QAccessibleInterface* Cell = QAccessible::accessibleInterface(Known->Id))
                return Cell;
        // The cell shows something else now: a new object, so that a reader does not take it
        // for the one it has already spoken. Two tables' worth of old ones are kept.
        FReplaced.push_back(Known->Id);
        // Known is invalid from here on, so its id had to be saved first.
        FCells.erase(Known);
        // For a 7 by 7 grid up to 98 old cells stay, and the 99th pushes out the oldest. It is a
        // loop because a grid that has shrunk may have several to drop.
        while (FReplaced.size() > 2 * static_cast<std::size_t>(childCount())) {
            QAccessible::deleteAccessibleInterface(FReplaced.front());
            FReplaced.pop_front();
        }
    }
    auto* Cell = new TGridCellAccessible(G, Col, Row);
    // Registering hands the object to Qt's cache. The name kept beside the id is what the next
    // call compares with.
    FCells.insert(Index, TKnownCell{QAccessible::registerAccessibleInterface(Cell), Name});
    return Cell;
}

int TGridAccessible::indexOfChild(const QAccessibleInterface* Child) const
{
    const auto* Cell = dynamic_cast<const TGridCellAccessible*>(Child);
    // The index comes from the cell's place, not from FCells, so a replaced cell still held by a
    // reader gets an index too.
    if (!Cell || !Cell->isValid() || Cell->parent() != this)
        return -1;
    return Grid()->CellIndex(Cell->Col(), Cell->Row());
}

QAccessibleInterface* TGridAccessible::childAt(int X, int Y) const
{
    int Col = 0, Row = 0;
    if (!Grid()->MouseToCell(Grid()->mapFromGlobal(QPoint(X, Y)), Col, Row))
        return nullptr;
    return child(Grid()->CellIndex(Col, Row));
}

QAccessibleInterface* TGridAccessible::focusChild() const
{
    TGridBase* G = Grid();
    if (!G->hasFocus() || G->Row() < G->FixedRows())
        return nullptr;
    return child(G->CellIndex(G->Col(), G->Row()));
}

void* TGridAccessible::interface_cast(QAccessible::InterfaceType Type)
{
    // The table interface is a second base class, so the pointer must be converted before it
    // becomes void*.
    if (Type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(Type);
}

int TGridAccessible::columnCount() const
{
    return Grid()->ColCount();
}

int TGridAccessible::rowCount() const
{
    return Grid()->RowCount();
}

QAccessibleInterface* TGridAccessible::cellAt(int Row, int Column) const
{
    // Row and column are checked separately because a combined index could hide an error: with 7
    // columns, row 0, column 9 would give index 9, which is row 1, column 2.
    if (Row < 0 || Row >= rowCount() || Column < 0 || Column >= columnCount())
        return nullptr;
    return child(Grid()->CellIndex(Column, Row));
}

int TGridAccessible::selectedCellCount() const
{
    return selectedCells().size();
}

QList<QAccessibleInterface*> TGridAccessible::selectedCells() const
{
    TGridBase* G = Grid();
    if (G->Row() < G->FixedRows())
        return {};
    return {child(G->CellIndex(G->Col(), G->Row()))};
}

// --- A cell ---------------------------------------------------------------------------------

TGridCellAccessible::TGridCellAccessible(TGridBase* Grid, int ACol, int ARow) : FGrid(Grid), FCol(ACol), FRow(ARow)
{
}

bool TGridCellAccessible::isValid() const
{
    // FGrid turns null when the grid is destroyed, and the grid may shrink while a reader still
    // holds the cell.
    return FGrid && FCol < FGrid->ColCount() && FRow < FGrid->RowCount();
}

bool TGridCellAccessible::IsFixed() const
{
    // Uses FGrid unchecked, as IsCurrent does, so callers test isValid first.
    return FRow < FGrid->FixedRows();
}

bool TGridCellAccessible::IsCurrent() const
{
    return !IsFixed() && FCol == FGrid->Col() && FRow == FGrid->Row();
}

QWindow* TGridCellAccessible::window() const
{
    return FGrid ? FGrid->window()->windowHandle() : nullptr;
}

QAccessibleInterface* TGridCellAccessible::parent() const
{
    return FGrid ? QAccessible::queryAccessibleInterface(FGrid.data()) : nullptr;
}

QString TGridCellAccessible::text(QAccessible::Text Kind) const
{
    if (!isValid() || Kind != QAccessible::Name)
        return {};
    // Read from the grid at each call, so a replaced cell gives the present name of its place.
    return FGrid->CellName(FCol, FRow);
}

QRect TGridCellAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect Cell = FGrid->CellRect(FCol, FRow);
    return QRect(FGrid->mapToGlobal(Cell.topLeft()), Cell.size());
}

QAccessible::Role TGridCellAccessible::role() const
{
    return isValid() && IsFixed() ? QAccessible::ColumnHeader : QAccessible::Cell;
}

QAccessible::State TGridCellAccessible::state() const
{
    QAccessible::State State;
    if (!isValid()) {
        State.invalid = true;
        return State;
    }
    State.invisible = !FGrid->isVisible();
    State.disabled = !FGrid->isEnabled();
    if (IsFixed())
        return State;
    // Whether the cell may become current is the grid's question; it only looks. A cell that
    // cannot (a blank one outside the month) is no place for the focus either: a reader
    // would land on a cell that says nothing.
    State.selectable = FGrid->SelectCell(FCol, FRow);
    // The current cell stays focusable even when SelectCell would refuse it, so a focused cell is
    // not reported as unable to take the focus.
    State.focusable = FGrid->focusPolicy() != Qt::NoFocus && (State.selectable || IsCurrent());
    State.selected = IsCurrent();
    State.focused = IsCurrent() && FGrid->hasFocus();
    return State;
}
