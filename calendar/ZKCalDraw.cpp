// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The month calendar control: its colours and the drawing of its cells.
#include "ZKCal.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

// --- Colours --------------------------------------------------------------------------------

void TZKCalendar::SetBackgroundColors(const TCalendarColors& Value)
{
    FBackgroundColors->Assign(Value);
    update();
}

void TZKCalendar::SetTextColors(const TCalendarColors& Value)
{
    FTextColors->Assign(Value);
    update();
}

// --- Drawing --------------------------------------------------------------------------------

void TZKCalendar::DrawButtonFace(QPainter& Canvas, const QRect& Rect, bool Pushed) const
{
    // initFrom fills the option from the whole control, so it must run first. The rectangle and
    // state set after it narrow the drawing to one cell and replace the control's own state flags.
    QStyleOptionButton Option;
    Option.initFrom(this);
    Option.rect = Rect;
    Option.state = QStyle::State_Enabled | (Pushed ? QStyle::State_Sunken : QStyle::State_Raised);
    Option.features = QStyleOptionButton::None;
    style()->drawControl(QStyle::CE_PushButtonBevel, &Option, &Canvas, this);
}

// Colours are settled by a chain of rules in which a later one overrides an earlier one: standard,
// selection, weekend, today, marked. A rule that clears Free ends the chain for colours, but
// today's bold type still applies.
void TZKCalendar::DrawCell(QPainter& Canvas, int ACol, int ARow, const QRect& CellRect, TGridDrawState)
{
    QRect Rect = CellRect;
    const QString Text = CellText(ACol, ARow);
    bool Bold = false;
    // In the grid's own painting the text keeps the colour the grid chose for the cell.
    QColor FontColor = Canvas.pen().color();

    // In the mono style nothing is filled here; only the text is drawn, in the pen colour found on
    // entry and never bold.
    if (FDrawStyle != cdsMonoGrid) {
        const QPalette& Pal = palette();
        const TCalendarColors& Back = *FBackgroundColors;
        const TCalendarColors& Fore = *FTextColors;
        const auto Color = [&Pal](TColor Value) { return ColorToQColor(Value, Pal); };

        int DayNum = 0;
        TDateTime CellDate = 0;
        // With a week starting on Monday (1), column 5 gives 7, Saturday, and column 6 gives 8,
        // which wraps to 1, Sunday.
        int W = static_cast<int>(FStartOfWeek) + ACol + 1; // 1 = Sunday ... 7 = Saturday
        if (W > 7)
            W -= 7;
        const bool Weekend = W == 1 || (W == 7 && FSaturdayAsSunday);
        if (!Text.isEmpty() && ARow > 0) {
            bool Ok = false;
            DayNum = Text.toInt(&Ok);
            // Zero stands for no day. The upper limit also keeps the FMarks index below within 1
            // to 31.
            if (!Ok || DayNum < 0 || DayNum > 31)
                DayNum = 0;
            if (DayNum > 0 && !DateUtils::TryEncodeDate(Year(), Month(), DayNum, CellDate))
                CellDate = 0;
        }
        const bool IsToday = CellDate != 0 && CellDate == DateUtils::Today();
        const bool Current = ACol == Col() && ARow == Row();

        QColor BrushColor = Color(Back.Standard());
        FontColor = Color(Fore.Standard());
        bool Free = true; // later rules may still change the colours

        if (FDrawStyle == cdsButtons || ARow == 0) {
            FontColor = Color(Weekend ? Fore.Weekend() : Fore.Headers());
            BrushColor = Color(Back.Headers());
            Bold = ARow == 0 || IsToday;
            // The face covers the line below, so neighbouring faces touch.
            Rect.setBottom(Rect.bottom() + 1);
            // Row 0 holds the weekday names and is never drawn pushed, so below it this branch is
            // reached in the button style alone.
            const bool Pushed = ARow > 0 && Current;
            DrawButtonFace(Canvas, Rect, Pushed);
            if (Pushed) {
                Rect.adjust(1, 1, -1, -1);
                // The second fill is one pixel smaller on each side, which leaves a one-pixel ring
                // in the selection colour.
                Canvas.fillRect(Rect, Color(Back.Selected()));
                Canvas.fillRect(Rect.adjusted(1, 1, -1, -1), BrushColor);
            }
            Free = false;
        }

        if (Free && Current && FDrawStyle == cdsColorGrid) {
            if (FCalendarOptions.Contains(coFrameSelection)) {
                // A two-pixel frame along the cell's edge; the inside keeps the colours the day
                // would have unselected.
                FontColor = Color(Fore.Standard());
                BrushColor = Color(Back.Standard());
                // Free stays true here, so weekend, today and mark colours still reach the inside.
                // The final fill uses the shrunken Rect and leaves the frame visible.
                Canvas.fillRect(Rect, Color(Back.Selected()));
                Rect.adjust(2, 2, -2, -2);
            } else {
                FontColor = Color(Fore.Selected());
                BrushColor = Color(Back.Selected());
                Free = false;
            }
        }

        if (Free && Weekend && DayNum > 0) {
            FontColor = Color(Fore.Weekend());
            BrushColor = Color(Back.Weekend());
        }
        if (IsToday) {
            Bold = true;
            if (Free) {
                FontColor = Color(Fore.Today());
                BrushColor = Color(Back.Today());
            }
        }
        // Being last, a mark wins over the weekend and today colours. DayNum is tested before it
        // is used as an index.
        if (DayNum > 0 && Free && FCalendarOptions.Contains(coShowMarks) && FMarks[static_cast<std::size_t>(DayNum)]) {
            FontColor = Color(Fore.Marked());
            BrushColor = Color(Back.Marked());
        }
        // Button faces and headers are already painted, and a fill here would cover them.
        if (FDrawStyle != cdsButtons && ARow > 0)
            Canvas.fillRect(Rect, BrushColor);
    }

    QFont Font = font();
    // Set for every cell, so bold type does not carry over to the next one drawn with the same
    // painter.
    Font.setBold(Bold);
    Canvas.setFont(Font);
    Canvas.setPen(FontColor);
    Canvas.setBrush(Qt::NoBrush);
    Canvas.drawText(Rect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, Text);
}
