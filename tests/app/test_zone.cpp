// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The time offset: zone list, summer time and the half hour, and what they do to the shown times.
#include "behaviour_fixture.h"

#include <QTime>

namespace {

// Holds what the zone tests share: a way to bring a check box to a wanted state and the names of
// the six labels whose times are read before and after a change.
class Zone : public BehaviourTest {
protected:
    // Checks the box the way the user does when it is not in the wanted state.
    void SetBox(const char* name, bool checked) const
    {
        // A click toggles the box, so it is sent only when the state differs; a second click on a
        // box already right would undo it.
        if (Check(name)->Checked() != checked)
            Check(name)->click();
    }
    static QStringList SixTimeLabels() { return {"uppgang", "nedgang", "hogstupp", "soluppgang", "solnedgang", "solhogstupp"}; }
};

// Starts from a settings file whose seventh line is "x", neither "0" nor "0.5". The fourth line is
// 12, the row of UTC, so the zone itself adds no hours.
class ZoneWithOddHalfHourLine : public Zone {
protected:
    QByteArray SettingsFile() const override { return "59\r\n181\r\n0\r\n12\r\n0\r\n0\r\nx\r\n00\r\n00\r\n0\r\n0\r\n0\r\n"; }
};

} // namespace

TEST_F(Zone, TwentyFiveRowsAsGiven)
{
    // The texts are compared character for character, so the padding after short numbers, the
    // trailing blanks and the spelling all count. The row number less 12 is the zone's offset in
    // hours.
    const char* rows[] = {
        "-12 Pacific Ocean nations ",
        "-11 Pacific Ocean nations ",
        "-10 Hawaii ",
        "-9  Alaska, Yukon ",
        "-8  PST, Pacific USA, British Columbia ",
        "-7  MST, Mountain USA, Alberta ",
        "-6  CST, Central USA, Saskat., Manitoba, Central America ",
        "-5  EST, Eastern USA, Ontario, Quebec ",
        "-4  Labrador, New Brunswick, Nova Scotia ",
        "-3  Greenland ",
        "-2  Cape Verde ",
        "-1  Atlantic Ocean ",
        "0   UTC, Britain, Ireland, Portugal, Western Africa ",
        "+1  Western Europe, Algeria, Nigeria, Angola ",
        "+2  FEastern Europe, Balkans, Libya, Egypt, South Africa ",
        "+3  Moscow, Eastern Africa, Ethiopia, Kenya, Tanzania ",
        "+4  Samara (Russia) ",
        "+5  Yekaterinburg (Russia) ",
        "+6  Omsk (Russia), Bangladesh ",
        "+7  Krasnoyarsk (Russia), Western Indonesia ",
        "+8  China, Hong Kong, Irkutsk (Russia), Philippines, Central Indonesia, Western Australia ",
        "+9  Korea, Japan, Eastern Indonesia, Yakutsk (Russia)",
        "+10 Papua New Guinea, Eastern Australia, Vladivostok (Russia), ",
        "+11 Magadan (Russia) ",
        "+12 Kamchatka (Russia), Fiji, New Zealand ",
    };
    TListBox* zones = List("ListBox3");
    // Stops the test on a wrong count, so the loop below never asks the list for a row it lacks.
    ASSERT_EQ(zones->Count(), 25);
    for (int row = 0; row < 25; ++row)
        EXPECT_EQ(zones->Item(row).toStdString(), rows[row]) << "row " << row;
}

TEST_F(Zone, OffsetAndLinesFromZoneSummerTimeAndHalfHour)
{
    // The offset is the row less 12, plus 1 for summer time and 0.5 for the half hour. Row 8 with
    // both gives -4 + 1 + 0.5 = -2.5. line3 expects that sum cut towards zero: -2.5 gives "-2",
    // 13.5 gives "13", and -0.5 gives "0" without a sign.
    struct Case {
        int row;
        bool summer, halfHour;
        double offset;
        const char *line3, *line5, *line7;
    };
    const Case cases[] = {
        {12, false, false, 0.0, "0", "0", "0"},    {8, false, true, -3.5, "-3", "0", "0.5"},
        {8, true, true, -2.5, "-2", "1", "0.5"},   {24, true, true, 13.5, "13", "1", "0.5"},
        {0, true, false, -11.0, "-11", "1", "0"},  {0, false, false, -12.0, "-12", "0", "0"},
        {13, false, true, 1.5, "1", "0", "0.5"},   {11, false, true, -0.5, "0", "0", "0.5"},
        {17, false, true, 5.5, "5", "0", "0.5"},
    };
    // The cases run on the same form before and after the start is finished. The second round
    // begins with the boxes and row the last case left, which SetBox allows for.
    for (const bool startDone : {false, true}) {
        if (startDone)
            FinishStartUp();
        for (const Case& c : cases) {
            SetBox("Checksommar", c.summer);
            SetBox("Check05", c.halfHour);
            PickRow(List("ListBox3"), c.row);
            const std::string what = "row " + std::to_string(c.row) + (c.summer ? " summer" : "") + (c.halfHour ? " half" : "");
            EXPECT_DOUBLE_EQ(Form->State.TimeOffset, c.offset) << what;
            EXPECT_EQ(Line(TMainSettings::WholeHourOffset), QByteArray(c.line3)) << what;
            EXPECT_EQ(Line(TMainSettings::TimeZoneIndex), QByteArray::number(c.row)) << what;
            EXPECT_EQ(Line(TMainSettings::SummerTime), QByteArray(c.line5)) << what;
            EXPECT_EQ(Line(TMainSettings::HalfHour), QByteArray(c.line7)) << what;
        }
    }
}

TEST_F(Zone, SummerTimeMovesEveryShownTimeOneHourLater)
{
    // The labels follow a change only once the start is done, so without this call the times after
    // the click would equal those before.
    FinishStartUp();
    PickRow(List("ListLat1"), QStringLiteral("48°N"));
    PickRow(List("ListBox3"), 13);
    QList<QTime> before;
    for (const QString& name : SixTimeLabels()) {
        before << UsTimeOf(Text(name.toLatin1().constData()));
        // An invalid time means the label showed no time that could be parsed; adding an hour to
        // it would prove nothing, so the test stops here.
        ASSERT_TRUE(before.back().isValid()) << name.toStdString();
    }
    Check("Checksommar")->click();
    // Row 13 is zone +1, and summer time makes it 2.
    ASSERT_DOUBLE_EQ(Form->State.TimeOffset, 2.0);
    for (int i = 0; i < SixTimeLabels().size(); ++i) {
        const QString name = SixTimeLabels().at(i);
        const QTime after = UsTimeOf(Text(name.toLatin1().constData()));
        // A time past midnight shows as the early hour of the next day.
        EXPECT_EQ(after, before.at(i).addSecs(3600)) << name.toStdString();
    }
}

TEST_F(Zone, BeforeTheStartIsDoneOnlyTheCalendarsDataMoves)
{
    ASSERT_EQ(Form->State.StartupDone, 0);
    const QString shown = Text("solhogstupp");
    // Kept from before the click, so that the calendar's new value can be set against it.
    const TDateTime transit = Calendar()->AstroData().SunTransit;
    Check("Checksommar")->click();
    EXPECT_EQ(Line(TMainSettings::SummerTime), QByteArray("1"));
    EXPECT_DOUBLE_EQ(Form->State.TimeOffset, 1.0);
    // The values count in days, so one hour is 1/24, about 0.0417; the tolerance of 1e-6 day is
    // under a tenth of a second.
    EXPECT_NEAR(Calendar()->AstroData().SunTransit - transit, 1.0 / 24, 1e-6);
    EXPECT_EQ(Text("solhogstupp"), shown) << "no label changes before the start is done";
}

TEST_F(ZoneWithOddHalfHourLine, AHalfHourLineThatTicksNoBoxAddsNoHalfHour)
{
    ASSERT_FALSE(Check("Check05")->Checked()) << "the box is ticked only by \"0.5\"";
    // The file held "x", yet the line already reads "0" before the start is finished.
    EXPECT_EQ(Line(TMainSettings::HalfHour), QByteArray("0")) << "the line says what the box shows";
    FinishStartUp();
    PickRow(List("ListBox3"), 13);
    // Zone +1 alone: had the "x" counted as a half hour, this would be 1.5.
    EXPECT_DOUBLE_EQ(Form->State.TimeOffset, 1.0);
    Check("Check05")->click();
    EXPECT_DOUBLE_EQ(Form->State.TimeOffset, 1.5);
    Check("Check05")->click();
    EXPECT_EQ(Line(TMainSettings::HalfHour), QByteArray("0"));
    EXPECT_DOUBLE_EQ(Form->State.TimeOffset, 1.0) << "unticking removes the half hour";
}
