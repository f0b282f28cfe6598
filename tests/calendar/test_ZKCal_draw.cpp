// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar's drawing: render to an image and read the pixels of a few cells for each style.
#include "CalendarFixture.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>

using DateUtils::EncodeDate;

namespace {

// A calendar as the main window sets it up, showing March 2008 (1 March is a Saturday) with the
// 12th (a Wednesday) selected and the 5th and the 9th (a Sunday) marked. Text is drawn without
// antialiasing so that every ink pixel has the font colour.
struct TDrawnCalendar {
    TZKCalendar Cal;
    TDrawnCalendar()
    {
        QFont Font = Cal.font();
        Font.setStyleStrategy(QFont::NoAntialias);
        Font.setPixelSize(11);
        Cal.setFont(Font);
        Cal.resize(266, 150);
        Cal.BackgroundColors()->SetMarked(clLime);
        Cal.TextColors()->SetMarked(clGray);
        Select(Cal, 2008, 3, 12);
        Cal.SetMarked(5, true);
        Cal.SetMarked(9, true);
        // A hidden widget receives its new size with the first paint; the cells follow it then.
        Render();
        EXPECT_EQ(Cal.DefaultColWidth(), (266 - 6) / 7);
    }
    QImage Render()
    {
        QImage Image(Cal.size(), QImage::Format_RGB32);
        Image.fill(Qt::black);
        Cal.render(&Image);
        return Image;
    }
    QRgb Rgb(TColor Color) const { return ColorToQColor(Color, Cal.palette()).rgb(); }
};

// The colours of a cell's inside (two pixels in from its edges): the commonest is the background.
struct TCellLook {
    std::map<QRgb, int> Counts;
    QRgb Background = 0;
    int Count(QRgb Color) const
    {
        const auto It = Counts.find(Color);
        return It == Counts.end() ? 0 : It->second;
    }
};

TCellLook LookAt(const QImage& Image, const QRect& Cell, int Inset = 2)
{
    TCellLook Look;
    const QRect Inside = Cell.adjusted(Inset, Inset, -Inset, -Inset);
    for (int Y = Inside.top(); Y <= Inside.bottom(); ++Y)
        for (int X = Inside.left(); X <= Inside.right(); ++X)
            ++Look.Counts[Image.pixel(X, Y) & 0xFFFFFFu];
    int Most = -1;
    for (const auto& [Color, N] : Look.Counts)
        if (N > Most) {
            Most = N;
            Look.Background = Color;
        }
    return Look;
}

// Ink pixels of Text drawn the way the calendar draws it into a cell of Size, normal or bold.
int ReferenceInk(const QFont& Base, const QString& Text, const QSize& Size, bool Bold)
{
    QImage Image(Size, QImage::Format_RGB32);
    Image.fill(Qt::white);
    QPainter Painter(&Image);
    QFont Font = Base;
    Font.setBold(Bold);
    Painter.setFont(Font);
    Painter.setPen(Qt::black);
    Painter.drawText(QRect(QPoint(0, 0), Size), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, Text);
    Painter.end();
    int Ink = 0;
    for (int Y = 0; Y < Size.height(); ++Y)
        for (int X = 0; X < Size.width(); ++X)
            Ink += (Image.pixel(X, Y) & 0xFFFFFFu) == 0 ? 1 : 0;
    return Ink;
}

struct TDrawCase {
    const char* Name;
    std::function<void(TZKCalendar&)> Setup;
    int Col, Row;                    // the cell; Row -1 means "the cell of day Col"
    std::optional<TColor> Background; // flat background expected inside the cell
    TColor Ink;
    std::optional<TColor> NotInk; // a colour that must not appear inside the cell
    bool Bold;
};

void PrintTo(const TDrawCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

const auto Nothing = [](TZKCalendar&) {};
const auto Style = [](TCalendarDrawStyle S) { return [S](TZKCalendar& C) { C.SetDrawStyle(S); }; };

const TDrawCase DrawCases[] = {
    // The colour grid with the main window's colours.
    {"Plain weekday", Nothing, 4, -1, clWindow, clWindowText, clMaroon, false},
    {"Sunday is maroon", Nothing, 2, -1, clWindow, clMaroon, clWindowText, false},
    {"Saturday is no weekend day", Nothing, 8, -1, clWindow, clWindowText, clMaroon, false},
    {"Saturday as Sunday", [](TZKCalendar& C) { C.SetSaturdayAsSunday(true); }, 8, -1, clWindow, clMaroon, clWindowText, false},
    {"Saturday header as Sunday", [](TZKCalendar& C) { C.SetSaturdayAsSunday(true); }, 6, 0, std::nullopt, clMaroon, clBtnText, true},
    {"Marked day is lime with grey text", Nothing, 5, -1, clLime, clGray, clWindowText, false},
    {"Marked Sunday: marks win over the weekend", Nothing, 9, -1, clLime, clGray, clMaroon, false},
    {"Marks hidden without coShowMarks", [](TZKCalendar& C) { C.SetCalendarOptions(C.CalendarOptions() - coShowMarks); }, 5, -1, clWindow, clWindowText, clLime, false},
    {"Framed selection keeps the day's own colours inside", Nothing, 12, -1, clWindow, clWindowText, clHighlight, false},
    {"Selection without frame", [](TZKCalendar& C) { C.SetCalendarOptions(C.CalendarOptions() - coFrameSelection); }, 12, -1, clHighlight, clHighlightText, clWindowText, false},
    {"Selection without frame wins over a mark",
     [](TZKCalendar& C) {
         C.SetCalendarOptions(C.CalendarOptions() - coFrameSelection);
         C.SetDay(9);
     },
     9, -1, clHighlight, clHighlightText, clGray, false},
    {"Header names bold, Sunday's maroon", Nothing, 0, 0, std::nullopt, clMaroon, clBtnText, true},
    {"Header names bold in button text", Nothing, 3, 0, std::nullopt, clBtnText, clMaroon, true},
    {"Monday start: Sunday in the last column", [](TZKCalendar& C) { C.SetStartOfWeek(dowMonday); }, 2, -1, clWindow, clMaroon, clWindowText, false},
    {"Monday start: Monday first and plain", [](TZKCalendar& C) { C.SetStartOfWeek(dowMonday); }, 3, -1, clWindow, clWindowText, clMaroon, false},
    {"Monday start: Saturday as Sunday",
     [](TZKCalendar& C) {
         C.SetStartOfWeek(dowMonday);
         C.SetSaturdayAsSunday(true);
     },
     8, -1, clWindow, clMaroon, clWindowText, false},
    {"Monday start: header's last column is Sunday", [](TZKCalendar& C) { C.SetStartOfWeek(dowMonday); }, 6, 0, std::nullopt, clMaroon, clBtnText, true},
    {"Monday start: header's first column is Monday", [](TZKCalendar& C) { C.SetStartOfWeek(dowMonday); }, 0, 0, std::nullopt, clBtnText, clMaroon, true},
    // The grid's own painting: no calendar colours at all.
    {"Mono: Sunday in plain text", Style(cdsMonoGrid), 2, -1, clWindow, clWindowText, clMaroon, false},
    {"Mono: no mark colours", Style(cdsMonoGrid), 5, -1, clWindow, clWindowText, clLime, false},
    {"Mono: the grid highlights the current cell", Style(cdsMonoGrid), 12, -1, clHighlight, clHighlightText, clWindowText, false},
    {"Mono: header is a plain fixed cell", Style(cdsMonoGrid), 0, 0, clBtnFace, clBtnText, clMaroon, false},
    // Push-button faces.
    {"Buttons: weekend column in weekend text", Style(cdsButtons), 2, -1, std::nullopt, clMaroon, clBtnText, false},
    {"Buttons: other days in header text", Style(cdsButtons), 4, -1, std::nullopt, clBtnText, clMaroon, false},
    {"Buttons: no mark colours", Style(cdsButtons), 5, -1, std::nullopt, clBtnText, clLime, false},
    {"Buttons: pushed selection filled in the header colour", Style(cdsButtons), 12, -1, clBtnFace, clBtnText, clHighlightText, false},
    {"Buttons: header bold", Style(cdsButtons), 1, 0, std::nullopt, clBtnText, clMaroon, true},
};

class CalendarDrawing : public testing::TestWithParam<TDrawCase> {};

TEST_P(CalendarDrawing, CellColoursAndWeight)
{
    const TDrawCase& Case = GetParam();
    TDrawnCalendar D;
    Case.Setup(D.Cal);
    int Col = Case.Col, Row = Case.Row;
    if (Case.Row < 0)
        TZKCalendar::CellOfDay(Case.Col, D.Cal.MonthOffset(), Col, Row);
    const QRect Cell = D.Cal.CellRect(Col, Row);
    const QString Text = D.Cal.CellText(Col, Row);
    if (Case.Row < 0) {
        ASSERT_EQ(Text, QString::number(Case.Col));
    }
    const QImage Image = D.Render();
    const TCellLook Look = LookAt(Image, Cell, 3);

    if (Case.Background) {
        EXPECT_EQ(Look.Background, D.Rgb(*Case.Background) & 0xFFFFFFu);
        // A flat cell holds its background and its ink, nothing else.
        EXPECT_EQ(Look.Count(Look.Background) + Look.Count(D.Rgb(Case.Ink) & 0xFFFFFFu),
                  Cell.adjusted(3, 3, -3, -3).width() * Cell.adjusted(3, 3, -3, -3).height());
    }
    const int Ink = Look.Count(D.Rgb(Case.Ink) & 0xFFFFFFu);
    EXPECT_GT(Ink, 5);
    if (Case.NotInk) {
        EXPECT_EQ(Look.Count(D.Rgb(*Case.NotInk) & 0xFFFFFFu), 0);
    }

    // Bold or not: the ink is nearer to the bold rendering of the same text, or to the normal one.
    const int Normal = ReferenceInk(D.Cal.font(), Text, Cell.size(), false);
    const int Heavy = ReferenceInk(D.Cal.font(), Text, Cell.size(), true);
    ASSERT_GT(Heavy, Normal);
    const int Nearer = Case.Bold ? Heavy : Normal;
    const int Farther = Case.Bold ? Normal : Heavy;
    EXPECT_LT(std::abs(Ink - Nearer), std::abs(Ink - Farther)) << Ink << " " << Normal << " " << Heavy;
}

INSTANTIATE_TEST_SUITE_P(Cases, CalendarDrawing, testing::ValuesIn(DrawCases),
                         [](const testing::TestParamInfo<TDrawCase>& Info) {
                             std::string Name;
                             for (const char* P = Info.param.Name; *P; ++P)
                                 if (std::isalnum(static_cast<unsigned char>(*P)))
                                     Name += *P;
                             return Name;
                         });

TEST(CalendarDrawingFrames, ColourGridSelectionFrameIsTwoPixelsWide)
{
    TDrawnCalendar D;
    const QImage Image = D.Render();
    const QRect Cell = DayRect(D.Cal, 12);
    const QRgb Frame = D.Rgb(clHighlight) & 0xFFFFFFu;
    const QRgb Inside = D.Rgb(clWindow) & 0xFFFFFFu;
    const int MidY = Cell.top() + 4; // beside the digits
    const int MidX = Cell.left() + 3;
    const struct {
        int X, Y;
        QRgb Expected;
    } Pixels[] = {
        {Cell.left(), MidY, Frame},      {Cell.left() + 1, MidY, Frame},    {Cell.left() + 2, MidY, Inside},
        {Cell.right(), MidY, Frame},     {Cell.right() - 1, MidY, Frame},   {Cell.right() - 2, MidY, Inside},
        {MidX, Cell.top(), Frame},       {MidX, Cell.top() + 1, Frame},     {MidX, Cell.top() + 2, Inside},
        {MidX, Cell.bottom(), Frame},    {MidX, Cell.bottom() - 1, Frame},  {MidX, Cell.bottom() - 2, Inside},
    };
    for (const auto& P : Pixels)
        EXPECT_EQ(Image.pixel(P.X, P.Y) & 0xFFFFFFu, P.Expected) << P.X << "," << P.Y;
    // An unselected day has no frame.
    const QRect Other = DayRect(D.Cal, 13);
    EXPECT_EQ(Image.pixel(Other.left(), Other.top() + 4) & 0xFFFFFFu, Inside);
}

TEST(CalendarDrawingFrames, ButtonSelectionIsPushedWithAOnePixelFrame)
{
    TDrawnCalendar D;
    D.Cal.SetDrawStyle(cdsButtons);
    EXPECT_FALSE(D.Cal.DefaultDrawing());
    const QImage Image = D.Render();
    const QRect Cell = DayRect(D.Cal, 12);
    const QRgb Frame = D.Rgb(clHighlight) & 0xFFFFFFu;
    const QRgb Face = D.Rgb(clBtnFace) & 0xFFFFFFu;
    const int Y = Cell.top() + 4;
    EXPECT_NE(Image.pixel(Cell.left(), Y) & 0xFFFFFFu, Frame);
    EXPECT_EQ(Image.pixel(Cell.left() + 1, Y) & 0xFFFFFFu, Frame);
    EXPECT_EQ(Image.pixel(Cell.left() + 2, Y) & 0xFFFFFFu, Face);
    EXPECT_EQ(Image.pixel(Cell.right() - 1, Y) & 0xFFFFFFu, Frame);
    EXPECT_EQ(Image.pixel(Cell.left() + 4, Cell.top() + 1) & 0xFFFFFFu, Frame);
    // The face reaches over the line below the cell, so the lower frame edge lies on the cell's last row.
    EXPECT_EQ(Image.pixel(Cell.left() + 4, Cell.bottom()) & 0xFFFFFFu, Frame);

    // A raised face is not the pushed one, and blank cells are faces too (without text).
    const QRect Raised = DayRect(D.Cal, 13);
    const QRect Blank = D.Cal.CellRect(0, 1);
    EXPECT_NE(Image.copy(Raised.adjusted(0, 0, 0, 1)).pixel(1, 4), Frame);
    EXPECT_EQ(D.Cal.CellText(0, 1), "");
    const TCellLook BlankLook = LookAt(Image, Blank, 0);
    EXPECT_GT(BlankLook.Counts.size(), 1u); // edges and face, not a flat fill
    EXPECT_EQ(BlankLook.Count(D.Rgb(clBtnText) & 0xFFFFFFu), 0);
    const TCellLook FaceLook = LookAt(Image, Raised, 3);
    EXPECT_NE(FaceLook.Background, D.Rgb(clWindow) & 0xFFFFFFu);
}

TEST(CalendarDrawingToday, TodayIsBlueAndBoldMarkedTodayKeepsBold)
{
    TDrawnCalendar D;
    D.Cal.SetCalendarOptions(D.Cal.CalendarOptions() - coUseCurrentDate);
    D.Cal.SetCalendarOptions(D.Cal.CalendarOptions() + coUseCurrentDate); // back to today's month
    ASSERT_EQ(std::floor(D.Cal.Date()), DateUtils::Today());
    const int Today = D.Cal.Day();
    D.Cal.SetDay(Today == 1 ? 2 : 1); // today itself is then not the selected day
    const QRect Cell = DayRect(D.Cal, Today);
    const QString Text = QString::number(Today);
    const int Normal = ReferenceInk(D.Cal.font(), Text, Cell.size(), false);
    const int Heavy = ReferenceInk(D.Cal.font(), Text, Cell.size(), true);

    const struct {
        const char* Name;
        bool Mark;
        TCalendarDrawStyle Style;
        std::optional<TColor> Background;
        TColor Ink;
    } Cases[] = {
        {"today", false, cdsColorGrid, clWindow, clBlue},
        {"marked today", true, cdsColorGrid, clLime, clGray},
        // Buttons show no today colour: the text is the column's, weekend or header.
        {"today on a button", false, cdsButtons, std::nullopt,
         DateUtils::DayOfWeek(DateUtils::Today()) == 1 ? clMaroon : clBtnText},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        D.Cal.SetMarked(Today, C.Mark);
        D.Cal.SetDrawStyle(C.Style);
        const QImage Image = D.Render();
        const TCellLook Look = LookAt(Image, Cell, 3);
        if (C.Background) {
            EXPECT_EQ(Look.Background, D.Rgb(*C.Background) & 0xFFFFFFu);
        }
        const int Ink = Look.Count(D.Rgb(C.Ink) & 0xFFFFFFu);
        EXPECT_LT(std::abs(Ink - Heavy), std::abs(Ink - Normal)) << Ink << " " << Normal << " " << Heavy;
    }
}

TEST(CalendarColours, SettersCopyTheSevenColours)
{
    TZKCalendar Cal;
    TCalendarColors Source;
    Source.SetHeaders(clNavy);
    Source.SetHoliday(clPurple);
    Source.SetMarked(clLime);
    Source.SetSelected(clTeal);
    Source.SetStandard(clSilver);
    Source.SetToday(clYellow);
    Source.SetWeekend(clOlive);
    Cal.SetBackgroundColors(Source);
    Cal.SetTextColors(Source);
    EXPECT_EQ(*Cal.BackgroundColors(), Source);
    EXPECT_EQ(*Cal.TextColors(), Source);
    EXPECT_NE(Cal.BackgroundColors(), &Source);
    Source.SetMarked(clAqua); // a copy, not a reference
    EXPECT_EQ(Cal.BackgroundColors()->Marked(), clLime);
    EXPECT_NE(Cal.BackgroundColors(), Cal.TextColors());
}

} // namespace
