// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit layer's promises to the window: timers, lists, check boxes, pictures, labels, the
// radio group, the message box and the notification-area icon.
#include "TCheckBox.h"
#include "TImage.h"
#include "TLabel.h"
#include "TListBox.h"
#include "TMessageBox.h"
#include "TRadioGroup.h"
#include "TTimer.h"
#include "TTrayHost.h"
#include "TTrayIcon.h"

#include "TimerProbe.h"
#include "UserInput.h"

#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSystemTrayIcon>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>
#include <vector>

namespace {

// Each row's text is its own number, so a test can tell from the text alone which row it is
// looking at: Rows(3) gives "0", "1", "2". A count of zero or less gives an empty list.
QStringList Rows(int count)
{
    QStringList rows;
    for (int i = 0; i < count; ++i)
        rows << QString::number(i);
    return rows;
}

} // namespace

// --- Timer -----------------------------------------------------------------------------------------

TEST(Timer, StartsDisabledWithOneSecond)
{
    TTimer timer;
    EXPECT_FALSE(timer.Enabled());
    EXPECT_FALSE(timer.Running());
    EXPECT_EQ(timer.Interval(), 1000);
}

TEST(Timer, EnablingARunningTimerKeepsItsPeriod)
{
    TTimer timer;
    timer.SetPrecise(true); // its time left is then the period's own, not a coarse one
    timer.SetInterval(400);
    timer.SetEnabled(true);
    const int before = TimeLeftAfter(timer);
    // The two asserts give the later comparison its meaning. A restarted period would read about
    // 400 again, and only a reading already below 400 can tell that from a period that simply ran
    // on.
    ASSERT_GT(before, 0);
    ASSERT_LT(before, 400) << "time has passed since the start";
    timer.SetEnabled(true);
    EXPECT_LE(timer.RemainingTime(), before) << "a second enable must not restart the period";
    EXPECT_TRUE(timer.Running());
}

TEST(Timer, ChangedIntervalRestartsWithTheNewPeriod)
{
    TTimer timer;
    timer.SetInterval(400);
    timer.SetEnabled(true);
    ASSERT_LE(timer.RemainingTime(), 420) << "coarse: at most 5 % late";
    timer.SetInterval(3000);
    EXPECT_EQ(timer.Interval(), 3000);
    // The limit lies far above anything the old 400 ms period could give and well below 3000, so a
    // coarse timer or a slow machine does not upset the check. An interval that waited for the
    // running period to end would read at most about 420 here.
    EXPECT_GT(timer.RemainingTime(), 2500) << "the new period runs from now";
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Running());
    EXPECT_EQ(timer.RemainingTime(), -1);
}

TEST(Timer, TicksOnlyWhileEnabled)
{
    TTimer timer;
    int ticks = 0;
    QObject* sender = nullptr;
    QEventLoop loop;
    // The handler does the counting, keeps the sender and ends the loop, so exec() below returns
    // in the very tick that is being tested and no second tick can slip into the count.
    timer.OnTimer = [&](QObject* s) {
        ++ticks;
        sender = s;
        loop.quit();
    };
    timer.SetInterval(10);
    EXPECT_FALSE(timer.Running()) << "an interval alone starts nothing";
    EXPECT_EQ(timer.RemainingTime(), -1);
    QApplication::processEvents();
    EXPECT_EQ(ticks, 0);

    timer.SetEnabled(true);
    ASSERT_TRUE(timer.Running());
    EXPECT_GE(timer.RemainingTime(), 0);
    EXPECT_LE(timer.RemainingTime(), 11);
    // The first tick ends the loop; the guard only ends a wait for a tick that never comes.
    QTimer::singleShot(5000, &loop, [&] { loop.exit(1); });
    // quit() from the handler makes exec() return 0, the guard's exit(1) makes it return 1, so the
    // result says which of them ended the wait. The guard has the loop as its context object and
    // is therefore dropped with it when the test ends before the five seconds are up.
    ASSERT_EQ(loop.exec(), 0) << "no tick within five seconds";
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(sender, &timer);

    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Running());
    EXPECT_EQ(timer.RemainingTime(), -1) << "no tick is due any more";
    const int stopped = ticks;
    // A timeout that was already waiting when the timer was switched off would be delivered by
    // this call and show up in the count.
    QApplication::processEvents();
    EXPECT_EQ(ticks, stopped);
}

// On a clock of its own a timer ticks when that clock passes its due time, with the same rules.
TEST(Timer, OnAManualClockTicksAtItsDueTimes)
{
    // The clock is declared before the timers that are given its address, so it is destroyed after
    // them.
    TManualClock clock;
    TTimer fast, slow;
    std::vector<std::pair<char, std::int64_t>> ticks;
    fast.OnTimer = [&](QObject*) { ticks.emplace_back('f', clock.Now()); };
    slow.OnTimer = [&](QObject*) {
        ticks.emplace_back('s', clock.Now());
        slow.SetEnabled(false); // a one-shot, as the handlers make them
    };
    for (TTimer* timer : {&fast, &slow})
        timer->SetClock(&clock);
    fast.SetInterval(300);
    slow.SetInterval(500);
    fast.SetEnabled(true);
    slow.SetEnabled(true);
    EXPECT_EQ(fast.RemainingTime(), 300);

    // One millisecond short of the first due time. The remaining time of 1 that follows also shows
    // that the timer counts by the manual clock, since next to no real time has passed.
    clock.Advance(299);
    EXPECT_TRUE(ticks.empty()) << "nothing is due before 300 ms";
    EXPECT_EQ(fast.RemainingTime(), 1);
    fast.SetEnabled(true); // already running: the period stands
    EXPECT_EQ(fast.RemainingTime(), 1);
    // This single step goes from 299 to 1000 and crosses four due times. Each handler must find
    // the clock at its own due time, not at 1000, and the ticks of both timers must come in order
    // of time: 300, 500, 600, 900. The slow timer switches itself off inside its handler, so it
    // has no entry at 1000.
    clock.Advance(701);
    const std::vector<std::pair<char, std::int64_t>> expected = {{'f', 300}, {'s', 500}, {'f', 600}, {'f', 900}};
    EXPECT_EQ(ticks, expected);
    EXPECT_FALSE(slow.Running());
    EXPECT_EQ(slow.RemainingTime(), -1);

    // The clock stands at 1000 and the last fast tick was at 900, so the old period would have
    // been due at 1200. The new period counts from the change: nothing up to 1999, then one tick
    // at 2000.
    fast.SetInterval(1000); // from now
    clock.Advance(999);
    EXPECT_EQ(ticks.size(), expected.size());
    clock.Advance(1);
    EXPECT_EQ(ticks.back(), std::make_pair('f', std::int64_t{2000}));

    // Back on the system's clock, nothing ticks by the manual one.
    fast.SetClock(nullptr);
    // The step takes the manual clock from 2000 to 7000. Had the timer still followed it, five
    // more ticks would have been logged, at 3000, 4000 and so on up to 7000.
    clock.Advance(5000);
    EXPECT_EQ(ticks.size(), expected.size() + 1);
    EXPECT_TRUE(fast.Running());
    // A full second has begun anew on the system's clock. The limit of 900 leaves room for a
    // coarse timer and for the few milliseconds since the switch.
    EXPECT_GT(fast.RemainingTime(), 900);
}

// --- List ------------------------------------------------------------------------------------------

class List : public testing::Test {
protected:
    // The box is much lower than its 20 rows: at 13 pixels a row they need 260 pixels and the box
    // has 60, so the tests about scrolling have something to scroll. The handler is attached after
    // the rows are in, so filling the list cannot count as a click.
    void SetUp() override
    {
        Window.resize(200, 200);
        Box = new TListBox(&Window);
        Box->setGeometry(0, 0, 80, 60);
        Box->SetItems(Rows(20));
        Box->OnClick = [this](QObject* sender) {
            ++Clicks;
            EXPECT_EQ(sender, Box);
        };
        Window.show();
        QApplication::processEvents();
    }
    // Clicks a row as the user would. The scrolling must come first: the row's rectangle is in
    // viewport coordinates and is read after it, and for a row out of view its centre would lie
    // outside the viewport and the click would miss.
    void PickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Box->scrollToItem(Box->item(row));
        ClickAt(Box->viewport(), Box->visualItemRect(Box->item(row)).center(), Qt::LeftButton, modifiers);
    }
    QWidget Window;
    TListBox* Box = nullptr;
    int Clicks = 0;
};

TEST_F(List, SelectionFromCodeRunsNoHandler)
{
    // 20 is one past the last row and 500 is far past it. Both must end as no selection, like -1,
    // rather than be clamped to row 19 or leave the earlier choice standing. The final 3 shows
    // that the list takes a valid index again afterwards.
    const int indexes[] = {0, 7, 19, -1, 20, 500, 3};
    const int expected[] = {0, 7, 19, -1, -1, -1, 3};
    for (std::size_t i = 0; i < std::size(indexes); ++i) {
        Box->SetItemIndex(indexes[i]);
        EXPECT_EQ(Box->ItemIndex(), expected[i]) << "index " << indexes[i];
    }
    EXPECT_EQ(Clicks, 0);
}

TEST_F(List, SelectedRowIsScrolledIntoView)
{
    Box->SetItemIndex(15);
    // Part of the row in view is enough. At 13 pixels a row, row 15 begins 195 pixels down in a
    // box of 60, so without scrolling the rectangles would not meet.
    EXPECT_TRUE(Box->viewport()->rect().intersects(Box->visualItemRect(Box->item(15))));
}

TEST_F(List, RowSelectedWhileHiddenIsInViewWhenShown)
{
    Window.hide();
    Box->SetItemIndex(17);
    Window.show();
    // Showing the window lets the list lay itself out, and that work may wait in the event queue.
    // The row's rectangle is only worth reading once these events have run.
    QApplication::processEvents();
    EXPECT_TRUE(Box->viewport()->rect().intersects(Box->visualItemRect(Box->item(17))));
    EXPECT_EQ(Clicks, 0);
}

TEST_F(List, UserPickRunsTheHandlerOnce)
{
    PickRow(4);
    EXPECT_EQ(Box->ItemIndex(), 4);
    EXPECT_EQ(Clicks, 1);
    // The key goes straight to the list with sendEvent, so the test does not depend on the window
    // having the keyboard focus. It moves from row 4 to row 5 and counts as a pick just as the
    // mouse does.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(Box, &down);
    EXPECT_EQ(Box->ItemIndex(), 5);
    EXPECT_EQ(Clicks, 2);
}

TEST_F(List, ControlClickKeepsTheSelection)
{
    PickRow(2);
    // In Qt's own single-selection views a control-click on the selected row takes the selection
    // away. Here the row must stay chosen, so that the user cannot end up with no row by a click.
    PickRow(2, Qt::ControlModifier);
    EXPECT_EQ(Box->ItemIndex(), 2);
}

TEST_F(List, FocusLeavesAListWithoutSelectionWithoutOne)
{
    Box->SetItemIndex(-1);
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(Box, &focus);
    EXPECT_EQ(Box->ItemIndex(), -1);
    // A Qt item view without a current row makes one current when it gets the focus by key, and
    // that need not show as a selection. So the current index is checked beside ItemIndex.
    EXPECT_FALSE(Box->currentIndex().isValid());
    EXPECT_EQ(Clicks, 0);
}

TEST_F(List, RowsHaveTheirFixedHeight)
{
    // The second height is set on a list already laid out with the first, which shows that a later
    // change takes effect too. The distance between the tops of two rows is checked as well as the
    // height, so spacing between the rows would be noticed.
    for (int height : {13, 16}) {
        Box->SetItemHeight(height);
        QApplication::processEvents();
        EXPECT_EQ(Box->visualItemRect(Box->item(0)).height(), height);
        EXPECT_EQ(Box->visualItemRect(Box->item(1)).top() - Box->visualItemRect(Box->item(0)).top(), height);
    }
}

TEST_F(List, RowsAreTheTextsGivenAndAreReplacedWhole)
{
    EXPECT_EQ(Box->Count(), 20);
    for (int row = 0; row < Box->Count(); ++row)
        EXPECT_EQ(Box->Item(row), QString::number(row));
    EXPECT_EQ(Box->Item(-1), QString());
    EXPECT_EQ(Box->Item(20), QString());
    EXPECT_FALSE(Box->item(20).isValid());

    // Row 7 exists in the old rows but not in the two new ones. A selection carried over from the
    // old list would therefore point past the end.
    Box->SetItemIndex(7);
    Box->SetItems({QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(Box->Count(), 2);
    EXPECT_EQ(Box->Item(1), QStringLiteral("b"));
    EXPECT_EQ(Box->ItemIndex(), -1) << "new rows come without a selection";
    // value(0) on an empty result gives a default index instead of reading out of range, and its
    // row is -1, so a text that is not found fails the comparison cleanly.
    EXPECT_EQ(Box->findItems(QStringLiteral("b"), Qt::MatchExactly).value(0).row(), 1);
    EXPECT_TRUE(Box->findItems(QStringLiteral("7"), Qt::MatchExactly).isEmpty());
    EXPECT_EQ(Clicks, 0);
}

// The keys move the selection exactly as in Qt's own list of items with the same rows and size.
TEST_F(List, KeysMoveTheSelectionAsInQtsItemList)
{
    // The reference must have the same size, row height and scroll bar setting as the box, because
    // a page step depends on how many rows fit. It stands 100 pixels to the right, beside the box
    // that is 80 wide, so both are in view. As it is made after the window was shown, it needs its
    // own show().
    QListWidget reference(&Window);
    reference.setGeometry(Box->geometry().translated(100, 0));
    reference.setSelectionMode(QAbstractItemView::SingleSelection);
    reference.setUniformItemSizes(true);
    reference.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    reference.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    reference.addItems(Rows(20));
    for (int row = 0; row < reference.count(); ++row)
        reference.item(row)->setSizeHint(QSize(10, Box->ItemHeight()));
    reference.show();
    QApplication::processEvents();
    Box->SetItemIndex(0);
    reference.setCurrentRow(0);

    // The order matters, since each key starts from where the one before left both lists. "Down at
    // the end" follows End, and "Up at the top" follows Home, so these two have nowhere to go and
    // must not count as a click.
    const struct {
        int key;
        const char* name;
    } keys[] = {{Qt::Key_Down, "Down"},     {Qt::Key_Down, "Down"}, {Qt::Key_PageDown, "PageDown"},
                {Qt::Key_End, "End"},       {Qt::Key_Down, "Down at the end"}, {Qt::Key_Up, "Up"},
                {Qt::Key_PageUp, "PageUp"}, {Qt::Key_Home, "Home"}, {Qt::Key_Up, "Up at the top"},
                {Qt::Key_1, "1 (type to find)"}};
    int changes = 0;
    for (const auto& k : keys) {
        const int before = Box->ItemIndex();
        for (QWidget* target : {static_cast<QWidget*>(Box), static_cast<QWidget*>(&reference)}) {
            // Type-to-find works from the event's text, not from its key code, so only the digit
            // carries a text. Each list gets an event of its own, so what the first list does with
            // the event cannot influence the second.
            QKeyEvent press(QEvent::KeyPress, k.key, Qt::NoModifier, k.key == Qt::Key_1 ? QStringLiteral("1") : QString());
            QApplication::sendEvent(target, &press);
        }
        EXPECT_EQ(Box->ItemIndex(), reference.currentRow()) << k.name;
        EXPECT_TRUE(Box->viewport()->rect().intersects(Box->visualItemRect(Box->item(Box->ItemIndex())))) << k.name;
        changes += Box->ItemIndex() != before;
    }
    EXPECT_EQ(Clicks, changes) << "one click for each change of row, none otherwise";
    // Two of the ten keys are pressed where no move is possible, which leaves eight that can
    // change the row. Without this floor the test would also pass if both lists ignored the keys
    // altogether, as they would still agree and both counts would be zero.
    EXPECT_GE(changes, 7);
}

// Assistive technology reads a list of rows, each named by its text.
TEST_F(List, RowsAreNamedForAssistiveTechnology)
{
    Box->SetItemIndex(3);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(Box);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    // The rows are reached through the table interface, each as the cell in column 0 of its row,
    // although the widget's own role is a list. Rows 0 and 19 are the two ends and row 3 is the
    // chosen one, the only one of the three that may report itself as selected.
    QAccessibleTableInterface* table = list->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 20);
    for (int row : {0, 3, 19}) {
        QAccessibleInterface* cell = table->cellAt(row, 0);
        ASSERT_NE(cell, nullptr) << row;
        EXPECT_EQ(cell->text(QAccessible::Name), QString::number(row));
        EXPECT_EQ(cell->role(), QAccessible::ListItem);
        EXPECT_EQ(cell->state().selected, row == 3) << row;
    }
}

// --- Check box -------------------------------------------------------------------------------------

TEST(CheckBox, HandlerRunsOnEveryChangeAndOnlyThen)
{
    TCheckBox box;
    box.setText(QStringLiteral("Summer Time"));
    box.resize(86, 14);
    int clicks = 0;
    box.OnClick = [&](QObject*) { ++clicks; };
    // checked and clicks describe the box after the step, and clicks is the total since the start,
    // not the step's own share. The steps therefore build on one another and cannot be reordered
    // without new totals.
    struct Step {
        bool fromUser;
        bool set; // for a step from code
        bool checked;
        int clicks;
    };
    // Unlike the list and the radio group, the check box runs its handler for a change from code
    // too. Setting the state it already has runs nothing: the second row raises the total to 1 and
    // the third leaves it there.
    const Step steps[] = {
        {false, false, false, 0}, // unchanged
        {false, true, true, 1},
        {false, true, true, 1}, // unchanged
        {true, false, false, 2}, // the user unticks
        {true, false, true, 3},  // and ticks again
        {false, false, false, 4},
    };
    for (const Step& step : steps) {
        if (step.fromUser)
            ClickAt(&box, QPoint(40, 7));
        else
            box.SetChecked(step.set);
        EXPECT_EQ(box.Checked(), step.checked);
        EXPECT_EQ(clicks, step.clicks);
    }
}

TEST(CheckBox, CaptionIsCondensedOnlyWhereItWouldNotFit)
{
    TCheckBox box;
    box.setText(QStringLiteral("Start Program Minimized"));
    const int natural = QFontMetrics(box.font()).horizontalAdvance(box.text());
    // Five pixels to spare beside the square, the gap and the caption at its natural width, so the
    // font's stretch must stay as it was.
    box.resize(TCheckBox::BoxSize + TCheckBox::Gap + natural + 5, 14);
    EXPECT_EQ(box.CaptionFont().stretch(), box.font().stretch());
    // The caption now gets nine tenths of its natural width, for example 108 pixels for a text
    // that needs 120. The condensed font has to bring the text down to that width, and it is
    // measured here with the font the control reports.
    box.resize(TCheckBox::BoxSize + TCheckBox::Gap + natural * 9 / 10, 14);
    EXPECT_LE(QFontMetrics(box.CaptionFont()).horizontalAdvance(box.text()),
              box.width() - TCheckBox::BoxSize - TCheckBox::Gap);
}

// --- Picture ---------------------------------------------------------------------------------------

class Picture : public testing::Test {
protected:
    // Upper covers the square from 10 to 29 of the larger Lower and is made after it, so it lies
    // on top. Its handlers write what they are told into Log, so that a test can compare the order
    // of the events and their positions, which count from Upper's own corner.
    void SetUp() override
    {
        Parent.resize(100, 100);
        Lower = new TImage(&Parent);
        Lower->setGeometry(0, 0, 50, 50);
        Upper = new TImage(&Parent);
        Upper->setGeometry(10, 10, 20, 20);
        Upper->OnMouseDown = [this](QObject*, Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
            Log << QStringLiteral("down %1 %2,%3").arg(b == Qt::LeftButton ? "left" : "other").arg(x).arg(y);
        };
        Upper->OnClick = [this](QObject*) { Log << QStringLiteral("click"); };
        Upper->OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
            Log << QStringLiteral("up %1,%2").arg(x).arg(y);
        };
        Upper->OnMouseMove = [this](QObject*, Qt::KeyboardModifiers, int x, int y) {
            Log << QStringLiteral("move %1,%2").arg(x).arg(y);
        };
    }
    QWidget Parent;
    TImage* Lower = nullptr;
    TImage* Upper = nullptr;
    QStringList Log;
};

TEST_F(Picture, EventOrderOfAClick)
{
    struct Case {
        const char* what;
        Qt::MouseButton button;
        QPoint release;
        QStringList log;
    };
    // Upper is 20 pixels wide, so a release at x = 25 lies outside it: the release is still
    // reported, with a position beyond the edge, but there is no click. Where there is a click it
    // comes between the press and the release, and handlers may rely on that order. The right
    // button gives none even when it is released inside.
    const Case cases[] = {
        {"left inside", Qt::LeftButton, QPoint(6, 7), {"down left 5,5", "click", "up 6,7"}},
        {"left released outside", Qt::LeftButton, QPoint(25, 7), {"down left 5,5", "up 25,7"}},
        {"right", Qt::RightButton, QPoint(5, 5), {"down other 5,5", "up 5,5"}},
    };
    for (const Case& c : cases) {
        Log.clear();
        SendMouse(Upper, QEvent::MouseButtonPress, QPoint(5, 5), c.button);
        SendMouse(Upper, QEvent::MouseButtonRelease, c.release, c.button);
        EXPECT_EQ(Log, c.log) << c.what;
    }
}

TEST_F(Picture, MovementWithoutAButtonIsReported)
{
    SendMouse(Upper, QEvent::MouseMove, QPoint(3, 4), Qt::NoButton);
    EXPECT_EQ(Log, QStringList{QStringLiteral("move 3,4")});
    // Qt passes movement of the real pointer without a pressed button only to widgets that track
    // the mouse, so the flag is checked beside the handler.
    EXPECT_TRUE(Upper->hasMouseTracking());
}

TEST_F(Picture, WithoutAPictureItDrawsNothingYetLiesAbove)
{
    QPalette p = Parent.palette();
    p.setColor(QPalette::Window, Qt::red);
    Parent.setPalette(p);
    Parent.setAutoFillBackground(true);
    QPixmap blue(50, 50);
    blue.fill(Qt::blue);
    Lower->SetPicture(blue);
    // Three points tell the layers apart: (15, 15) lies in both pictures, (40, 40) in the lower
    // one alone and (70, 70) on the parent alone. With red, blue and nothing to draw on top, the
    // colour found names the layer that was seen.
    const QImage shot = Parent.grab().toImage();
    EXPECT_EQ(shot.pixelColor(15, 15), QColor(Qt::blue)) << "the empty picture above shows what lies beneath";
    EXPECT_EQ(shot.pixelColor(70, 70), QColor(Qt::red));
    EXPECT_EQ(Parent.childAt(15, 15), Upper) << "the later picture takes the pointer";
    EXPECT_EQ(Parent.childAt(40, 40), Lower);
}

TEST_F(Picture, StretchOrNaturalSize)
{
    QPixmap small(10, 10);
    small.fill(Qt::green);
    Lower->SetPicture(small);
    QImage shot = Lower->grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::green));
    // The picture is 10 by 10 in a control of 50 by 50. At its natural size it ends long before
    // (40, 40); stretched, it covers that point as well.
    EXPECT_NE(shot.pixelColor(40, 40), QColor(Qt::green));
    Lower->SetStretch(true);
    shot = Lower->grab().toImage();
    EXPECT_EQ(shot.pixelColor(40, 40), QColor(Qt::green));
}

// The pointer takes the picture's shape over it: made when the pointer first comes, at once when
// the pointer is there already; the other pictures keep the window's.
TEST_F(Picture, PointerShapeOverThePicture)
{
    Upper->SetPointerShape(Qt::CrossCursor);
    EXPECT_FALSE(Upper->testAttribute(Qt::WA_SetCursor)) << "nothing is asked of the display before the pointer comes";
    // The positions agree with Upper lying at (10, 10): local (5, 5) is (15, 15) in the window.
    // The same event is sent twice because the pointer may come back, and a second visit must
    // leave the shape in place.
    QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
    QApplication::sendEvent(Upper, &enter);
    EXPECT_EQ(Upper->cursor().shape(), Qt::CrossCursor);
    QApplication::sendEvent(Upper, &enter);
    EXPECT_EQ(Upper->cursor().shape(), Qt::CrossCursor);
    // Qt sets this flag on a widget that has been given a cursor of its own; without it the widget
    // shows its parent's. Lower has not been given a shape yet.
    EXPECT_FALSE(Lower->testAttribute(Qt::WA_SetCursor));

    // Setting the attribute by hand puts the pointer over Lower without an enter event, so the
    // shape can only come from SetPointerShape itself.
    Lower->setAttribute(Qt::WA_UnderMouse, true);
    Lower->SetPointerShape(Qt::PointingHandCursor);
    EXPECT_EQ(Lower->cursor().shape(), Qt::PointingHandCursor);
}

// A picture from a loader is read when it is drawn and let go while nothing shows it: at once when
// its window goes, after the event when it is hidden on its own, and not at all when it is shown
// again in the same step (a stack of pictures that hides them all and shows one).
TEST_F(Picture, ALoadedPictureIsReadWhenDrawnAndLetGoWhileHidden)
{
    int reads = 0;
    Lower->SetPictureLoader([&reads] {
        ++reads;
        QPixmap green(50, 50);
        green.fill(Qt::green);
        return green;
    });
    const auto draw = [this] { (void)Parent.grab(); };
    const auto settle = [] { QCoreApplication::processEvents(); };
    Parent.show();
    draw();
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(Lower->PictureLoaded());
    // This is the second drawing. The count of 1 still expected in the first step below shows that
    // it used the picture already held and did not call the loader again.
    EXPECT_EQ(Parent.grab().toImage().pixelColor(40, 40), QColor(Qt::green));

    // The steps run in order on one picture. readsAfterDrawing is the total so far, so it rises by
    // one just where the picture had been let go and is then drawn again: 1, 1, 2, 2, 3.
    struct Step {
        const char* what;
        std::function<void()> act;
        bool loadedAfter; // once the event is over
        int readsAfterDrawing;
    };
    const Step steps[] = {
        {"hidden and shown in one step", [this] { Lower->hide(); Lower->show(); }, true, 1},
        {"hidden on its own", [this] { Lower->hide(); }, false, 1},
        {"shown again", [this] { Lower->show(); }, true, 2},
        {"its window hidden", [this] { Parent.hide(); EXPECT_FALSE(Lower->PictureLoaded()) << "at once"; }, false, 2},
        {"its window shown", [this] { Parent.show(); }, true, 3},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        settle();
        // grab() paints a window that is not shown as well, which would read the picture again in
        // the very step that expects it to be gone.
        if (Parent.isVisible())
            draw();
        EXPECT_EQ(Lower->PictureLoaded(), step.loadedAfter);
        EXPECT_EQ(reads, step.readsAfterDrawing);
    }
}

// A picture drawn from bands reads only the bands behind what it draws, holds none of them
// afterwards, and looks as the whole picture does. Bands that would have to be scaled (each
// smoothed without its neighbours' rows) or that do not cover the control give way to the whole
// picture.
TEST(PictureBands, DrawnFromTheBandsBehindThePartAndLetGo)
{
    // 12 rows in three bands of 5, 5 and 2.
    QImage whole(8, 12, QImage::Format_RGB32);
    // The red part rises by 20 with each column and the green part by 20 with each row, up to 140
    // and 220, so no two pixels are alike. A band drawn a row too high or too low, or in another's
    // place, therefore cannot pass for the right one.
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            whole.setPixelColor(x, y, QColor(20 * x, 20 * y, 128));
    const int heights[] = {5, 5, 2};
    std::vector<int> reads;
    qreal bandRatio = 1.0;
    // Notes which band was asked for and in what order, then cuts it out of the whole. k * 5 finds
    // the start because only the last band is shorter: band 2 begins at row 10 and has two rows.
    const auto bandOf = [&](int k) {
        reads.push_back(k);
        QImage part = whole.copy(0, k * 5, 8, heights[k]);
        // At a ratio of 2 the band has twice the pixels each way and the same size on the window:
        // 8 by 5 becomes 16 by 10 pixels that still cover 8 by 5. To draw it at 1x it would have
        // to be scaled.
        if (bandRatio != 1.0) {
            part = part.scaled(part.size() * 2);
            part.setDevicePixelRatio(bandRatio);
        }
        return QPixmap::fromImage(part);
    };
    // The parent, and the image with it, is declared after the picture, the log and the ratio that
    // the loaders refer to, so it is destroyed before them.
    QWidget parent;
    parent.resize(8, 12);
    auto* image = new TImage(&parent);
    image->setGeometry(0, 0, 8, 12);
    // Gives the image both ways to its picture: the whole as one, and the three bands to draw
    // from. The loaders hold references, so a later change of bandRatio reaches bandOf.
    const auto useBands = [&] {
        image->SetPictureLoader([&] { return QPixmap::fromImage(whole); });
        image->SetBandLoader(3, bandOf);
    };
    useBands();
    parent.show();

    // The same picture, set directly on a control of the same size and grabbed in the same way, so
    // that a difference can only come from drawing by bands. The reference window is gone as soon
    // as its image has been taken.
    const QImage expected = [&] {
        QWidget reference;
        reference.resize(8, 12);
        auto* plain = new TImage(&reference);
        plain->setGeometry(0, 0, 8, 12);
        plain->SetPicture(QPixmap::fromImage(whole));
        return reference.grab().toImage();
    }();
    EXPECT_EQ(parent.grab().toImage(), expected);
    EXPECT_FALSE(image->PictureLoaded()) << "the whole picture is not read for drawing";
    EXPECT_EQ(image->BandsRead(), 3);

    struct Part {
        QRect area;
        std::vector<int> bands;
    };
    // The bands cover rows 0 to 4, 5 to 9, and 10 to 11. Rows 6 to 8 lie within band 1 alone,
    // while an area of two rows from row 4 takes the last row of band 0 and the first of band 1
    // and so needs both. Row 11 needs band 2 alone.
    const Part parts[] = {
        {QRect(0, 0, 8, 2), {0}}, {QRect(2, 6, 3, 3), {1}},    {QRect(0, 4, 8, 2), {0, 1}},
        {QRect(0, 11, 8, 1), {2}}, {QRect(0, 0, 8, 12), {0, 1, 2}},
    };
    for (const Part& part : parts) {
        SCOPED_TRACE(part.area.y());
        reads.clear();
        QImage shot(8, 12, QImage::Format_RGB32);
        shot.fill(Qt::black);
        // The offset equals the area's own corner, so the part lands in the shot where it lies in
        // the picture, and the same rectangle can be cut from the shot and from the expected
        // image.
        image->render(&shot, part.area.topLeft(), QRegion(part.area));
        EXPECT_EQ(reads, part.bands);
        EXPECT_EQ(shot.copy(part.area), expected.copy(part.area));
    }
    EXPECT_FALSE(image->PictureLoaded());

    struct Fallback {
        const char* what;
        QSize control;
        qreal ratio;
    };
    // In the first case the control fits but the bands carry two pixels for each of its own. In
    // the second the density fits but the bands make up 12 rows for a control of 10. Either alone
    // must be enough to bring in the whole picture.
    const Fallback fallbacks[] = {{"bands of another density", {8, 12}, 2.0}, {"a control of another size", {8, 10}, 1.0}};
    for (const Fallback& f : fallbacks) {
        SCOPED_TRACE(f.what);
        bandRatio = f.ratio;
        image->resize(f.control);
        useBands();
        (void)parent.grab();
        EXPECT_TRUE(image->PictureLoaded()) << "drawn from the whole picture";
    }
}

// A picture drawn at twice the size (device-pixel ratio 2) covers the place of its 1x picture:
// stretched over a control of the 1x size it is copied, not scaled, and unstretched it fills the
// same rectangle.
TEST(PictureDensity, ATwiceTheSizePictureCoversItsOneToOnePlace)
{
    // 12 by 8 pixels at a ratio of 2 take up 6 by 4 on the window, exactly the size of the control
    // below.
    QImage twice(12, 8, QImage::Format_RGB32);
    twice.fill(Qt::blue);
    for (int x = 0; x < 12; ++x)
        twice.setPixelColor(x, 7, Qt::yellow); // the lowest row of screen pixels
    twice.setDevicePixelRatio(2.0);
    for (const bool stretch : {true, false}) {
        SCOPED_TRACE(stretch ? "stretched" : "at its own size");
        QWidget parent;
        parent.resize(10, 10);
        parent.setAutoFillBackground(true);
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, Qt::black);
        parent.setPalette(palette);
        auto* image = new TImage(&parent);
        image->setGeometry(0, 0, 6, 4);
        image->SetStretch(stretch);
        image->SetPicture(QPixmap::fromImage(twice));
        EXPECT_EQ(image->Picture().deviceIndependentSize(), QSizeF(6, 4));
        const QImage shot = parent.grab().toImage();
        EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::blue));
        // Row 2 of the window comes from rows 4 and 5 of the picture, both blue, so it is pure
        // blue however the two are brought together. Row 3 comes from rows 6 and 7, blue and
        // yellow, which is why it is only required not to be black.
        EXPECT_EQ(shot.pixelColor(5, 2), QColor(Qt::blue));
        // At 1x a pair of 2x rows becomes one: the lowest shows the blend of blue and yellow.
        EXPECT_NE(shot.pixelColor(5, 3), QColor(Qt::black));
        EXPECT_EQ(shot.pixelColor(6, 3), QColor(Qt::black)) << "nothing drawn beyond the 1x place";
        EXPECT_EQ(shot.pixelColor(5, 4), QColor(Qt::black)) << "nothing drawn beyond the 1x place";
    }
}

// --- Label -----------------------------------------------------------------------------------------

TEST(Label, AutoSizeKeepsTheAlignedEdge)
{
    QWidget parent;
    struct Case {
        Qt::Alignment alignment;
        bool keepsRight;
    };
    for (const Case& c : {Case{Qt::AlignLeft, false}, Case{Qt::AlignRight, true}}) {
        auto* label = new TLabel(&parent);
        label->SetAlignment(c.alignment);
        label->SetCaption(QStringLiteral("-----"));
        label->SetBounds(100, 20);
        const QRect before = label->geometry();
        // The second caption must be wider than the first, or both edges would stay in place and
        // the test would prove nothing. If a label at 100 grew from 30 to 90 pixels, left
        // alignment would keep its left edge at 100, while right alignment would keep its right
        // edge at 129 and move the left one to 40.
        label->SetCaption(QStringLiteral("59\u00b0N\u00b020  18\u00b0E\u00b04"));
        const QRect after = label->geometry();
        EXPECT_EQ(after.width(), QFontMetrics(label->font()).horizontalAdvance(label->Caption()));
        EXPECT_GT(after.width(), before.width());
        EXPECT_EQ(after.top(), before.top());
        if (c.keepsRight) {
            EXPECT_EQ(after.right(), before.right());
        } else {
            EXPECT_EQ(after.left(), before.left());
        }
    }
}

// A bold font whose face has bitmaps only is drawn twice, one pixel apart, and the label is one
// pixel wider; a face of outlines is made bold by Qt and drawn once.
TEST(Label, BoldOfABitmapFaceIsOverstruck)
{
    const QString bitmapFile = QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf");
    if (!QFileInfo::exists(bitmapFile))
        GTEST_SKIP() << "no face of bitmaps on this system";
    // If the file cannot be loaded, the id is -1 and the list of families is empty, so value(0)
    // gives an empty name and the assert below reports it. isScalable then confirms that the face
    // really has bitmaps only.
    const QString bitmapFamily =
        QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(bitmapFile)).value(0);
    ASSERT_FALSE(bitmapFamily.isEmpty());
    ASSERT_FALSE(QFontDatabase::isScalable(bitmapFamily));

    struct Case {
        QString family;
        bool bold;
        bool overstruck;
    };
    // Both conditions are needed for the second stroke. The second row drops the bold and the
    // third drops the bitmaps, and either is enough to have the text drawn once.
    const Case cases[] = {
        {bitmapFamily, true, true},
        {bitmapFamily, false, false},
        {QStringLiteral("Liberation Sans"), true, false},
    };
    for (const Case& c : cases) {
        QWidget parent;
        parent.resize(200, 40);
        auto* label = new TLabel(&parent);
        QFont font(c.family);
        font.setPixelSize(11);
        font.setBold(c.bold);
        label->setFont(font);
        label->SetFontColor(Qt::white);
        label->SetCaption(QStringLiteral("Moon Rise:"));
        label->SetBounds(10, 10);
        const int advance = QFontMetrics(label->font()).horizontalAdvance(label->Caption());
        EXPECT_EQ(label->Overstruck(), c.overstruck) << c.family.toStdString() << " bold " << c.bold;
        // With an advance of 55, for example, an overstruck label is 56 wide, so that the copy
        // shifted by one pixel is not cut off at the right; any other label is 55.
        EXPECT_EQ(label->width(), advance + (c.overstruck ? 1 : 0)) << c.family.toStdString();

        // Overstruck text covers more pixels than the same text drawn once.
        const auto litPixels = [](const QImage& shot) {
            // Counts the pixels brighter than half. The text is white on black, so this measures
            // how much of the label the strokes cover.
            int lit = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    lit += qGray(shot.pixel(x, y)) > 128;
            return lit;
        };
        QImage drawn(label->size(), QImage::Format_RGB32);
        drawn.fill(Qt::black);
        label->render(&drawn);
        QImage once(label->size(), QImage::Format_RGB32);
        once.fill(Qt::black);
        {
            // The comparison image has the label's font, rectangle, alignment and colour, which
            // leaves the second stroke as the difference. The inner braces end the painter before
            // the image is counted.
            QPainter painter(&once);
            painter.setFont(label->font());
            painter.setPen(Qt::white);
            painter.drawText(QRect(QPoint(0, 0), label->size()), Qt::AlignLeft | Qt::AlignTop, label->Caption());
        }
        if (c.overstruck) {
            EXPECT_GT(litPixels(drawn), litPixels(once)) << "drawn twice";
        } else {
            EXPECT_GT(litPixels(drawn), 0);
        }
    }
}

TEST(Label, TransparentUnlessGivenABackground)
{
    QWidget parent;
    QPalette p = parent.palette();
    p.setColor(QPalette::Window, Qt::red);
    parent.setPalette(p);
    parent.setAutoFillBackground(true);
    parent.resize(100, 40);
    auto* label = new TLabel(&parent);
    // Two spaces give the label a size but put no ink in it, so the pixel looked at shows nothing
    // but the background: the red parent while the label is transparent, its own black afterwards.
    label->SetCaption(QStringLiteral("  "));
    label->SetBounds(0, 0);
    EXPECT_FALSE(label->autoFillBackground());
    EXPECT_EQ(parent.grab().toImage().pixelColor(1, 1), QColor(Qt::red));
    label->SetColor(Qt::black);
    label->SetTransparent(false);
    EXPECT_EQ(parent.grab().toImage().pixelColor(1, 1), QColor(Qt::black));
}

// --- Radio group -----------------------------------------------------------------------------------

TEST(RadioGroup, ChoiceFromCodeRunsNoHandler)
{
    TRadioGroup group;
    group.resize(133, 59);
    group.SetItems({QStringLiteral("Decimal Degrees"), QStringLiteral("Degrees, Minutes")});
    int clicks = 0;
    group.OnClick = [&](QObject*) { ++clicks; };
    EXPECT_EQ(group.ItemIndex(), -1);
    // Two changes of choice from code, neither of which may reach the handler. A form can
    // therefore load its settings into the group without setting off what a choice by the user
    // does.
    group.SetItemIndex(1);
    group.SetItemIndex(0);
    EXPECT_EQ(group.ItemIndex(), 0);
    EXPECT_TRUE(group.Button(0)->isChecked());
    EXPECT_EQ(clicks, 0);
    // click() takes the button through its ordinary click, as the mouse would, so the choice
    // counts as the user's.
    group.Button(1)->click();
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
    group.Button(1)->click(); // already chosen
    EXPECT_EQ(clicks, 1);
    // The buttons stand one below the other without overlapping, and the lower one still ends
    // within the group's 59 pixels.
    EXPECT_LT(group.Button(0)->geometry().bottom(), group.Button(1)->geometry().top());
    EXPECT_LE(group.Button(1)->geometry().bottom(), group.height());
}

// --- Message box -----------------------------------------------------------------------------------

TEST(MessageBox, ProgramTitleAndOneOkButton)
{
    // The display name belongs to the whole process, so it is kept here and put back at the end;
    // otherwise the tests that run later would see this one's title.
    const QString previous = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Nightglow 3.2"));
    QString title, text;
    // The count starts at -1, which no real box can have, so a look at the box that never took
    // place is not mistaken for a box without buttons.
    int buttons = -1;
    // The box is modal; look at it from inside its own event loop, then answer it.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        buttons = static_cast<int>(box->buttons().size());
        box->button(QMessageBox::Ok)->click();
    });
    TMessageBox sink;
    QStringList prepared;
    sink.OnPrepare = [&](QWidget* box) { prepared << box->windowTitle(); };
    sink.ShowMessage(QStringLiteral("Settings saved"));
    // The list has a single entry, which shows that the hook ran once, and the entry is the title,
    // which shows that the box already had it by then.
    EXPECT_EQ(prepared, QStringList{QStringLiteral("Nightglow 3.2")}) << "the hook runs once, on the box";
    EXPECT_EQ(title, QStringLiteral("Nightglow 3.2"));
    EXPECT_EQ(text, QStringLiteral("Settings saved"));
    EXPECT_EQ(buttons, 1);
    QGuiApplication::setApplicationDisplayName(previous);
}

// A short message still gets a box whose title bar has room for the whole title.
TEST(MessageBox, WideEnoughForItsTitle)
{
    const QString previous = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Nightglow 3.2"));
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int title = QFontMetrics(bold).horizontalAdvance(QStringLiteral("Nightglow 3.2"));
    // One text is shorter and one longer, so the width has to serve either of them: a short text
    // must not pull the box below the title's needs, and a long one must widen it. The limit of
    // 600 keeps the allowance for the title from growing without bound.
    for (const char* text : {"Settings saved", "An error occurred while loading preferences"}) {
        int width = 0, textWidth = 0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // The width is read inside the box's own event loop, when it has been shown and laid
            // out, and kept in variables that outlast it. The click then ends the loop and lets
            // ShowMessage return.
            width = box->width();
            textWidth = QFontMetrics(box->font()).horizontalAdvance(box->text());
            box->button(QMessageBox::Ok)->click();
        });
        TMessageBox sink;
        sink.ShowMessage(QString::fromLatin1(text));
        SCOPED_TRACE(text);
        // The frame's icon and buttons take room beside the title.
        EXPECT_GE(width, title + 100);
        EXPECT_GE(width, TMessageBox::MinimumWidth(QStringLiteral("Nightglow 3.2")));
        EXPECT_GT(width, textWidth) << "the text still fits on its line";
        EXPECT_LT(width, 600) << "and the box stays a small box";
    }
    QGuiApplication::setApplicationDisplayName(previous);
}

// --- Notification-area icon ------------------------------------------------------------------------

TEST(TrayIcon, HintShownOnlyWithShowHint)
{
    QWidget owner;
    TTrayIcon icon(&owner);
    struct Case {
        const char* hint;
        bool show;
        const char* toolTip;
    };
    // The cases run through one icon, so the second row must clear the tool tip that the first one
    // set while the hint itself stays the same.
    const Case cases[] = {
        {"Nightglow", true, "Nightglow"},
        {"Nightglow", false, ""},
        {"", true, ""},
    };
    for (const Case& c : cases) {
        icon.SetHint(QString::fromLatin1(c.hint));
        icon.SetShowHint(c.show);
        EXPECT_EQ(icon.ToolTip(), QString::fromLatin1(c.toolTip)) << c.hint << " " << c.show;
    }
}

TEST(TrayIcon, HolderIsNeverShownAndAReAddComesInOneGo)
{
    QWidget owner;
    TTrayHost host(false);
    // Whether there is a notification area is stated by hand, so the icons below have a host to
    // register with.
    host.SetPresent(true);
    TTrayIcon holder(&owner, &host);
    holder.SetIcon(QIcon(QPixmap(16, 16)));
    QApplication::processEvents();
    EXPECT_EQ(holder.SystemIcon(), nullptr) << "an icon never made visible is never registered";

    QPixmap first(16, 16), second(16, 16);
    first.fill(Qt::red);
    second.fill(Qt::blue);
    TTrayIcon shown(&owner, &host);
    shown.SetIcon(QIcon(first));
    shown.SetIconVisible(true);
    EXPECT_TRUE(shown.IconVisible());
    QApplication::processEvents();
    ASSERT_NE(shown.SystemIcon(), nullptr);
    EXPECT_TRUE(shown.SystemIcon()->isVisible());
    // Two QIcon objects with the same cache key share the same contents, so this compares the
    // icons without looking at their pixels.
    EXPECT_EQ(shown.SystemIcon()->icon().cacheKey(), shown.Icon().cacheKey());

    // A changed icon shows once the icon is removed and added again, as the window does it.
    shown.SetIcon(QIcon(second));
    shown.SetIconVisible(false);
    EXPECT_FALSE(shown.SystemIcon()->isVisible()) << "removal is immediate";
    shown.SetIconVisible(true);
    EXPECT_FALSE(shown.SystemIcon()->isVisible()) << "the re-add waits for the event loop";
    QApplication::processEvents();
    ASSERT_NE(shown.SystemIcon(), nullptr);
    EXPECT_TRUE(shown.SystemIcon()->isVisible()) << "added again";
    EXPECT_EQ(shown.SystemIcon()->icon().cacheKey(), shown.Icon().cacheKey()) << "with the new icon";
    // Equal keys prove only that the system icon and the TTrayIcon agree with each other. The blue
    // pixel proves that what they agree on is the second icon and not the first.
    EXPECT_EQ(shown.SystemIcon()->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::blue));
}

TEST(TrayIcon, RegisteredWhileAHostIsThereAndAnewWithEachHost)
{
    QWidget owner;
    TTrayHost host(false);
    int changes = 0;
    QObject::connect(&host, &TTrayHost::Changed, [&] { ++changes; });
    TTrayIcon icon(&owner, &host);
    icon.SetIcon(QIcon(QPixmap(16, 16)));
    // The wish to be visible is kept although there is nothing to register with, and the host that
    // arrives below acts on it.
    icon.SetIconVisible(true);
    QApplication::processEvents();
    EXPECT_EQ(icon.SystemIcon(), nullptr) << "no notification area yet: nothing to register with";

    host.SetPresent(true); // the panel comes late
    EXPECT_EQ(changes, 1);
    // No events are processed between the host's arrival and this check, so the registration takes
    // place within SetPresent itself, through Changed, unlike the re-add after a change of icon,
    // which waits for the event loop.
    ASSERT_NE(icon.SystemIcon(), nullptr);
    EXPECT_TRUE(icon.SystemIcon()->isVisible());

    host.SetPresent(true);
    EXPECT_EQ(changes, 1) << "no word when nothing changed";

    host.SetPresent(false); // the panel crashes
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(icon.SystemIcon(), nullptr) << "the registration went with the host";

    host.SetPresent(true); // and restarts
    ASSERT_NE(icon.SystemIcon(), nullptr);
    EXPECT_TRUE(icon.SystemIcon()->isVisible());

    // Switching the icon off comes before the host goes, so the loss of the host clears the
    // registration and the new host must not bring it back. The events are then processed in case
    // a registration was merely put off.
    icon.SetIconVisible(false);
    host.SetPresent(false);
    host.SetPresent(true);
    QApplication::processEvents();
    EXPECT_EQ(icon.SystemIcon(), nullptr) << "an icon turned off is not registered with a new host";
}

TEST(TrayHost, PollsOnlyWhenAsked)
{
    TTrayHost host(false);
    EXPECT_FALSE(host.Polling());
    host.SetPolling(true);
    EXPECT_TRUE(host.Polling());
    host.SetPolling(false);
    EXPECT_FALSE(host.Polling());
}

TEST(TrayIcon, HideAndRestoreTheOwnersWindow)
{
    QWidget owner;
    owner.show();
    TTrayIcon icon(&owner);
    icon.HideApplication();
    EXPECT_TRUE(owner.isHidden());
    // The window is now both hidden and minimized. Restoring has to undo both, since a window that
    // is shown but still minimized would not come back before the user.
    owner.setWindowState(Qt::WindowMinimized);
    icon.RestoreApplication();
    EXPECT_FALSE(owner.isHidden());
    EXPECT_FALSE(owner.isMinimized());
}

// Memory freed in many small blocks stays with the C library, held by the process; hiding the
// window into the notification area hands the free pages back to the system.
TEST(TrayIcon, HidingTheWindowGivesFreedMemoryBack)
{
#if !defined(__GLIBC__)
    GTEST_SKIP() << "only the GNU C library gives freed memory back on request";
#endif
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator, not the C library's, holds the freed blocks";
#endif
    // Reads how much memory the process has written to and does not share. From a line such as
    // "Private_Dirty:   70000 kB" it drops the 14 characters of the label, trims the rest and
    // takes the number before the space, 70000. If the file cannot be opened or has no such line
    // the result is -1, and the assert on the first reading stops the test.
    const auto privateDirtyKiB = [] {
        QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
        if (!rollup.open(QIODevice::ReadOnly))
            return -1L;
        for (const QByteArray& line : rollup.readAll().split('\n'))
            if (line.startsWith("Private_Dirty:"))
                return line.mid(14).trimmed().split(' ').value(0).toLong();
        return -1L;
    };
    QWidget owner;
    owner.show();
    TTrayIcon icon(&owner);

    // 64 MB in blocks far below the size that gets pages of its own, written to, then freed but
    // for one block after them, so that the heap cannot simply shrink from its end.
    constexpr int Blocks = 16384;
    // 16384 blocks of 4000 bytes make 65,536,000 bytes, or 64,000 KiB. The limits below are set
    // against that: less than 16,384 KiB may go at the free alone, and at least 49,152 KiB, about
    // three quarters, must be gone after hiding.
    constexpr std::size_t BlockSize = 4000;
    std::vector<char*> blocks;
    for (int i = 0; i < Blocks; ++i) {
        blocks.push_back(static_cast<char*>(std::malloc(BlockSize)));
        ASSERT_NE(blocks.back(), nullptr);
        // Memory that was allocated but never written to has no pages of its own yet and would not
        // show up in the reading.
        std::memset(blocks.back(), 0x5a, BlockSize);
    }
    char* const last = static_cast<char*>(std::malloc(BlockSize));
    std::memset(last, 0x5a, BlockSize);
    const long written = privateDirtyKiB();
    ASSERT_GT(written, 0);
    for (char* block : blocks)
        std::free(block);
    const long freed = privateDirtyKiB();
    // This checks the ground the test stands on: if free() alone had already handed the pages
    // back, the drop after hiding would say nothing about HideApplication.
    EXPECT_GT(freed, written - 16 * 1024) << "the freed blocks stay with the process until given back";

    icon.HideApplication();
    long hidden = freed;
    // The pages need not be back when HideApplication returns, so events are processed until the
    // figure has fallen far enough. The 200 rounds, of at most 10 ms of events each, bound the
    // wait if it does not.
    for (int i = 0; i < 200 && hidden > written - 48 * 1024; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        hidden = privateDirtyKiB();
    }
    EXPECT_LE(hidden, written - 48 * 1024) << "written " << written << " kB, after freeing " << freed
                                           << " kB, hidden " << hidden << " kB";
    // Freed only after the last reading: without this block at the end of the heap the C library
    // could have shrunk the heap by itself.
    std::free(last);
}
