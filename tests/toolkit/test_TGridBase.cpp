// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The grid base: cell geometry, the current cell, mouse and arrow keys, DrawCell and default drawing.
#include "TGridBase.h"
#include "UserInput.h"

#include <QImage>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

// Records what the grid asks and calls; refuses the cells in Refused.
class TRecordingGrid : public TGridBase {
public:
    // One letter per call, in order: S when a cell is asked for, K for a click. "SK" therefore
    // means asked first, then clicked.
    std::string Log;
    std::set<std::pair<int, int>> Refused;
    struct TDrawn {
        int Col, Row;
        TGridDrawState State;
    };
    // Grows with every paint and is not cleared by the grid, so a test that counts entries must
    // render once only.
    std::vector<TDrawn> Drawn;

    // A cell of 20 by 10 plus a line of 1 gives steps of 21 and 11 pixels, which the tests use to
    // compute their points. Seven of each make the widget 147 by 77, exactly the size of its
    // cells.
    TRecordingGrid()
    {
        SetColCount(7);
        SetRowCount(7);
        SetFixedRows(1);
        SetDefaultColWidth(20);
        SetDefaultRowHeight(10);
        SetGridLineWidth(1);
        resize(7 * 21, 7 * 11);
        MoveColRow(3, 3);
        // The move to the starting cell has already logged an S, which the tests must not see.
        Log.clear();
    }

protected:
    bool SelectCell(int ACol, int ARow) override
    {
        Log += "S";
        // Logged before the refusal is decided, so a refused cell still leaves its S.
        if (Refused.count({ACol, ARow}))
            return false;
        return TGridBase::SelectCell(ACol, ARow);
    }
    void Click() override
    {
        Log += "K";
        TGridBase::Click();
    }
    void DrawCell(QPainter& Canvas, int ACol, int ARow, const QRect& Rect, TGridDrawState State) override
    {
        Drawn.push_back({ACol, ARow, State});
        TGridBase::DrawCell(Canvas, ACol, ARow, Rect, State);
    }
};

QImage Render(QWidget& W)
{
    QImage Image(W.size(), QImage::Format_RGB32);
    // Black marks any pixel that nothing painted, since a new QImage holds undefined contents.
    Image.fill(Qt::black);
    W.render(&Image);
    return Image;
}

TEST(GridGeometry, CellRectanglesAndHits)
{
    TRecordingGrid Grid;
    EXPECT_EQ(Grid.CellRect(0, 0), QRect(0, 0, 20, 10));
    // Column 3 starts at 3 * 21 = 63 and row 2 at 2 * 11 = 22; the line is not part of the
    // rectangle.
    EXPECT_EQ(Grid.CellRect(3, 2), QRect(63, 22, 20, 10));
    EXPECT_EQ(Grid.CellRect(6, 6), QRect(126, 66, 20, 10));
    EXPECT_TRUE(Grid.CellRect(7, 0).isEmpty());
    EXPECT_TRUE(Grid.CellRect(0, -1).isEmpty());
    // The last cell's line ends at x = 146 and y = 76, so 147 and 77 are the first misses to the
    // right and below.
    const struct {
        QPoint Point;
        bool Hit;
        int Col, Row;
    } Cases[] = {
        {{0, 0}, true, 0, 0},     {{19, 9}, true, 0, 0},  {{20, 10}, true, 0, 0}, // a line counts to the cell before it
        {{21, 11}, true, 1, 1},   {{146, 76}, true, 6, 6}, {{147, 5}, false, 0, 0}, {{5, 77}, false, 0, 0},
        {{-1, 5}, false, 0, 0},
    };
    for (const auto& C : Cases) {
        // No cell has this index, so a hit that failed to set its outputs would show.
        int Col = -9, Row = -9;
        EXPECT_EQ(Grid.MouseToCell(C.Point, Col, Row), C.Hit) << C.Point.x() << "," << C.Point.y();
        if (C.Hit) {
            EXPECT_EQ(Col, C.Col);
            EXPECT_EQ(Row, C.Row);
        }
    }
}

TEST(GridCurrentCell, MoveAsksButNeverClicks)
{
    TRecordingGrid Grid;
    EXPECT_TRUE(Grid.MoveColRow(5, 2));
    EXPECT_EQ(Grid.Log, "S");
    EXPECT_EQ(Grid.Col(), 5);
    EXPECT_EQ(Grid.Row(), 2);
    Grid.Refused.insert({1, 1});
    EXPECT_FALSE(Grid.MoveColRow(1, 1));
    EXPECT_EQ(Grid.Col(), 5);
    EXPECT_EQ(Grid.Row(), 2);
    // The refused move above was asked for and logged, so the log is emptied before checking that
    // the next two moves ask nothing.
    Grid.Log.clear();
    EXPECT_FALSE(Grid.MoveColRow(1, 0)); // fixed row: not even asked
    // Columns run from 0 to 6, so this move fails before SelectCell is called.
    EXPECT_FALSE(Grid.MoveColRow(9, 3));
    EXPECT_EQ(Grid.Log, "");
}

TEST(GridMouse, PressSelectsAndClicks)
{
    // The point (47, 49) lies in column 2, row 4, as 47 / 21 is 2 and 49 / 11 is 4. Pressing the
    // current cell again still asks and clicks, while a refusal stops the click and leaves the
    // current cell at (3, 3).
    const struct {
        const char* Name;
        QPoint Point;
        bool Refuse;
        const char* Log;
        int Col, Row;
    } Cases[] = {
        {"day cell", {2 * 21 + 5, 4 * 11 + 5}, false, "SK", 2, 4},
        {"the current cell again", {3 * 21 + 5, 3 * 11 + 5}, false, "SK", 3, 3},
        {"fixed row", {2 * 21 + 5, 5}, false, "", 3, 3},
        {"refused cell", {2 * 21 + 5, 4 * 11 + 5}, true, "S", 3, 3},
        {"outside the cells", {200, 200}, false, "", 3, 3},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TRecordingGrid Grid;
        // Larger than the cells, so that (200, 200) is inside the widget and yet on no cell.
        Grid.resize(300, 300);
        int Clicks = 0;
        Grid.OnClick = [&](QObject* Sender) {
            EXPECT_EQ(Sender, &Grid);
            ++Clicks;
        };
        if (C.Refuse)
            Grid.Refused.insert({2, 4});
        ClickAt(&Grid, C.Point);
        EXPECT_EQ(Grid.Log, C.Log);
        EXPECT_EQ(Grid.Col(), C.Col);
        EXPECT_EQ(Grid.Row(), C.Row);
        // The handler must run exactly once when the log has a K and not at all otherwise.
        EXPECT_EQ(Clicks, static_cast<int>(std::string(C.Log).find('K') != std::string::npos));
    }
}

TEST(GridMouse, DoubleClickSelectsThenFires)
{
    TRecordingGrid Grid;
    std::string Events;
    Grid.OnClick = [&](QObject*) { Events += "K"; };
    Grid.OnDblClick = [&](QObject*) { Events += "D"; };
    const QPointF At(1 * 21 + 5, 2 * 11 + 5);
    // Sent without a press before it, so both the selection and the click have to come from the
    // double-click event itself.
    QMouseEvent Double(QEvent::MouseButtonDblClick, At, Grid.mapToGlobal(At), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(&Grid, &Double);
    EXPECT_EQ(Events, "KD");
    EXPECT_EQ(Grid.Col(), 1);
    EXPECT_EQ(Grid.Row(), 2);
}

TEST(GridKeys, ArrowsMoveWithinTheCellsAskAndClick)
{
    // At an edge the grid neither wraps round nor asks, and Up from row 1 stops because row 0 is
    // fixed. Home is no arrow key: the handler sees it, but nothing moves.
    const struct {
        int Col, Row, Key;
        int ECol, ERow;
        const char* Log;
    } Cases[] = {
        {3, 3, Qt::Key_Left, 2, 3, "SK"},  {3, 3, Qt::Key_Right, 4, 3, "SK"}, {3, 3, Qt::Key_Up, 3, 2, "SK"},
        {3, 3, Qt::Key_Down, 3, 4, "SK"},  {0, 3, Qt::Key_Left, 0, 3, ""},    {6, 3, Qt::Key_Right, 6, 3, ""},
        {3, 1, Qt::Key_Up, 3, 1, ""},      {3, 6, Qt::Key_Down, 3, 6, ""},    {3, 3, Qt::Key_Home, 3, 3, ""},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Col << "," << C.Row << " key " << C.Key);
        TRecordingGrid Grid;
        Grid.MoveColRow(C.Col, C.Row);
        Grid.Log.clear();
        int Seen = 0;
        Grid.OnKeyDown = [&](QObject*, int& Key, Qt::KeyboardModifiers) { Seen = Key; };
        PressKey(&Grid, C.Key);
        EXPECT_EQ(Seen, C.Key);
        EXPECT_EQ(Grid.Col(), C.ECol);
        EXPECT_EQ(Grid.Row(), C.ERow);
        EXPECT_EQ(Grid.Log, C.Log);
    }
}

TEST(GridKeys, HandlerThatClearsTheKeyStopsTheMove)
{
    TRecordingGrid Grid;
    // The key is passed by reference, so the handler can set it to 0 and the grid then has no
    // arrow left to act on.
    Grid.OnKeyDown = [](QObject*, int& Key, Qt::KeyboardModifiers) { Key = 0; };
    PressKey(&Grid, Qt::Key_Left);
    EXPECT_EQ(Grid.Col(), 3);
    EXPECT_EQ(Grid.Log, "");
}

TEST(GridPaint, DrawCellOncePerCellWithItsState)
{
    TRecordingGrid Grid;
    Render(Grid);
    // Seven columns by seven rows, the fixed row included.
    ASSERT_EQ(Grid.Drawn.size(), 49u);
    std::set<std::pair<int, int>> Seen;
    for (const auto& D : Grid.Drawn) {
        Seen.insert({D.Col, D.Row});
        EXPECT_EQ((D.State & TGridBase::gdFixed) != 0, D.Row == 0) << D.Col << "," << D.Row;
        EXPECT_EQ((D.State & TGridBase::gdSelected) != 0, D.Col == 3 && D.Row == 3) << D.Col << "," << D.Row;
        // The grid was never shown or given the focus, so not even the current cell may carry this
        // state.
        EXPECT_EQ(D.State & TGridBase::gdFocused, 0u);
    }
    // 49 calls and 49 different cells together mean that no cell was drawn twice or left out.
    EXPECT_EQ(Seen.size(), 49u);
}

TEST(GridPaint, DefaultDrawingPaintsBackgroundsAndLines)
{
    TRecordingGrid Grid;
    Grid.SetOptions(TGridBase::goFixedVertLine | TGridBase::goFixedHorzLine | TGridBase::goVertLine |
                    TGridBase::goHorzLine | TGridBase::goDrawFocusSelected);
    const QPalette& Pal = Grid.palette();
    // Masks off the alpha byte, so only red, green and blue are compared.
    const auto At = [](const QImage& I, int X, int Y) { return I.pixel(X, Y) & 0xFFFFFFu; };
    const auto Rgb = [&Pal](QPalette::ColorRole Role) { return Pal.color(Role).rgb() & 0xFFFFFFu; };
    QImage Image = Render(Grid);
    EXPECT_EQ(At(Image, 5, 5), Rgb(QPalette::Button));             // fixed cell
    EXPECT_EQ(At(Image, 3 * 21 + 5, 3 * 11 + 5), Rgb(QPalette::Highlight)); // current cell
    EXPECT_EQ(At(Image, 1 * 21 + 5, 2 * 11 + 5), Rgb(QPalette::Base));      // other cell
    // Column 0 covers x = 0 to 19, so x = 20 is its line; likewise y = 10 is the line under row 0.
    EXPECT_EQ(At(Image, 20, 5), Rgb(QPalette::Dark));              // fixed vertical line
    EXPECT_EQ(At(Image, 5, 10), Rgb(QPalette::Dark));              // line below the fixed row
    EXPECT_EQ(At(Image, 20, 2 * 11 + 5), Rgb(QPalette::Button));   // cell line
    // Row 2 starts at 22 and is 10 high, so y = 32 is the line below it.
    EXPECT_EQ(At(Image, 5, 2 * 11 + 10), Rgb(QPalette::Button));

    // Without cell lines the gaps keep the control's background; the fixed lines stay.
    Grid.SetOptions(TGridBase::goFixedVertLine | TGridBase::goFixedHorzLine | TGridBase::goDrawFocusSelected);
    Image = Render(Grid);
    EXPECT_EQ(At(Image, 20, 2 * 11 + 5), Rgb(QPalette::Base));
    EXPECT_EQ(At(Image, 20, 5), Rgb(QPalette::Dark));

    // Without default drawing DrawCell alone paints: nothing here.
    Grid.SetDefaultDrawing(false);
    Image = Render(Grid);
    EXPECT_EQ(At(Image, 5, 5), Rgb(QPalette::Base));
    EXPECT_EQ(At(Image, 3 * 21 + 5, 3 * 11 + 5), Rgb(QPalette::Base));
}

} // namespace
