// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader hears from the grid and the list: the grid is a table of named cells whose
// current cell is told, once, as the focused and selected one after every move and when the grid
// gets the focus; a list that gets the focus tells its current row after itself.
#include "AccessRecorder.h"
#include "TGridBase.h"
#include "TListBox.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Names = std::vector<std::string>;

// Four columns, a header row and three rows of cells named "row/col" (plus Suffix, which stands
// for other contents in the same cells); refused cells cannot become current.
class TNamedGrid : public TGridBase {
public:
    std::set<std::pair<int, int>> Refused;
    std::string Suffix;

    explicit TNamedGrid(QWidget* Parent) : TGridBase(Parent)
    {
        SetColCount(4);
        SetRowCount(4);
        SetFixedRows(1);
        SetDefaultColWidth(20);
        SetDefaultRowHeight(10);
        resize(4 * 21, 4 * 11);
        setAccessibleName(QStringLiteral("Days"));
        MoveColRow(1, 2);
    }
    QString CellName(int ACol, int ARow) const override
    {
        if (ARow == 0)
            return QStringLiteral("H%1").arg(ACol);
        return QStringLiteral("%1/%2").arg(ARow).arg(ACol) + QString::fromStdString(Suffix);
    }
    void ContentsChanged() { CurrentCellChanged(); }

protected:
    bool SelectCell(int ACol, int ARow) override
    {
        return !Refused.count({ACol, ARow}) && TGridBase::SelectCell(ACol, ARow);
    }
};

struct GridFixture : testing::Test {
    QWidget Window;
    TNamedGrid* Grid = new TNamedGrid(&Window);
    QWidget* Other = new QWidget(&Window);
    GridFixture()
    {
        Window.resize(200, 100);
        Other->setFocusPolicy(Qt::StrongFocus);
        Other->move(0, 60);
    }
    QAccessibleInterface* Table() const { return QAccessible::queryAccessibleInterface(Grid); }
};

} // namespace

TEST_F(GridFixture, TableWithOneNamedChildPerCellRowByRow)
{
    const TAccessRecorder Recorder;
    Window.show();
    QAccessibleInterface* Face = Table();
    ASSERT_NE(Face, nullptr);
    EXPECT_EQ(Face->role(), QAccessible::Table);
    EXPECT_EQ(Face->text(QAccessible::Name), QStringLiteral("Days"));
    ASSERT_EQ(Face->childCount(), 16);
    EXPECT_EQ(Face->child(16), nullptr);
    EXPECT_EQ(Face->child(-1), nullptr);
    Grid->Refused.insert({3, 3});
    const struct {
        int Index, Col, Row;
        QAccessible::Role Role;
        const char* Name;
        bool Selectable, Focusable, Selected;
    } Cases[] = {
        {0, 0, 0, QAccessible::ColumnHeader, "H0", false, false, false},
        {3, 3, 0, QAccessible::ColumnHeader, "H3", false, false, false},
        {4, 0, 1, QAccessible::Cell, "1/0", true, true, false},
        {9, 1, 2, QAccessible::Cell, "2/1", true, true, true}, // the current cell
        {14, 2, 3, QAccessible::Cell, "3/2", true, true, false},
        // A cell that can never become current is no place for the focus.
        {15, 3, 3, QAccessible::Cell, "3/3", false, false, false},
    };
    // The table's rows and columns, without which a reader takes it for layout and never
    // speaks its name: the same cells, by row and column.
    QAccessibleTableInterface* Rows = Face->tableInterface();
    ASSERT_NE(Rows, nullptr);
    EXPECT_EQ(Rows->rowCount(), 4);
    EXPECT_EQ(Rows->columnCount(), 4);
    EXPECT_EQ(Rows->cellAt(4, 0), nullptr);
    EXPECT_EQ(Rows->cellAt(0, -1), nullptr);
    ASSERT_EQ(Rows->selectedCells().size(), 1);
    EXPECT_EQ(Rows->selectedCells().front(), Face->child(9)) << "the current cell";
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        QAccessibleInterface* Cell = Face->child(C.Index);
        ASSERT_NE(Cell, nullptr);
        EXPECT_EQ(Face->child(C.Index), Cell) << "one object per cell";
        EXPECT_EQ(Face->indexOfChild(Cell), C.Index);
        EXPECT_EQ(Cell->parent(), Face);
        EXPECT_EQ(Cell->role(), C.Role);
        EXPECT_EQ(Cell->text(QAccessible::Name).toStdString(), C.Name);
        EXPECT_EQ(Rows->cellAt(C.Row, C.Col), Cell);
        EXPECT_EQ(bool(Cell->state().selectable), C.Selectable);
        EXPECT_EQ(bool(Cell->state().focusable), C.Focusable);
        EXPECT_EQ(bool(Cell->state().selected), C.Selected);
        EXPECT_FALSE(Cell->state().focused) << "the grid has no focus";
        const QRect Rect = Grid->CellRect(C.Col, C.Row);
        EXPECT_EQ(Cell->rect(), QRect(Grid->mapToGlobal(Rect.topLeft()), Rect.size()));
        const QPoint Centre = Cell->rect().center();
        EXPECT_EQ(Face->childAt(Centre.x(), Centre.y()), Cell);
    }
}

TEST_F(GridFixture, EveryMoveTellsTheNewCurrentCellOnceFocusedAndSelected)
{
    const struct {
        const char* What;
        int Key;
        bool RefuseBelow; // the cell under the current one cannot become current
        Names Told;
    } Cases[] = {
        {"right", Qt::Key_Right, false, {"2/2"}},
        {"left", Qt::Key_Left, false, {"2/0"}},
        {"up", Qt::Key_Up, false, {"1/1"}},
        {"down", Qt::Key_Down, false, {"3/1"}},
        {"down into a refused cell: no move, nothing told", Qt::Key_Down, true, {}},
        {"a key that moves nothing", Qt::Key_Home, false, {}},
    };
    TAccessRecorder Recorder;
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        Grid->Refused.clear();
        if (C.RefuseBelow)
            Grid->Refused.insert({1, 3});
        Grid->MoveColRow(1, 2);
        TAccessRecorder::Focus(Grid);
        Recorder.Events.clear();
        PressKey(Grid, C.Key);
        TAccessRecorder::Settle();
        EXPECT_EQ(Recorder.Focused(), C.Told);
        EXPECT_EQ(Recorder.Names(QAccessible::Selection), C.Told);
        // The cell left behind is told too, unselected: a reader keeps the states it was told.
        EXPECT_EQ(Recorder.Names(QAccessible::SelectionRemove), C.Told.empty() ? Names{} : Names{"2/1"});
        if (!C.Told.empty()) {
            const TAccessEvent Told = Recorder.Last(QAccessible::Focus);
            EXPECT_EQ(Told.Role, QAccessible::Cell);
            EXPECT_TRUE(Told.Focused);
            EXPECT_TRUE(Told.Selected);
            EXPECT_FALSE(Recorder.Last(QAccessible::SelectionRemove).Selected);
        }
    }
}

TEST_F(GridFixture, TheFocusTellsTheGridThenItsCurrentCellEveryTime)
{
    TAccessRecorder Recorder;
    TAccessRecorder::Focus(Grid);
    EXPECT_EQ(Recorder.Focused(), (Names{"Days", "2/1"}));
    EXPECT_EQ(Recorder.Last(QAccessible::Focus).Role, QAccessible::Cell);
    TAccessRecorder::Focus(Other);
    Recorder.Events.clear();
    TAccessRecorder::Focus(Grid);
    EXPECT_EQ(Recorder.Focused(), (Names{"Days", "2/1"})) << "back in the grid, the same cell is told again";
    EXPECT_TRUE(Recorder.Last(QAccessible::Focus).Focused);
}

TEST_F(GridFixture, WithoutTheFocusAMoveIsToldAsASelectionOnly)
{
    TAccessRecorder Recorder;
    TAccessRecorder::Focus(Other);
    Recorder.Events.clear();
    Grid->MoveColRow(2, 3);
    TAccessRecorder::Settle();
    EXPECT_EQ(Recorder.Focused(), Names{}) << "the focus stays where the user is";
    EXPECT_EQ(Recorder.Names(QAccessible::Selection), Names{"3/2"});
}

TEST_F(GridFixture, ACellThatShowsSomethingElseIsANewObjectAndToldAgain)
{
    TAccessRecorder Recorder;
    TAccessRecorder::Focus(Grid);
    const QAccessible::Id Before = QAccessible::uniqueId(Table()->child(9));
    Recorder.Events.clear();
    Grid->ContentsChanged();
    TAccessRecorder::Settle();
    EXPECT_EQ(Recorder.Focused(), Names{}) << "nothing changed, nothing told";
    EXPECT_EQ(QAccessible::uniqueId(Table()->child(9)), Before);

    Grid->Suffix = "b";
    Grid->ContentsChanged();
    TAccessRecorder::Settle();
    EXPECT_EQ(Recorder.Focused(), Names{"2/1b"});
    const QAccessible::Id After = QAccessible::uniqueId(Table()->child(9));
    EXPECT_NE(After, Before) << "a reader would take the old object for the one already spoken";
    // A reader may still hold the old one, the cell it spoke last: it lives on for a while.
    QAccessibleInterface* Old = QAccessible::accessibleInterface(Before);
    ASSERT_NE(Old, nullptr);
    EXPECT_TRUE(Old->isValid());
    EXPECT_EQ(Table()->indexOfChild(Old), 9);
    // but not for ever: two tables' worth (32 cells here) are kept, the older ones go.
    for (int Turn = 0; Turn < 32; ++Turn) {
        Grid->Suffix = "c" + std::to_string(Turn);
        ASSERT_NE(Table()->child(9), nullptr);
    }
    EXPECT_NE(QAccessible::accessibleInterface(After), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(Before), nullptr);
}

TEST(ListAccess, TheFocusTellsTheListThenItsSelectedRow)
{
    const struct {
        const char* What;
        int Selected;
        QAccessible::Role LastRole;
        const char* LastName;
    } Cases[] = {
        {"a selected row", 1, QAccessible::ListItem, "2025"},
        // Qt makes the first row current on its way in, and tells of it, before the list; the
        // list itself is told last, and the reader stays there.
        {"no selection", -1, QAccessible::List, "Year"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        QWidget Window;
        auto* Other = new QWidget(&Window);
        Other->setFocusPolicy(Qt::StrongFocus);
        auto* List = new TListBox(&Window);
        List->setAccessibleName(QStringLiteral("Year"));
        List->SetItems({QStringLiteral("2024"), QStringLiteral("2025"), QStringLiteral("2026")});
        List->SetItemIndex(C.Selected);
        TAccessRecorder Recorder;
        TAccessRecorder::Focus(Other);
        Recorder.Events.clear();
        TAccessRecorder::Focus(List);
        const TAccessEvent Last = Recorder.Last(QAccessible::Focus);
        EXPECT_EQ(Last.Role, C.LastRole);
        EXPECT_EQ(Last.Name, C.LastName);
        EXPECT_EQ(List->ItemIndex(), C.Selected) << "the focus selects nothing";
        if (C.Selected >= 0) {
            EXPECT_EQ(Recorder.Focused(), (Names{"Year", "2025"})) << "the list, then its row";
            EXPECT_TRUE(Last.Focused);
            EXPECT_TRUE(Last.Selected);
        }
    }
}
