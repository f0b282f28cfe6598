// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The place: the world map with its cross-hair and dot, the degree, hundredth and minute lists, and
// the two ways of showing the place.
#include "behaviour_fixture.h"

#include "TTimer.h"
#include "TimerProbe.h"

#include <QRadioButton>

namespace {

// The tests start from a form whose start-up is finished. Pointer input goes through PointerAt and
// list input through PickRow; the outcome is read back from the controls, the settings lines and
// the calendar's coordinates.
class Place : public BehaviourTest {
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        FinishStartUp();
    }
    // Sends a pointer event at a pixel of the map to whatever lies on top there, as the window
    // system would; returns the control that got it.
    QWidget* PointerAt(QPoint onMap, QEvent::Type type) const
    {
        // The position is mapped twice: from the map to the form, because childAt looks in the
        // form's coordinates, and then from the form to the target, because a mouse event carries
        // a position local to its receiver. Hidden widgets are skipped by childAt, so one pixel
        // can give the map or an overlay.
        const QPoint inForm = Form->map->mapTo(Form.get(), onMap);
        QWidget* target = Form->childAt(inForm);
        EXPECT_NE(target, nullptr);
        if (target)
            SendMouse(target, type, target->mapFrom(Form.get(), inForm));
        return target;
    }
    void MoveTo(QPoint onMap) const { PointerAt(onMap, QEvent::MouseMove); }
    // Press and release each look up the control afresh, so a press that shows or hides something
    // could send the release elsewhere. The result is the control that got the press.
    QWidget* ClickOn(QPoint onMap) const
    {
        QWidget* target = PointerAt(onMap, QEvent::MouseButtonPress);
        PointerAt(onMap, QEvent::MouseButtonRelease);
        return target;
    }
    QString Row(const char* list) const { return List(list)->Item(List(list)->ItemIndex()); }
    QPoint DotCentre() const { return Form->prick->geometry().center(); }
    QStringList CrossHair() const { return {"vansterhoger1", "vansterhoger2", "uppner1", "uppner2", "latlongmap"}; }
    // isHidden() reflects the control's own hidden state and does not require the window to be on
    // screen. A mixed state, some shown and some not, fails the test and returns false.
    bool CrossHairShown() const
    {
        bool all = true, none = true;
        for (const QString& name : CrossHair()) {
            const bool shown = !Form->findChild<QWidget*>(name)->isHidden();
            all = all && shown;
            none = none && !shown;
        }
        EXPECT_TRUE(all || none) << "the cross-hair shows and hides as one";
        return all;
    }
    QList<QByteArray> PlaceLines() const
    {
        return {Line(TMainSettings::LatDegreeIndex), Line(TMainSettings::LongDegreeIndex),
                Line(TMainSettings::LatFractionIndex), Line(TMainSettings::LongFractionIndex)};
    }
    void PickMinutesMode() const { Form->RadioGroup1->Button(1)->click(); }
};

QString Deg(const char* text) { return QString::fromUtf8(text); }

} // namespace

TEST_F(Place, PointerAndClickOnTheMap)
{
    // North and west are positive in the calendar, and 0.001 is added to the size: 89°S with 33
    // hundredths is -(89 + 0.33 + 0.001) = -89.331, and 180°W with 07 is 180.071.
    struct Case {
        QPoint at;
        const char* label;
        const char *latRow, *longRow;
        int latIndex, longIndex;
        QPoint dot;
        double latitude, longitude;
    };
    // One pixel is one degree: column x stands for x - 180 degrees east, pixel row y for 90 - y
    // degrees north. Zero degrees has a list row for each hemisphere, which shifts the indices on
    // one side of it: y 89 is 01°N at index 88 but y 91 is 01°S at index 91, and x 179 is 01°W at
    // index 179 but x 181 is 01°E at index 182. A click on the zero line takes 00°S and 00°E.
    const Case cases[] = {
        {{180, 90}, "0°  0°", "00°S", "00°E", 90, 181, {180, 90}, -0.331, -0.071},
        {{0, 179}, "89°S  180°W", "89°S", "180°W", 179, 0, {0, 179}, -89.331, 180.071},
        {{359, 1}, "89°N  179°E", "89°N", "179°E", 0, 360, {359, 1}, 89.331, -179.071},
        {{179, 89}, "1°N  1°W", "01°N", "01°W", 88, 179, {179, 89}, 1.331, 1.071},
        {{181, 91}, "1°S  1°E", "01°S", "01°E", 91, 182, {181, 91}, -1.331, -1.071},
        // 90°N has no row: the top pixel row takes the northernmost one.
        {{10, 0}, "90°N  170°W", "89°N", "170°W", 0, 10, {10, 1}, 89.331, 170.071},
    };
    // The hundredths are the user's and stay as they are through every map click.
    PickRow(List("ListLat2"), QStringLiteral("33"));
    PickRow(List("ListLong2"), QStringLiteral("07"));
    for (const Case& c : cases) {
        const std::string where = std::to_string(c.at.x()) + "," + std::to_string(c.at.y());
        MoveTo(c.at);
        EXPECT_EQ(Text("latlongmap"), Deg(c.label)) << where;
        // The movement has just put the cross-hair round this pixel. Its gap must leave the map on
        // top, or the click would go to an overlay and the checks below would mean nothing.
        ASSERT_EQ(ClickOn(c.at), Form->map) << where;
        EXPECT_EQ(Row("ListLat1"), Deg(c.latRow)) << where;
        EXPECT_EQ(Row("ListLong1"), Deg(c.longRow)) << where;
        EXPECT_EQ(Row("ListLat2"), QStringLiteral("33")) << where;
        EXPECT_EQ(Row("ListLong2"), QStringLiteral("07")) << where;
        EXPECT_EQ(PlaceLines(), (QList<QByteArray>{QByteArray::number(c.latIndex), QByteArray::number(c.longIndex), "33", "7"}))
            << where;
        EXPECT_EQ(DotCentre(), c.dot) << where;
        EXPECT_NEAR(Calendar()->Latitude(), c.latitude, 1e-4) << where;
        EXPECT_NEAR(Calendar()->Longitude(), c.longitude, 1e-4) << where;
        EXPECT_EQ(Text("latlongdec"), Deg(c.latRow) + ".33  " + Deg(c.longRow) + ".07") << where;
        // 33 hundredths are 19.8 minutes, shown as 20, and 7 hundredths are 4.2 minutes, shown as
        // 4.
        EXPECT_EQ(Text("latlongdeg"), Deg(c.latRow) + "°20  " + Deg(c.longRow) + "°4") << where;
    }
}

TEST_F(Place, PlaceFromTheLists)
{
    struct Case {
        const char *latRow, *latHundredths, *longRow, *longHundredths;
        double latitude, longitude;
        const char *decimal, *minutes;
        QPoint dot;
    };
    // The dot goes by whole degrees and ignores the hundredths: 59°N.33 lies at y = 90 - 59 = 31,
    // 05°W.02 at x = 180 - 5 = 175, and 89°S.99 at y = 179, not 180. 180°E gives x = 360, one
    // column past 359, the last one a pointer can choose.
    const Case cases[] = {
        {"00°N", "00", "00°E", "00", 0.001, -0.001, "00°N.00  00°E.00", "00°N°0  00°E°0", {180, 90}},
        {"00°S", "00", "00°W", "00", -0.001, 0.001, "00°S.00  00°W.00", "00°S°0  00°W°0", {180, 90}},
        {"00°N", "00", "180°W", "50", 0.001, 180.501, "00°N.00  180°W.50", "00°N°0  180°W°30", {0, 90}},
        {"00°N", "00", "180°E", "50", 0.001, -180.501, "00°N.00  180°E.50", "00°N°0  180°E°30", {360, 90}},
        {"59°N", "33", "18°E", "07", 59.331, -18.071, "59°N.33  18°E.07", "59°N°20  18°E°4", {198, 31}},
        {"89°S", "99", "05°W", "02", -89.991, 5.021, "89°S.99  05°W.02", "89°S°59  05°W°1", {175, 179}},
    };
    for (const Case& c : cases) {
        PickRow(List("ListLat1"), Deg(c.latRow));
        PickRow(List("ListLat2"), Deg(c.latHundredths));
        PickRow(List("ListLong1"), Deg(c.longRow));
        PickRow(List("ListLong2"), Deg(c.longHundredths));
        EXPECT_FALSE(Form->State.MapPointed);
        EXPECT_NEAR(Calendar()->Latitude(), c.latitude, 1e-4) << c.decimal;
        EXPECT_NEAR(Calendar()->Longitude(), c.longitude, 1e-4) << c.decimal;
        EXPECT_EQ(Text("latlongdec"), Deg(c.decimal));
        EXPECT_EQ(Text("latlongdeg"), Deg(c.minutes));
        EXPECT_EQ(DotCentre(), c.dot) << c.decimal;
        EXPECT_EQ(Line(TMainSettings::LatFractionIndex), QByteArray::number(Deg(c.latHundredths).toInt()));
    }
    // The hemisphere lies in the sign even at zero degrees.
    PickRow(List("ListLat1"), Deg("00°S"));
    // With degrees and hundredths both zero, a plain 0 could not tell south from north. The added
    // 0.001 makes the latitude -0.001, which the comparison below relies on.
    PickRow(List("ListLat2"), QStringLiteral("00"));
    EXPECT_LT(Calendar()->Latitude(), 0.0f);
}

TEST_F(Place, MinutesAndHundredthsConvertBothWays)
{
    // Minute m gives the hundredths m × 1.67, halves to even; each comes back as the same minute.
    const int hundredthsOfMinute[60] = {0,  2,  3,  5,  7,  8,  10, 12, 13, 15, 17, 18, 20, 22, 23,
                                        25, 27, 28, 30, 32, 33, 35, 37, 38, 40, 42, 43, 45, 47, 48,
                                        50, 52, 53, 55, 57, 58, 60, 62, 63, 65, 67, 68, 70, 72, 73,
                                        75, 77, 78, 80, 82, 84, 85, 87, 89, 90, 92, 94, 95, 97, 99};
    PickMinutesMode();
    // Picking a minute sets the hundredths, and the minute list must still agree when they are
    // converted back: minute 20 gives 33, which is 19.8 minutes and so 20 again. Without that the
    // chosen row would jump under the user's hand.
    for (int minute = 0; minute < 60; ++minute) {
        PickRow(List("Listlatdeg"), minute);
        EXPECT_EQ(List("ListLat2")->ItemIndex(), hundredthsOfMinute[minute]) << "minute " << minute;
        EXPECT_EQ(List("Listlatdeg")->ItemIndex(), minute) << "minute " << minute;
        EXPECT_TRUE(Text("latlongdeg").contains(QStringLiteral("°%1  ").arg(minute))) << Text("latlongdeg").toStdString();
    }
    PickRow(List("Listlongdeg"), 50);
    // Minute 50 is the tie: 50 × 1.67 = 83.5 goes to 84, and 84 hundredths are 50.4 minutes, so 50
    // comes back.
    EXPECT_EQ(List("ListLong2")->ItemIndex(), 84);
    EXPECT_EQ(List("Listlongdeg")->ItemIndex(), 50);
    EXPECT_TRUE(Text("latlongdeg").endsWith(QStringLiteral("°50")));

    Form->RadioGroup1->Button(0)->click();
    struct Case {
        int hundredths, minute;
    };
    // Neighbouring hundredths can share a minute: 1 and 2 are 0.6 and 1.2 minutes, both shown as
    // 1. The top value 99 is 59.4 minutes, so it stays at 59 and does not reach a sixtieth row.
    for (const Case& c : {Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{50, 30}, Case{84, 50}, Case{99, 59}}) {
        PickRow(List("ListLat2"), c.hundredths);
        EXPECT_EQ(List("Listlatdeg")->ItemIndex(), c.minute) << "hundredths " << c.hundredths;
    }
}

TEST_F(Place, RepresentationSwitchChangesOnlyItsLine)
{
    const QColor white(255, 255, 255), grey(128, 128, 128);
    const TMainSettings before = Form->Memospara;
    const float latitude = Calendar()->Latitude();
    const TDateTime sunrise = Calendar()->AstroData().SunRise;
    const QString decimal = Text("latlongdec"), minutes = Text("latlongdeg");
    for (const int item : {1, 0, 1}) {
        Form->RadioGroup1->Button(item)->click();
        const bool inMinutes = item == 1;
        EXPECT_EQ(!List("Listlatdeg")->isHidden(), inMinutes);
        EXPECT_EQ(!List("Listlongdeg")->isHidden(), inMinutes);
        EXPECT_EQ(List("Listlatdeg")->geometry(), List("ListLat2")->geometry()) << "the minutes cover the hundredths";
        EXPECT_EQ(Label("latlongdeg")->FontColor(), inMinutes ? white : grey);
        EXPECT_EQ(Label("Labeldeg")->FontColor(), inMinutes ? white : grey);
        EXPECT_EQ(Label("latlongdec")->FontColor(), inMinutes ? grey : white);
        EXPECT_EQ(Label("Labeldec")->FontColor(), inMinutes ? grey : white);
        for (int line = 1; line <= 12; ++line)
            EXPECT_EQ(Line(line), line == TMainSettings::CoordinateFormat ? QByteArray::number(item) : before.Line(line))
                << "line " << line;
        // Exact equality is meant here, although these are floating-point values: the switch must
        // not send the place through the rounded minutes, where hundredth 1 would become minute 1
        // and come back as hundredth 2.
        EXPECT_EQ(Calendar()->Latitude(), latitude);
        EXPECT_EQ(Calendar()->AstroData().SunRise, sunrise);
        EXPECT_EQ(Text("latlongdec"), decimal);
        EXPECT_EQ(Text("latlongdeg"), minutes);
    }
}

TEST_F(Place, DragOffTheMapKeepsThePointedPlaceOnItsEdge)
{
    // With the button held the map keeps the pointer and reports it outside its own area.
    struct Case {
        QPoint at;
        const char* label;
        int x, y; // the pointed pixel, on the map
    };
    // The position is limited to 0..359 across and 0..179 down before it is turned into degrees.
    // For (100, 250), y becomes 179, which is 89°S, and x 100 is 80°W. The last case is one pixel
    // past the bottom right corner, the nearest point outside on both axes.
    const Case cases[] = {
        {{-40, 60}, "30°N  180°W", 0, 60},    {{400, 60}, "30°N  179°E", 359, 60},
        {{100, -30}, "90°N  80°W", 100, 0},   {{100, 250}, "89°S  80°W", 100, 179},
        {{-10, 500}, "89°S  180°W", 0, 179},  {{1000, -1000}, "90°N  179°E", 359, 0},
        {{360, 180}, "89°S  179°E", 359, 179},
    };
    const QList<QByteArray> lines = PlaceLines();
    const QPoint dot = DotCentre();
    // Events go straight to the map here. PointerAt would look up the control under the outside
    // pixel, whereas in a real drag the pressed control keeps receiving the events.
    SendMouse(Form->map, QEvent::MouseButtonPress, {100, 60});
    for (const Case& c : cases) {
        const std::string where = std::to_string(c.at.x()) + "," + std::to_string(c.at.y());
        SendMouse(Form->map, QEvent::MouseMove, c.at);
        EXPECT_EQ(Text("latlongmap").toStdString(), c.label) << where;
        EXPECT_TRUE(CrossHairShown()) << where;
        // The lines keep their distance of five even at the edge: a pointed y of 0 puts the upper
        // one at -5, outside the map.
        EXPECT_EQ(Form->vansterhoger1->y(), c.y - 5) << where;
        EXPECT_EQ(Form->vansterhoger2->y(), c.y + 5) << where;
        EXPECT_EQ(Form->uppner1->x(), c.x - 5) << where;
        EXPECT_EQ(Form->uppner2->x(), c.x + 5) << where;
    }
    // Released off the map: no click, the place stays.
    SendMouse(Form->map, QEvent::MouseButtonRelease, {1000, -1000});
    EXPECT_EQ(PlaceLines(), lines);
    EXPECT_EQ(DotCentre(), dot);
    // Dragged back and released on the map: the click takes the pixel under the pointer.
    SendMouse(Form->map, QEvent::MouseButtonPress, {100, 60});
    SendMouse(Form->map, QEvent::MouseMove, {-40, 60});
    SendMouse(Form->map, QEvent::MouseMove, {2, 60});
    SendMouse(Form->map, QEvent::MouseButtonRelease, {2, 60});
    EXPECT_EQ(Row("ListLong1"), Deg("178°W"));
    EXPECT_EQ(DotCentre(), QPoint(2, 60));
}

TEST_F(Place, CrossHairFollowsThePointerAndLivesUntilTheTick)
{
    EXPECT_FALSE(CrossHairShown());
    MoveTo({100, 60});
    EXPECT_TRUE(CrossHairShown());
    EXPECT_TRUE(Form->Timer3->Enabled());
    EXPECT_EQ(Form->Timer3->Interval(), 10000);
    // A gap of five pixels around the pointer.
    EXPECT_EQ(Form->vansterhoger1->y(), 55);
    EXPECT_EQ(Form->vansterhoger2->y(), 65);
    EXPECT_EQ(Form->uppner1->x(), 95);
    EXPECT_EQ(Form->uppner2->x(), 105);
    EXPECT_EQ(Form->latlongmap->pos(), QPoint(0, 160)) << "the label stays at the map's bottom left";

    // Calling the handler directly stands for the end of the period, so the test need not wait. It
    // must hide the cross-hair and switch the timer off as well.
    Form->Timer3Timer();
    EXPECT_FALSE(CrossHairShown());
    EXPECT_FALSE(Form->Timer3->Enabled());

    PickRow(List("ListLat1"), Deg("10°N"));
    EXPECT_FALSE(CrossHairShown()) << "a list pick shows no cross-hair";
    MoveTo({200, 20});
    EXPECT_TRUE(CrossHairShown()) << "the next movement shows it again";
    EXPECT_TRUE(Form->Timer3->Enabled());
}

TEST_F(Place, MovementsWithinThePeriodDoNotLengthenIt)
{
    // The cross-hair goes one period after the movement that showed it, however the pointer moves
    // in between: a later movement leaves the time left as it was. Precise, so that a restarted
    // period would show as more time left.
    Form->Timer3->SetPrecise(true);
    Form->Timer3Timer(); // the start-up period is over
    MoveTo({100, 60});
    ASSERT_TRUE(Form->Timer3->Running());
    const int left = TimeLeftAfter(*Form->Timer3);
    ASSERT_GT(left, 0);
    MoveTo({120, 70});
    EXPECT_TRUE(CrossHairShown());
    EXPECT_TRUE(Form->Timer3->Running());
    // Time left can only shrink while a period runs on, so a value above the earlier reading means
    // a restart. That reading had to be above zero to show that the first period was still
    // running.
    EXPECT_LE(Form->Timer3->RemainingTime(), left) << "the second movement restarted the period";
    Form->Timer3Timer(); // the period's end
    EXPECT_FALSE(CrossHairShown());
}

TEST_F(Place, DotMovesOnAClickNotOnAMove)
{
    const QPoint dot = DotCentre();
    const QList<QByteArray> lines = PlaceLines();
    const float latitude = Calendar()->Latitude();
    MoveTo({40, 40});
    MoveTo({300, 150});
    EXPECT_EQ(DotCentre(), dot);
    EXPECT_EQ(PlaceLines(), lines);
    EXPECT_EQ(Calendar()->Latitude(), latitude);
    ClickOn({300, 150});
    EXPECT_EQ(DotCentre(), QPoint(300, 150));
    EXPECT_NE(PlaceLines(), lines);
}

TEST_F(Place, ClicksOnTheOverlaysAreNoMapClicks)
{
    // The dot's own case below needs it visible, because childAt passes over a hidden widget and
    // would find the map instead.
    if (Form->prick->isHidden())
        Form->Timer4Timer(); // the blinking dot's shown second
    ASSERT_FALSE(Form->prick->isHidden());
    // This puts the lines at y 95 and 105 and at x 95 and 105, where the cases aim. ClickOn sends
    // no movement, so the lines are not asked to move between cases.
    MoveTo({100, 100});
    const QList<QByteArray> lines = PlaceLines();
    const QString latRow = Row("ListLat1");
    struct Case {
        const char* what;
        QPoint at;
    };
    const Case cases[] = {
        {"upper cross-hair line", {40, 95}},
        {"lower cross-hair line", {250, 105}},
        {"left cross-hair line", {95, 20}},
        {"right cross-hair line", {105, 170}},
        {"the place label", {3, 165}},
        {"the dot", DotCentre()},
    };
    for (const Case& c : cases) {
        QWidget* target = ClickOn(c.at);
        EXPECT_NE(target, Form->map) << c.what;
        EXPECT_EQ(PlaceLines(), lines) << c.what;
        EXPECT_EQ(Row("ListLat1"), latRow) << c.what;
    }
    // The map beside them takes the click.
    EXPECT_EQ(ClickOn({100, 100}), Form->map);
    // Pixel row 100 is ten below the zero row at 90, hence 10°S.
    EXPECT_EQ(Row("ListLat1"), Deg("10°S"));
}
