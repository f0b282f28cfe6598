// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's frame and every component's place, size, visibility, text, font and colour.
#include "behaviour_fixture.h"

#include "TTimer.h"
#include "TTrayIcon.h"

#include <QAction>
#include <QFileInfo>
#include <QFontInfo>
#include <QFrame>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Compares the window, as the fixture leaves it after building, with fixed tables of expected
// values. Most tests hold an array of cases and one loop that looks each component up by object
// name and checks it, adding the name to the failure text. The tests only read properties and grab
// pictures, so none depends on another. Places are relative to the parent, and the helpers below
// mark the values that depend on font or date and so cannot be fixed.
class Layout : public BehaviourTest {
protected:
    QWidget* Widget(const char* name) const { return Find<QWidget>(name); }
};

// No real width is negative, so -1 can stand for a size that is not compared. The table gives it
// for width and height together, and the loop looks at the width alone.
constexpr int AutoSize = -1;
// Tells the labels that may rightly be empty from the others that the start-up must fill. The
// string_view parameter makes == compare characters, where two const char* would compare
// addresses.
bool PhaseDateLabel(std::string_view name)
{
    return name == "newmoon" || name == "firstq" || name == "fullmoon" || name == "lastq";
}
const QColor White(Qt::white);
const QColor Black(Qt::black);
// Written out in numbers because Qt::gray is a lighter shade, 160, 160, 164.
const QColor Grey(128, 128, 128);

} // namespace

TEST_F(Layout, Frame)
{
    EXPECT_EQ(Form->objectName(), QStringLiteral("Form1"));
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Nightglow 3.2"));
    EXPECT_EQ(Form->size(), QSize(800, 480));
    EXPECT_EQ(Form->minimumSize(), QSize(800, 480)) << "not resizable";
    EXPECT_EQ(Form->maximumSize(), QSize(800, 480)) << "not resizable";
    // The bits are tested one by one because windowFlags() also carries the window type and other
    // hints, so comparing the whole value would tie the test to them.
    const Qt::WindowFlags flags = Form->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(Form->windowIcon().isNull());
    // pixelSize() gives -1 for a font set in points, so this also proves that the size is set in
    // pixels and does not grow with the screen's DPI.
    EXPECT_EQ(Form->font().pixelSize(), 11);
    EXPECT_FALSE(Form->font().bold());
}

TEST_F(Layout, PlaceSizeAndVisibilityAtStart)
{
    struct Case {
        const char* name;
        const char* parent;
        int left, top, width, height; // AutoSize: the size follows the text
        bool visible;
    };
    // Places count from the parent's corner: latlongmap at 0, 160 in Panelmap lies at 311, 395 in
    // the window. Controls that share a place are stacked, and of ListLat2 and Listlatdeg only the
    // first shows at the start. The map has one pixel per degree, so 30°N 0°E is at 180, 60. The
    // dot prick is 5 pixels wide and goes 2 further left and up, to 178, 58, to be centred there.
    const Case cases[] = {
        {"Image29", "Form1", 0, 0, 800, 480, true},
        {"Panel1", "Form1", 0, 0, 310, 310, true},
        {"Image1", "Panel1", 5, 5, 300, 300, false},
        {"Image24", "Panel1", 5, 5, 300, 300, false},
        {"Image25", "Panel1", 5, 8, 300, 300, false},
        {"Image28", "Panel1", 5, 2, 300, 300, false},
        {"Label9", "Panel1", 2, 294, AutoSize, AutoSize, true},
        {"newimg", "Form1", 8, 311, 30, 30, true},
        {"firstimg", "Form1", 8, 351, 30, 30, true},
        {"fullimg", "Form1", 8, 391, 30, 30, true},
        {"lastimg", "Form1", 8, 431, 30, 30, true},
        {"Label5", "Form1", 40, 320, AutoSize, AutoSize, true},
        {"Label6", "Form1", 40, 360, AutoSize, AutoSize, true},
        {"Label7", "Form1", 40, 400, AutoSize, AutoSize, true},
        {"Label8", "Form1", 40, 440, AutoSize, AutoSize, true},
        {"newmoon", "Form1", 114, 320, AutoSize, AutoSize, true},
        {"firstq", "Form1", 114, 360, AutoSize, AutoSize, true},
        {"fullmoon", "Form1", 114, 400, AutoSize, AutoSize, true},
        {"lastq", "Form1", 114, 440, AutoSize, AutoSize, true},
        {"Image31", "Form1", 166, 311, 9, 45, true},
        {"Image32", "Form1", 166, 359, 11, 56, true},
        {"ListLat1", "Form1", 179, 310, 73, 52, true},
        {"ListLat2", "Form1", 253, 310, 56, 52, true},
        {"Listlatdeg", "Form1", 253, 310, 56, 52, false},
        {"ListLong1", "Form1", 179, 362, 73, 52, true},
        {"ListLong2", "Form1", 253, 362, 56, 52, true},
        {"Listlongdeg", "Form1", 253, 362, 56, 52, false},
        {"RadioGroup1", "Form1", 176, 415, 133, 59, true},
        {"Label1", "Form1", 311, 7, AutoSize, AutoSize, true},
        {"ListBox1", "Form1", 311, 24, 50, 56, true},
        {"Label2", "Form1", 363, 7, AutoSize, AutoSize, true},
        {"ListBox2", "Form1", 363, 24, 41, 56, true},
        {"Label17", "Form1", 409, 7, AutoSize, AutoSize, true},
        {"ListBox3", "Form1", 406, 24, 264, 57, true},
        {"Check05", "Form1", 487, 8, 96, 14, true},
        {"Checksommar", "Form1", 584, 8, 86, 14, true},
        {"Label4", "Form1", 311, 86, AutoSize, AutoSize, true},
        {"Checkfiske", "Form1", 355, 86, 126, 14, true},
        {"CheckStart", "Form1", 535, 86, 134, 14, true},
        {"ZKCalendar", "Form1", 311, 104, 360, 130, true},
        {"Panelmap", "Form1", 311, 235, 360, 180, true},
        {"map", "Panelmap", 0, 0, 360, 180, true},
        {"latlongmap", "Panelmap", 0, 160, AutoSize, AutoSize, false},
        {"prick", "Panelmap", 180 - 0 - 2, 90 - 30 - 2, 5, 5, true}, // moved to 30°N 0°E by the start-up
        {"vansterhoger1", "Panelmap", 0, 32, 360, 1, false},
        {"vansterhoger2", "Panelmap", 0, 34, 360, 1, false},
        {"uppner1", "Panelmap", 0, 0, 1, 180, false},
        {"uppner2", "Panelmap", 8, 0, 1, 180, false},
        {"latlongdec", "Form1", 312, 415, AutoSize, AutoSize, true},
        {"Labeldec", "Form1", 312, 429, AutoSize, AutoSize, true},
        {"Labeldeg", "Form1", 571, 429, AutoSize, AutoSize, true},
        {"Label12", "Form1", 706, 143, AutoSize, AutoSize, true},
        {"Label11", "Form1", 698, 159, AutoSize, AutoSize, true},
        {"uppgang", "Form1", 698, 172, AutoSize, AutoSize, true},
        {"Label14", "Form1", 698, 191, AutoSize, AutoSize, true},
        {"hogstupp", "Form1", 698, 204, AutoSize, AutoSize, true},
        {"Label13", "Form1", 698, 223, AutoSize, AutoSize, true},
        {"nedgang", "Form1", 698, 236, AutoSize, AutoSize, true},
        {"Label19", "Form1", 698, 255, AutoSize, AutoSize, true},
        {"ManFasVarde", "Form1", 711, 268, AutoSize, AutoSize, true},
        {"Image30", "Form1", 699, 271, 10, 7, true},
        {"Label22", "Form1", 698, 287, AutoSize, AutoSize, true},
        {"mandistans", "Form1", 711, 300, AutoSize, AutoSize, true},
        {"Image33", "Form1", 699, 303, 10, 7, true},
        {"Label20", "Form1", 707, 316, AutoSize, AutoSize, true},
        {"Label16", "Form1", 698, 330, AutoSize, AutoSize, true},
        {"soluppgang", "Form1", 698, 343, AutoSize, AutoSize, true},
        {"Label21", "Form1", 698, 361, AutoSize, AutoSize, true},
        {"solhogstupp", "Form1", 698, 374, AutoSize, AutoSize, true},
        {"Label18", "Form1", 698, 393, AutoSize, AutoSize, true},
        {"solnedgang", "Form1", 698, 406, AutoSize, AutoSize, true},
        {"hideimg", "Form1", 683, 19, 50, 20, true},
        {"hideimg2", "Form1", 683, 19, 50, 20, false},
        {"hideknapp", "Form1", 683, 19, 50, 20, true},
        {"exitimg", "Form1", 741, 19, 50, 20, true},
        {"exitimg2", "Form1", 741, 19, 50, 20, false},
        {"exitknapp", "Form1", 741, 19, 50, 20, true},
        {"saveimg", "Form1", 683, 48, 108, 20, true},
        {"saveimg2", "Form1", 683, 48, 108, 20, false},
        {"saveknapp", "Form1", 683, 48, 108, 20, true},
        {"changeimg", "Form1", 683, 77, 108, 20, true},
        {"changeimg2", "Form1", 683, 77, 108, 20, false},
        {"changeknapp", "Form1", 683, 77, 108, 20, true},
        {"Label10", "Form1", 314, 446, AutoSize, AutoSize, true},
        {"Label3", "Form1", 314, 461, AutoSize, AutoSize, true},
        {"Label15", "Form1", 678, 454, AutoSize, AutoSize, true},
        {"Button1", "Form1", 0, 0, AutoSize, AutoSize, false},
        {"Button2", "Form1", 0, 0, AutoSize, AutoSize, false},
        {"Button3", "Form1", 0, 0, AutoSize, AutoSize, false},
        {"ButtonSpara", "Form1", 0, 0, AutoSize, AutoSize, false},
        {"Buttonweek", "Form1", 0, 0, AutoSize, AutoSize, false},
    };
    for (const Case& c : cases) {
        QWidget* widget = Widget(c.name);
        // A missing name ends the whole test here, since the lines below use the pointer.
        ASSERT_NE(widget, nullptr) << c.name;
        EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(c.parent)) << c.name;
        // isHidden() reports the widget's own state. isVisible() would also be false whenever a
        // parent is not shown, and so would mix up the two.
        EXPECT_EQ(widget->isHidden(), !c.visible) << c.name;
        // The size of these depends on the font in use. The place is compared only for visible
        // ones, so for hidden ones such as latlongmap and Button1 just the parent and the hidden
        // state count.
        if (c.width == AutoSize) {
            if (c.visible) {
                EXPECT_EQ(widget->pos(), QPoint(c.left, c.top)) << c.name;
            }
            continue;
        }
        EXPECT_EQ(widget->geometry(), QRect(c.left, c.top, c.width, c.height)) << c.name;
    }
}

TEST_F(Layout, EveryMoonPictureAtItsPlaceAndNoneShownBeforeTheAnimation)
{
    // The moon pictures are Image1 to Image28. Image29, the next number, is the window's
    // background and has its own row in the table of places.
    for (int number = 1; number <= 28; ++number) {
        TImage* picture = Form->MoonPicture(number);
        ASSERT_NE(picture, nullptr) << number;
        EXPECT_EQ(picture->objectName(), QStringLiteral("Image%1").arg(number));
        EXPECT_EQ(picture->parentWidget(), Form->Panel1);
        // All at 5, 5 but Image25 (5, 8) and Image28 (5, 2).
        EXPECT_EQ(picture->pos(), number == 25 ? QPoint(5, 8) : number == 28 ? QPoint(5, 2) : QPoint(5, 5)) << number;
        EXPECT_EQ(picture->size(), QSize(300, 300));
        // A pixmap that failed to load is null and has size 0 x 0, so it would show up here
        // although the control itself has the right size.
        EXPECT_EQ(picture->Picture().size(), QSize(300, 300)) << "the moon picture is loaded";
        EXPECT_TRUE(picture->isHidden()) << number;
    }
}

// At 1x every picture is the 1x one, of its control's size: the pictures drawn for denser screens
// are not even read.
TEST_F(Layout, AtOneToOneEveryPictureIsTheWindowsOwn)
{
    // On a screen with another ratio the comparisons below would not hold, so the test stops here.
    ASSERT_EQ(Form->devicePixelRatioF(), 1.0);
    int pictures = 0;
    for (TImage* image : Form->findChildren<TImage*>()) {
        const QPixmap& picture = image->Picture();
        // The hit areas of the picture buttons carry no picture, so there is nothing to compare
        // for them.
        if (picture.isNull())
            continue;
        ++pictures;
        EXPECT_EQ(picture.devicePixelRatio(), 1.0) << image->objectName().toStdString();
        EXPECT_EQ(picture.size(), image->size()) << image->objectName().toStdString();
    }
    // Guards against a loop that passes because it skipped everything: the 28 moon pictures and at
    // least 20 others must have been compared.
    EXPECT_GE(pictures, 28 + 20);
}

TEST_F(Layout, RightAlignedCoordinatesEndAtTheMapsRightEdge)
{
    TLabel* label = Label("latlongdeg");
    // The label is designed to begin at 645 with the text "-----", and that fixes its right edge
    // for good. If the dashes measured 20 pixels, the edge would be 665, and a text 90 pixels wide
    // would have to begin at 575. Measuring with the label's own font keeps the sum right for any
    // font.
    const int rightEdge = 645 + QFontMetrics(label->font()).horizontalAdvance(QStringLiteral("-----"));
    EXPECT_EQ(label->Alignment(), Qt::AlignRight);
    // With the dashes still in place the label would end at the edge without having moved, and the
    // next check would prove nothing.
    EXPECT_NE(label->Caption(), QStringLiteral("-----")) << "the start-up wrote the place";
    EXPECT_EQ(label->x() + label->width(), rightEdge);
    EXPECT_EQ(Label("Labeldeg")->Alignment(), Qt::AlignRight);
}

TEST_F(Layout, TextsFontsAndColours)
{
    struct Case {
        const char* name;
        const char* text; // null: filled by the start-up
        int pixels;
        bool bold;
        QColor colour;
    };
    // The decimal coordinates and their caption are white and the ones in minutes grey, in step
    // with the radio group, which starts at Decimal Degrees. The sun's labels are black, unlike
    // the moon's above them.
    const Case cases[] = {
        {"Label9", "+/- 1 day", 11, false, White},
        {"Label5", "New Moon:", 11, true, White},
        {"Label6", "First Quarter:", 11, true, White},
        {"Label7", "Full Moon:", 11, true, White},
        {"Label8", "Last Quarter:", 11, true, White},
        {"newmoon", nullptr, 11, true, White},
        {"firstq", nullptr, 11, true, White},
        {"fullmoon", nullptr, 11, true, White},
        {"lastq", nullptr, 11, true, White},
        {"Label1", "Year:", 11, true, White},
        {"Label2", "Month:", 11, true, White},
        {"Label17", "Time Zone:", 11, true, White},
        {"Label4", "Day:", 11, true, White},
        {"latlongmap", "----", 16, true, White},
        {"latlongdec", nullptr, 13, true, White},
        {"Labeldec", "Decimal Degrees", 11, true, White},
        {"latlongdeg", nullptr, 13, true, Grey},
        {"Labeldeg", "Degrees, Minutes", 11, true, Grey},
        {"Label12", "-- Moon --", 13, true, White},
        {"Label11", "Moon Rise:", 11, true, White},
        {"Label14", "Moon Transit:", 11, true, White},
        {"Label13", "Moon Set:", 11, true, White},
        {"Label19", "Moon Phase:", 11, true, White},
        {"Label22", "Moon Distance:", 11, true, White},
        {"uppgang", nullptr, 11, true, White},
        {"hogstupp", nullptr, 11, true, White},
        {"nedgang", nullptr, 11, true, White},
        {"ManFasVarde", nullptr, 11, true, White},
        {"mandistans", nullptr, 11, true, White},
        {"Label20", "-- Sun --", 13, true, Black},
        {"Label16", "Sun Rise:", 11, true, Black},
        {"Label21", "Sun Transit:", 11, true, Black},
        {"Label18", "Sun Set:", 11, true, Black},
        {"soluppgang", nullptr, 11, true, Black},
        {"solhogstupp", nullptr, 11, true, Black},
        {"solnedgang", nullptr, 11, true, Black},
        {"Label10", nullptr, 11, true, White},
        {"Label3", nullptr, 11, false, White},
        {"Label15", nullptr, 11, false, White},
    };
    for (const Case& c : cases) {
        TLabel* label = Label(c.name);
        ASSERT_NE(label, nullptr) << c.name;
        // For a null text the exact words depend on the day and the settings, so it is enough that
        // the start-up wrote something.
        if (c.text) {
            EXPECT_EQ(label->Caption(), QString::fromUtf8(c.text)) << c.name;
        } else if (!PhaseDateLabel(c.name)) { // a month may lack a quarter or a new or full moon
            EXPECT_FALSE(label->Caption().isEmpty()) << c.name;
        }
        EXPECT_EQ(label->font().pixelSize(), c.pixels) << c.name;
        EXPECT_EQ(label->font().bold(), c.bold) << c.name;
        EXPECT_EQ(label->FontColor(), c.colour) << c.name;
        // The expected value is itself a comparison: true for latlongmap, which lies on the map,
        // and false for every other row.
        EXPECT_EQ(label->autoFillBackground(), std::string_view(c.name) == "latlongmap")
            << c.name << ": labels draw over the background";
    }
}

// The window's font is the bitmap face where the system has it; whatever the font, every label
// ends inside the window.
TEST_F(Layout, WindowFontAndEveryLabelInsideTheWindow)
{
    // Without this font file the three checks inside are skipped, and the test goes on with
    // whatever font the system gives. Label11 serves as the bold example and Label3 as the regular
    // one.
    if (QFileInfo::exists(QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf"))) {
        EXPECT_EQ(QFontInfo(Form->font()).family(), QStringLiteral("MS Sans Serif"));
        EXPECT_TRUE(Label("Label11")->Overstruck()) << "bold drawn twice";
        EXPECT_FALSE(Label("Label3")->Overstruck()) << "regular drawn once";
    }
    for (TLabel* label : Form->findChildren<TLabel*>()) {
        // Labels inside a panel have places relative to that panel, so the corner is first turned
        // into window coordinates. Without this, latlongmap would be tested at 0, 160 and not at
        // 311, 395. Hidden labels are found and checked too.
        const QRect inWindow(label->mapTo(Form.get(), QPoint(0, 0)), label->size());
        EXPECT_TRUE(Form->rect().contains(inWindow)) << label->objectName().toStdString();
    }
}

TEST_F(Layout, CheckBoxesAndRadioGroup)
{
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"Check05", "+0.5h (+30 min)"},
        {"Checksommar", "Summer Time"},
        {"Checkfiske", "Show Good Fish Days"},
        {"CheckStart", "Start Program Minimized"},
    };
    for (const Case& c : cases) {
        TCheckBox* box = Check(c.name);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QString::fromLatin1(c.text));
        EXPECT_FALSE(box->Checked()) << c.name;
        // The check boxes are white on black, the reverse of the radio group further down.
        EXPECT_EQ(box->palette().color(QPalette::Window), Black) << c.name;
        EXPECT_EQ(box->palette().color(QPalette::WindowText), White) << c.name;
        EXPECT_FALSE(box->font().bold());
        // The room for the caption is the control's width less the square and the gap beside it.
        // It is measured with CaptionFont(), so a wider font that would cut the text off fails
        // here.
        EXPECT_LE(QFontMetrics(box->CaptionFont()).horizontalAdvance(box->text()),
                  box->width() - TCheckBox::BoxSize - TCheckBox::Gap)
            << c.name << ": the caption fits";
        const QImage shot = box->grab().toImage();
        // The top right corner is away from both the square and the caption, so it shows the
        // background as really painted, not just the palette's entry.
        EXPECT_EQ(shot.pixelColor(box->width() - 1, 0), Black) << c.name << ": black background";
    }

    TRadioGroup* group = Find<TRadioGroup>("RadioGroup1");
    EXPECT_EQ(group->title(), QStringLiteral("Show Lat. / Long."));
    // Button(0) and Button(1) are used below, so a wrong count must stop the test first.
    ASSERT_EQ(group->Count(), 2);
    EXPECT_EQ(group->Button(0)->text(), QStringLiteral("Decimal Degrees"));
    EXPECT_EQ(group->Button(1)->text(), QStringLiteral("Degrees, Minutes"));
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_EQ(group->palette().color(QPalette::Window), White);
    EXPECT_EQ(group->palette().color(QPalette::WindowText), Black);
}

TEST_F(Layout, ListRows)
{
    // The degree sign is built from its code point, so the expected texts do not depend on the
    // encoding of the source.
    const QString deg(QChar(0x00B0));
    struct Case {
        const char* list;
        int count;
        int row;
        QString text;
    };
    // The rows tie index to value, and code that turns one into the other relies on this. Latitude
    // falls from 89 N at row 0 to 00 N at row 89, then rises from 00 S at row 90: row 59 is 89 -
    // 59 = 30 N. Longitude east begins at row 181, so row 281 is 100 E. Zero appears twice, once
    // per side, so that a fraction of a degree can lie on either. A year is 1600 plus its row, and
    // a time zone is its row less 12: row 3 is -9.
    const Case cases[] = {
        {"ListLat1", 180, 0, "89" + deg + "N"},
        {"ListLat1", 180, 59, "30" + deg + "N"},
        {"ListLat1", 180, 89, "00" + deg + "N"},
        {"ListLat1", 180, 90, "00" + deg + "S"},
        {"ListLat1", 180, 179, "89" + deg + "S"},
        {"ListLong1", 362, 0, "180" + deg + "W"},
        {"ListLong1", 362, 175, "05" + deg + "W"},
        {"ListLong1", 362, 180, "00" + deg + "W"},
        {"ListLong1", 362, 181, "00" + deg + "E"},
        {"ListLong1", 362, 281, "100" + deg + "E"},
        {"ListLong1", 362, 361, "180" + deg + "E"},
        {"ListLat2", 100, 0, "00"},
        {"ListLat2", 100, 99, "99"},
        {"ListLong2", 100, 7, "07"},
        {"Listlatdeg", 60, 59, "59"},
        {"Listlongdeg", 60, 0, "00"},
        {"ListBox1", 1400, 0, "1600"},
        {"ListBox1", 1400, 1399, "2999"},
        {"ListBox2", 12, 0, "1"},
        {"ListBox2", 12, 11, "12"},
        {"ListBox3", 25, 0, "-12 Pacific Ocean nations "},
        {"ListBox3", 25, 3, "-9  Alaska, Yukon "},
        {"ListBox3", 25, 12, "0   UTC, Britain, Ireland, Portugal, Western Africa "},
        {"ListBox3", 25, 14, "+2  FEastern Europe, Balkans, Libya, Egypt, South Africa "},
        {"ListBox3", 25, 21, "+9  Korea, Japan, Eastern Indonesia, Yakutsk (Russia)"},
        {"ListBox3", 25, 22, "+10 Papua New Guinea, Eastern Australia, Vladivostok (Russia), "},
        {"ListBox3", 25, 24, "+12 Kamchatka (Russia), Fiji, New Zealand "},
    };
    for (const Case& c : cases) {
        TListBox* list = List(c.list);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->Count(), c.count) << c.list;
        // The whole text must match, with the blanks at the end of some time zone rows.
        EXPECT_EQ(list->Item(c.row), c.text) << c.list << " row " << c.row;
        EXPECT_EQ(list->ItemHeight(), 13) << c.list;
    }
}

TEST_F(Layout, LaterComponentsLieAboveAndTakeThePointer)
{
    struct Case {
        const char* parent;
        QPoint at;
        const char* topmost;
    };
    // Each point lies where several components overlap or where a small one covers a large one. At
    // 690, 25 both hideimg and hideknapp are present, and the hit area must win. The point 180, 60
    // is the centre of the dot, which must lie above the map.
    const Case cases[] = {
        {"Form1", QPoint(690, 25), "hideknapp"},
        {"Form1", QPoint(780, 25), "exitknapp"},
        {"Form1", QPoint(700, 55), "saveknapp"},
        {"Form1", QPoint(700, 85), "changeknapp"},
        {"Form1", QPoint(703, 274), "Image30"},
        {"Form1", QPoint(250, 477), "Image29"}, // the background where nothing else lies
        {"Panelmap", QPoint(180, 60), "prick"},
        {"Panelmap", QPoint(100, 100), "map"},
    };
    for (const Case& c : cases) {
        QWidget* parent = std::string_view(c.parent) == "Form1" ? Form.get() : Widget(c.parent);
        // childAt() takes a point in the parent's coordinates and passes over hidden children, so
        // the hidden second faces cannot be the answer.
        QWidget* hit = parent->childAt(c.at);
        ASSERT_NE(hit, nullptr) << c.topmost;
        EXPECT_EQ(hit->objectName(), QString::fromLatin1(c.topmost));
    }
    // The hit areas are empty: the face beneath shows through.
    const QImage shot = Form->grab().toImage();
    const QImage face = Image("saveimg")->Picture().toImage();
    ASSERT_FALSE(face.isNull());
    // The hit area and its face both begin at 683, 48, so the picture's pixel 3, 10 must appear in
    // the window at 686, 58. A hit area that painted anything there would change the colour.
    EXPECT_EQ(shot.pixelColor(683 + 3, 48 + 10), face.pixelColor(3, 10));
    // The moon pictures begin at 5, 5 or close to it, so at 1, 1 the panel itself is seen.
    EXPECT_EQ(shot.pixelColor(1, 1), Black) << "the picture panel is black";
}

TEST_F(Layout, TimersMenuAndIcons)
{
    struct Case {
        TTimer* timer;
        int interval;
        bool enabled; // after the start-up
    };
    // Enabled means here that the timer is running once the start-up is over. The test does not
    // wait for one to fire.
    const Case cases[] = {
        {Form->Timer1, 100, true}, // the first animation towards today's picture
        {Form->Timer2, 360000, true},
        {Form->Timer3, 10000, true},
        {Form->Timer4, 1000, true},
        {Form->Timer5, 200, false}, // runs only while a highlighted face is shown
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.timer->Interval(), c.interval) << c.timer->objectName().toStdString();
        EXPECT_EQ(c.timer->Enabled(), c.enabled) << c.timer->objectName().toStdString();
    }

    const QList<QAction*> items = Form->PopupMenu1->actions();
    // The count comes first because the items are then taken by index.
    ASSERT_EQ(items.size(), 3);
    // Pointers are compared, so the menu must hold the form's own actions and not others with the
    // same text.
    EXPECT_EQ(items[0], Form->Open1);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Open"));
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2], Form->Close1);
    EXPECT_EQ(items[2]->text(), QStringLiteral("Exit"));

    EXPECT_TRUE(Form->Traymoon->IconVisible());
    EXPECT_EQ(Form->Traymoon->Hint(), QStringLiteral("Nightglow"));
    EXPECT_EQ(Form->Traymoon->ToolTip(), QStringLiteral("Nightglow"));
    EXPECT_EQ(Form->Traymoon->PopupMenu(), Form->PopupMenu1);
    // The menu opens with the left button as well as the usual right one.
    EXPECT_TRUE(Form->Traymoon->LeftPopup());
    // There is one holder per moon picture, numbered alike from 1 to 28. Each must have an icon
    // loaded but never show it itself, as Traymoon is the one visible in the notification area. A
    // second visible holder would put another moon beside it.
    for (int number = 1; number <= 28; ++number) {
        TTrayIcon* holder = Form->PhaseIcon(number);
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->objectName(), QStringLiteral("TrayIcon%1").arg(number));
        EXPECT_FALSE(holder->IconVisible());
        EXPECT_FALSE(holder->Icon().isNull()) << number;
    }
}
