// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The grid control as assistive technology sees it: a table whose children are its cells, row by
// row, the fixed rows as column headers. The current cell is the selected child, and the focused
// one while the grid has the keyboard focus. A cell is known by its place and its name: when a
// cell comes to show something else (another month), it is a new object to the reader, which
// then speaks it as it speaks any newly focused cell.
// The table offers no row and column interface on purpose: with one, Orca reads the whole row
// whenever the current cell changes rows, a week of dates of which the user cannot tell the
// selected one; without it, it reads the cell, whose name says all.
#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

#include <deque>

class TGridBase;

// For QAccessible::installFactory: the table for every grid, nothing for other objects.
QAccessibleInterface* GridAccessibleFactory(const QString& ClassName, QObject* Object);

class TGridAccessible : public QAccessibleWidget {
public:
    explicit TGridAccessible(TGridBase* Grid);
    ~TGridAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int Index) const override;
    int indexOfChild(const QAccessibleInterface* Child) const override;
    // X, Y in screen coordinates.
    QAccessibleInterface* childAt(int X, int Y) const override;
    QAccessibleInterface* focusChild() const override;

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
