// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Phase display: the selected day's picture, percentage, distance, phase dates and good fish days.
#include "nightglow3Unit.h"

#include "Lunation.h"
#include "TCheckBox.h"
#include "TImage.h"
#include "TLabel.h"
#include "TListBox.h"
#include "TTimer.h"
#include "TTrayIcon.h"
#include "ZKCal.h"


namespace {

// A phase-date label lists at most two days of the month, never two consecutive ones; a quarter
// lists its second day only when it lies more than 20 days after the first.
void AddPhaseDay(TLabel* label, int day, bool quarter)
{
    const QString text = label->Caption();
    if (text.isEmpty()) {
        label->SetCaption(QString::number(day));
        return;
    }
    if (text.size() >= 3) // already two days
        return;
    const int held = text.toInt();
    if (day == held + 1)
        return;
    if (quarter && day - held <= 20)
        return;
    label->SetCaption(text + QStringLiteral(", ") + QString::number(day));
}

// Selects the first row whose number reaches target or limit, whichever comes first, else the
// last row: where a walk down from the first row would stop. The rows passed on the way are never
// shown and choose nothing (a choice from code is no click), so the row is selected once.
void ScanListTo(TListBox* list, int target, int limit)
{
    const int count = list->Count();
    if (count == 0)
        return;
    int row = 0;
    while (row + 1 < count) {
        const int number = list->Item(row).toInt();
        if (number == target || number >= limit)
            break;
        ++row;
    }
    list->SetItemIndex(row);
}

// Whole numbers, halves to even: 0.5 % shows as "0%", 1.5 % as "2%".
QString PercentText(long double percent)
{
    return QString::number(Lunation::RoundHalfEven(percent)) + QLatin1Char('%');
}

QString DistanceText(long double kilometres)
{
    return QString::number(Lunation::RoundHalfEven(kilometres)) + QStringLiteral(" km");
}

} // namespace

void TForm1::ShowMoonValues()
{
    ShowMoonValues(ZKCalendar->AstroData());
}

void TForm1::ShowMoonValues(const TDayAstroData& data)
{
    ManFasVarde->SetCaption(PercentText(data.MoonIllumination * 100.0L));
    mandistans->SetCaption(DistanceText(data.MoonDistance));
}

void TForm1::Button1Click(QObject*)
{
    for (int slot = Lunation::FirstSlot; slot <= Lunation::LastSlot; ++slot)
        if (TImage* picture = State.PhaseSlots[slot].Picture)
            picture->hide();

    State.SelectedYear = static_cast<std::uint16_t>(ZKCalendar->Year());
    State.SelectedMonth = static_cast<std::uint16_t>(ZKCalendar->Month());
    State.SelectedDay = static_cast<std::uint16_t>(ZKCalendar->Day());

    ShowMoonValues();

    // Only before the first run has the year list no selection: bring both lists in step with the
    // calendar's date once.
    const bool firstRun = ListBox1->ItemIndex() < 0;
    if (firstRun) {
        ScanListTo(ListBox1, State.SelectedYear, 2400);
        ScanListTo(ListBox2, State.SelectedMonth, 12);
    }

    const auto year = State.SelectedYear;
    const auto month = State.SelectedMonth;
    const auto day = State.SelectedDay;
    const int today = Lunation::PhaseNumber(year, month, day);
    const int tomorrow = Lunation::PhaseNumber(year, month, static_cast<Lunation::TDatePart>(day + 1));
    State.TargetSlot = Lunation::SelectPhaseSlot(today, tomorrow);

    const int monthLength = DateUtils::DaysInAMonth(year, month);
    newmoon->SetCaption(QString());
    fullmoon->SetCaption(QString());
    firstq->SetCaption(QString());
    lastq->SetCaption(QString());

    const bool showFishDays = Checkfiske->Checked();
    int e = monthLength > 0 ? Lunation::PhaseNumber(year, month, 1) : 0;
    for (int n = 1; n <= monthLength; ++n) {
        // The last day of the month counts as both rising and falling.
        const int f = n + 1 <= monthLength ? Lunation::PhaseNumber(year, month, static_cast<Lunation::TDatePart>(n + 1)) : e;
        ZKCalendar->SetMarked(n, showFishDays && Lunation::IsGoodFishDay(e, f));
        const Lunation::TPhaseDayKinds kinds = Lunation::PhaseDayKinds(e, f);
        if (kinds.NewMoon)
            AddPhaseDay(newmoon, n, false);
        if (kinds.FirstQuarter)
            AddPhaseDay(firstq, n, true);
        if (kinds.FullMoon)
            AddPhaseDay(fullmoon, n, false);
        if (kinds.LastQuarter)
            AddPhaseDay(lastq, n, true);
        e = f;
    }

    // A changed icon shows only once the tray icon is removed and added again.
    if (firstRun || State.HiddenInTray == 1) {
        if (TTrayIcon* icon = State.PhaseSlots[State.TargetSlot].Icon)
            Traymoon->SetIcon(icon->Icon());
        Traymoon->SetIconVisible(false);
        Traymoon->SetIconVisible(true);
    }

    if (State.MinimizePending == 0)
        Timer1->SetEnabled(true);
}
