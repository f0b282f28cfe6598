// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The show-moon-phase action on the real window: picture, percentage, distance, phase dates,
// good fish days and the notification-area icon.
#include "behaviour_fixture.h"

#include "Lunation.h"
#include "TestClock.h"
#include "TTimer.h"
#include "TTrayHost.h"
#include "TTrayIcon.h"

#include <QRegularExpression>
#include <QSystemTrayIcon>

#include <ctime>
#include <set>

namespace {

// Drives the real form through dates and button handlers, then compares its state, labels,
// calendar marks and icons with fixed tables or with the day's own data. Most tests finish the
// start-up, pick a date with ShowDate and read what the form made of it. The picture arrives only
// after an animation, so ShownPicture steps the timer handler by hand and must be called after the
// date is set. Icons are compared by cache key, which copies of one QIcon share, so equal keys
// mean the same icon without comparing pixels.
class PhaseDisplay : public BehaviourTest {
protected:
    // Runs the animation to its end, as Timer1 would, and gives the one picture it shows.
    QString ShownPicture()
    {
        // The handler is called directly, so no real time passes. The animation is over when the
        // timer is disabled; the limit of 40 ticks keeps one that never arrives from hanging the
        // test, and the check below then reports it.
        for (int tick = 0; tick < 40 && Form->Timer1->Enabled(); ++tick)
            Form->Timer1Timer();
        EXPECT_FALSE(Form->Timer1->Enabled()) << "the animation arrives";
        QStringList shown;
        // isHidden tells whether the picture itself was hidden, so the answer does not depend on
        // its window being visible.
        for (int number = 1; number <= 28; ++number)
            if (!Form->MoonPicture(number)->isHidden())
                shown << Form->MoonPicture(number)->objectName();
        EXPECT_EQ(shown.size(), 1) << shown.join(QLatin1Char(' ')).toStdString();
        // value(0) gives an empty string when no picture is shown, so the caller's comparison
        // fails instead of reading outside the list.
        return shown.value(0);
    }
    std::set<int> MarkedDays() const
    {
        std::set<int> days;
        // Asks for all of 1 to 31 whatever the month's length, so a mark on a day the month lacks
        // would also land in the set and break the comparison.
        for (int day = 1; day <= 31; ++day)
            if (Calendar()->Marked(day))
                days.insert(day);
        return days;
    }
    qint64 TrayIconKey() const { return Form->Traymoon->Icon().cacheKey(); }
    // The icon the notification area shows once the window's handlers are done: 0 when none is
    // registered or it is not shown.
    qint64 ShownTrayIconKey() const
    {
        // Pending events are delivered first, because the system icon may lag behind the form's
        // own; TrayIconKey reads the form's side without this step.
        QApplication::processEvents();
        const QSystemTrayIcon* shown = Form->Traymoon->SystemIcon();
        return shown && shown->isVisible() ? shown->icon().cacheKey() : 0;
    }
    qint64 PhaseIconKey(int slot) const { return Form->State.PhaseSlots[slot].Icon->Icon().cacheKey(); }
};

} // namespace

TEST_F(PhaseDisplay, TargetSlotAndItsPicture)
{
    struct Case {
        int year, month, day;
        int slot;
        const char* picture;
    };
    // Slot and picture are checked separately because they are not one to one: 20 and 21 May 2016
    // give slots 16 and 17, yet both end on Image13.
    const Case cases[] = {
        {2026, 12, 15, 8, "Image6"}, // waxing, a little less than half lit
        {2016, 5, 20, 16, "Image13"}, // waxing to full
        {2016, 5, 21, 17, "Image13"}, // phase number 10000, falling the day after
        {1991, 12, 6, 1, "Image24"},  // phase number 0
        {2000, 1, 1, 27, "Image21"},  // 3426, waning
    };
    FinishStartUp();
    for (const Case& c : cases) {
        ShowDate(c.year, c.month, c.day);
        // Asserted rather than expected: if the calendar did not take the date, the slot and
        // picture below would belong to another day.
        ASSERT_EQ(Calendar()->Year(), c.year);
        ASSERT_EQ(Calendar()->Month(), c.month);
        ASSERT_EQ(Calendar()->Day(), c.day);
        EXPECT_EQ(Form->State.SelectedYear, c.year);
        EXPECT_EQ(Form->State.SelectedMonth, c.month);
        EXPECT_EQ(Form->State.SelectedDay, c.day);
        EXPECT_EQ(Form->State.TargetSlot, c.slot) << c.year << '-' << c.month << '-' << c.day;
        // The target slot is already set by the date change; the picture is right only once
        // ShownPicture has run the animation.
        EXPECT_EQ(ShownPicture().toStdString(), c.picture) << c.year << '-' << c.month << '-' << c.day;
    }
}

TEST_F(PhaseDisplay, PhaseDateLabelsAndFishDays)
{
    struct Case {
        const char* what;
        int year, month;
        const char *newMoon, *firstQuarter, *fullMoon, *lastQuarter;
        std::set<int> fishDays;
    };
    // A phase that falls twice in a month is written with both days in one label, as "1, 30" for
    // the new moons of January 2014.
    const Case cases[] = {
        {"new moon on the 1st and the 30th", 2014, 1, "1, 30", "8", "16", "23",
         {1, 2, 3, 4, 5, 6, 14, 15, 16, 17, 26, 27, 30}},
        {"leap February to the 29th", 2012, 2, "22", "29", "7", "14",
         {5, 6, 7, 8, 9, 17, 18, 19, 22, 23, 24, 25, 26}},
        {"29 February marked", 2036, 2, "26", "4", "11", "19", {1, 10, 11, 12, 13, 22, 23, 26, 27, 28, 29}},
        {"full moon on the 1st and the last day", 2026, 5, "16", "23", "1, 31", "9",
         {1, 2, 3, 11, 12, 13, 16, 17, 18, 19, 20, 21, 29, 30, 31}},
        {"last day rising for new moon, not waxing as a fish day", 2027, 9, "1, 30", "8", "15", "23",
         {1, 2, 3, 4, 5, 13, 14, 15, 16, 17, 25, 26, 27}},
        {"last day falling for the last quarter", 2026, 12, "9", "16", "24", "1, 31",
         {4, 5, 6, 9, 10, 11, 12, 13, 22, 23, 24, 25}},
    };
    FinishStartUp();
    Check("Checkfiske")->click();
    ASSERT_TRUE(Check("Checkfiske")->Checked());
    EXPECT_EQ(Line(TMainSettings::ShowFishDays), QByteArray("1"));
    for (const Case& c : cases) {
        // The labels and marks cover the whole month, so any day will do; the 10th exists in every
        // month.
        ShowDate(c.year, c.month, 10);
        EXPECT_EQ(Text("newmoon").toStdString(), c.newMoon) << c.what;
        EXPECT_EQ(Text("firstq").toStdString(), c.firstQuarter) << c.what;
        EXPECT_EQ(Text("fullmoon").toStdString(), c.fullMoon) << c.what;
        EXPECT_EQ(Text("lastq").toStdString(), c.lastQuarter) << c.what;
        // Whole sets are compared, so a surplus mark fails as well as a missing one.
        EXPECT_EQ(MarkedDays(), c.fishDays) << c.what;
    }
}

TEST_F(PhaseDisplay, FishDayMarksFollowTheBox)
{
    FinishStartUp();
    ShowDate(2014, 1, 10);
    EXPECT_TRUE(MarkedDays().empty()) << "the box starts unchecked";
    Check("Checkfiske")->click();
    // The 13 days are those listed for January 2014 in the table of the test above.
    EXPECT_EQ(MarkedDays().size(), 13u);
    Check("Checkfiske")->click();
    EXPECT_EQ(Line(TMainSettings::ShowFishDays), QByteArray("0"));
    EXPECT_TRUE(MarkedDays().empty()) << "unchecking clears every mark at once";
}

TEST_F(PhaseDisplay, PercentageAndDistanceAreTheDaysDataRounded)
{
    // Anchored at both ends and digits only, so a sign, a decimal part or a thousands separator
    // fails the match.
    const QRegularExpression percent(QStringLiteral("^(\\d+)%$"));
    const QRegularExpression distance(QStringLiteral("^(\\d+) km$"));
    // The distance follows the clock, which stands still between the label and the data read here.
    const TestClock::TInstalled still(static_cast<std::int64_t>(std::time(nullptr)));
    FinishStartUp();
    for (const auto& [year, month, day] : {std::tuple{2026, 12, 15}, {2016, 5, 21}, {1991, 12, 6}, {2024, 2, 29}}) {
        ShowDate(year, month, day);
        const TDayAstroData& data = Calendar()->AstroData();
        const auto p = percent.match(Text("ManFasVarde"));
        const auto d = distance.match(Text("mandistans"));
        ASSERT_TRUE(p.hasMatch()) << Text("ManFasVarde").toStdString();
        ASSERT_TRUE(d.hasMatch()) << Text("mandistans").toStdString();
        // Illumination is a fraction, scaled by 100 here. Rounding to a whole number moves a value
        // by at most 0.5, so 37.5 may be shown as 38 but not as 39.
        EXPECT_LE(std::fabs(p.captured(1).toDouble() - static_cast<double>(data.MoonIllumination) * 100), 0.5);
        EXPECT_LE(std::fabs(d.captured(1).toDouble() - static_cast<double>(data.MoonDistance)), 0.5);
        // Without this, a distance of 0 shown as "0 km" would pass the comparison above.
        EXPECT_GT(data.MoonDistance, 350000) << "the engine's distance reached the label";
    }
}

TEST_F(PhaseDisplay, HalvesInTheLabelsGoToTheEvenNeighbour)
{
    // The engine's values are never exact halves; days with such values, as the display gets them.
    struct Case {
        long double illumination, distance;
        const char *percent, *kilometres;
    };
    // Eighths are exact in binary, so these are true halves: 0.125 gives 12.5 and goes down to 12,
    // 0.375 gives 37.5 and goes up to 38. The values just beside a half, such as 370000.49 and
    // 370000.51, go to the nearer number.
    const Case cases[] = {
        {0.125L, 384400.5L, "12%", "384400 km"},  {0.375L, 384401.5L, "38%", "384402 km"},
        {0.625L, 356500.5L, "62%", "356500 km"},  {0.875L, 406699.5L, "88%", "406700 km"},
        {0.00499L, 370000.49L, "0%", "370000 km"}, {0.99501L, 370000.51L, "100%", "370001 km"},
        {0.0L, 0.0L, "0%", "0 km"},                {1.0L, 405000.0L, "100%", "405000 km"},
    };
    FinishStartUp();
    for (const Case& c : cases) {
        TDayAstroData data;
        data.MoonIllumination = c.illumination;
        data.MoonDistance = c.distance;
        // Called directly with hand-made data, past the calendar, so only the rounding and the
        // text are tested.
        Form->ShowMoonValues(data);
        EXPECT_EQ(Text("ManFasVarde").toStdString(), c.percent) << static_cast<double>(c.illumination);
        EXPECT_EQ(Text("mandistans").toStdString(), c.kilometres) << static_cast<double>(c.distance);
    }
}

TEST_F(PhaseDisplay, TrayIconFollowsTheDateOnlyWhileHidden)
{
    Form->NotificationAreaAvailable = [] { return true; };
    // A notification area to register with: what reaches it is what the user sees there.
    TTrayHost::Shared()->SetPresent(true);
    // The first run put the current date's icon there.
    const int startSlot = Form->State.TargetSlot;
    EXPECT_EQ(TrayIconKey(), PhaseIconKey(startSlot));
    EXPECT_EQ(ShownTrayIconKey(), PhaseIconKey(startSlot));
    const qint64 atStart = TrayIconKey();
    FinishStartUp();

    // Two days whose icons differ from each other and from the current date's.
    struct Day {
        int year, month, day, slot;
    };
    std::vector<Day> days;
    // The starting icon depends on the day the test runs, so a candidate with that same icon is
    // dropped; otherwise an unchanged icon could not be told from an updated one.
    for (const Day& d : {Day{2026, 12, 15, 8}, Day{2016, 5, 21, 17}, Day{1991, 12, 6, 1}})
        if (Lunation::PhaseSlot(d.slot).Icon != Lunation::PhaseSlot(startSlot).Icon)
            days.push_back(d);
    ASSERT_GE(days.size(), 2u);

    ShowDate(days[0].year, days[0].month, days[0].day);
    ASSERT_EQ(Form->State.TargetSlot, days[0].slot);
    EXPECT_EQ(TrayIconKey(), atStart) << "a shown window leaves the icon as it was";
    EXPECT_EQ(ShownTrayIconKey(), atStart) << "and so does the notification area";

    Form->Button2Click();
    ASSERT_EQ(Form->State.HiddenInTray, 1);
    ShowDate(days[1].year, days[1].month, days[1].day);
    ASSERT_EQ(Form->State.TargetSlot, days[1].slot);
    EXPECT_EQ(TrayIconKey(), PhaseIconKey(days[1].slot)) << "while hidden the icon follows the date";
    EXPECT_TRUE(Form->Traymoon->IconVisible());
    EXPECT_EQ(ShownTrayIconKey(), PhaseIconKey(days[1].slot)) << "the new icon reached the notification area";

    Form->Open1Click();
    ASSERT_EQ(Form->State.HiddenInTray, 0);
    // Back to the first day, whose icon differs from the one now in the tray, so an unchanged key
    // proves that the date change left it alone.
    ShowDate(days[0].year, days[0].month, days[0].day);
    EXPECT_EQ(TrayIconKey(), PhaseIconKey(days[1].slot)) << "shown again, the icon stays";
    EXPECT_EQ(ShownTrayIconKey(), PhaseIconKey(days[1].slot)) << "shown again, the notification area keeps it";
    TTrayHost::Shared()->SetPresent(false);
}

TEST_F(PhaseDisplay, ActionHidesThePicturesAndStartsTheAnimation)
{
    FinishStartUp();
    // Run for its effect: it leaves a picture shown and the timer off, so the hiding and the
    // restart seen next come from Button1Click.
    ShownPicture();
    Form->Button1Click();
    for (int number = 1; number <= 28; ++number)
        EXPECT_TRUE(Form->MoonPicture(number)->isHidden()) << "Image" << number;
    EXPECT_TRUE(Form->Timer1->Enabled());

    Form->State.MinimizePending = 1;
    // The first click left the timer running; it is stopped by hand so that an enabled timer
    // afterwards could only come from the second click.
    Form->Timer1->SetEnabled(false);
    Form->Button1Click();
    EXPECT_FALSE(Form->Timer1->Enabled()) << "a window about to hide shows no picture yet";
}
