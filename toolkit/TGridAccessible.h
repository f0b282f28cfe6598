// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The grid control as assistive technology sees it: a table whose children are its cells, row by
// row, the fixed rows as column headers. The current cell is the selected child, and the focused
// one while the grid has the keyboard focus. A cell is known by its place and its name: when a
// cell comes to show something else (another month), it is a new object to the reader, which
// then speaks it as it speaks any newly focused cell.
// The table offers its rows and columns: a reader takes a table without them for layout only and
// passes over it, so that its name and role are never spoken when the focus comes into it.
#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

#include <deque>

class TGridBase;

// For QAccessible::installFactory: the table for every grid, nothing for other objects.
QAccessibleInterface* GridAccessibleFactory(const QString& ClassName, QObject* Object);

class TGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TGridAccessible(TGridBase* Grid);
    ~TGridAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int Index) const override;
    int indexOfChild(const QAccessibleInterface* Child) const override;
    // X, Y in screen coordinates.
    QAccessibleInterface* childAt(int X, int Y) const override;
    QAccessibleInterface* focusChild() const override;
    void* interface_cast(QAccessible::InterfaceType Type) override;

    // The rows and columns, the fixed rows among them.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int Row, int Column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    TGridBase* Grid() const;

    struct TKnownCell {
        QAccessible::Id Id;
        QString Name;
    };
    mutable QHash<int, TKnownCell> FCells; // by child index
    // Cells replaced by new ones, oldest first. A reader may still hold one (the cell it spoke
    // last): Orca fails to speak the next cell when the last one has vanished, so they live on
    // for a while, as cells of the same place.
    mutable std::deque<QAccessible::Id> FReplaced;
};

class TGridCellAccessible : public QAccessibleInterface {
public:
    TGridCellAccessible(TGridBase* Grid, int ACol, int ARow);

    int Col() const { return FCol; }
    int Row() const { return FRow; }

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text Kind) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

private:
    bool IsFixed() const;
    bool IsCurrent() const;

    QPointer<TGridBase> FGrid;
    int FCol;
    int FRow;
};
