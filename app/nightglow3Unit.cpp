// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Layout: the main window's frame and components, each in its place with its text, font and colour.
#include "nightglow3Unit.h"

#include "NightglowIdentity.h"

#include "AssetPictures.h"
#include "Assets.h"
#include "MoonPicturePlace.h"
#include "ListRows.h"

#include "TCheckBox.h"
#include "TImage.h"
#include "TLabel.h"
#include "TListBox.h"
#include "TMessageBox.h"
#include "TRadioGroup.h"
#include "TTimer.h"
#include "TTrayHost.h"
#include "TTrayIcon.h"
#include "WindowFonts.h"
#include "X11WindowState.h"
#include "ZKCal.h"


#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

using WindowFonts::OutlineFont;
using WindowFonts::WindowFont;

namespace {

const TCalendarOptions CalendarOptionsOfTheWindow{coAutoDeleteMarks, coCalcAstroData, coGridLines, coFrameSelection,
                                                  coShowMarks,       coUseCurrentDate};

// A picture by the name it is read by. The control reads it when it first draws it, for the
// window's ratio then, and lets it go while it is hidden (see SetPictureLoaders).
struct TAssetPicture {
    QString Name;
};

TAssetPicture Asset(const QString& name)
{
    return {name};
}

// Likewise for an icon, with all its sizes; the ready form needs no image plugin.
QIcon IconAsset(const QString& name)
{
    return Assets::ReadyIcon(name);
}

void SetColours(QWidget* widget, const QColor& background, const QColor& text)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Button, background);
    p.setColor(QPalette::ButtonText, text);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

QFrame* CreatePanel(QWidget* parent, const char* name, const QRect& bounds)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameShape(QFrame::NoFrame);
    panel->setGeometry(bounds);
    SetColours(panel, Qt::black, Qt::white);
    return panel;
}

} // namespace

TForm1::TForm1(TMessageSink* messages, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
    , FMessages(messages)
{
    if (!FMessages) {
        auto box = std::make_unique<TMessageBox>(this);
        // Over the shown window, a box keeps off the taskbar as the window's own part. Without it
        // (at start-up), the box keeps off only where a notification area leads to the program.
        box->OnPrepare = [this](QWidget* window) {
            X11WindowState::SetSkipTaskbar(window, isVisible() || !TaskbarEntry());
        };
        FOwnMessages = std::move(box);
        FMessages = FOwnMessages.get();
    }
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(ProgramTitle));
    // The program's icon on every window it opens, its message boxes too (which would otherwise
    // show the window manager's generic one).
    QApplication::setWindowIcon(IconAsset(QStringLiteral("nightglow.ico")));
    setWindowIcon(QApplication::windowIcon());
    setFixedSize(800, 480);
    FPictureRatio = WindowFonts::StartRatio();
    setFont(WindowFont(11, false, FPictureRatio));
    NotificationAreaAvailable = [] { return TTrayIcon::Available(); };
    WindowSystemReportsMinimized = !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));

    CreateBackground();
    CreatePhasePicture();
    CreatePhaseRows();
    CreatePlaceEntry();
    CreateDateControls();
    CreateCalendarAndMap();
    CreateMoonSunBlock();
    CreatePictureButtons();
    CreateBottomLines();
    CreateHiddenButtons();
    CreateTimers();
    CreateTrayIcons();
    ConnectHandlers();
    FTrayWait = new TTimer(this);
    FTrayWait->SetInterval(NotificationAreaWait);
    FTrayWait->OnTimer = [this](QObject* Sender) { TrayWaitTimer(Sender); };
    // Watching the desktop for its notification area asks the X server and the session bus; that
    // can wait until the window is on the screen, as the icon does.
    QTimer::singleShot(0, this, [this] {
        connect(TTrayHost::Shared(), &TTrayHost::Changed, this, [this] { NotificationAreaChanged(); });
    });
    CreateKeyboardOrderAndNames();
    SetPictureLoaders();

    FormCreate(this);
}

TForm1::~TForm1()
{
    StopWaitingForTray();
}

TImage* TForm1::MoonPicture(int number) const
{
    return number >= 1 && number <= 28 ? FMoonPictures[static_cast<std::size_t>(number)] : nullptr;
}

TTrayIcon* TForm1::PhaseIcon(int number) const
{
    return number >= 1 && number <= 28 ? FPhaseIcons[static_cast<std::size_t>(number)] : nullptr;
}

void TForm1::ShowMessage(const QString& text)
{
    FMessages->ShowMessage(text);
}

// --- Small factories: each component gets its name as object name ----------------------------------

namespace {

TImage* NewImage(QWidget* parent, const char* name, const QRect& bounds, const TAssetPicture& picture = TAssetPicture())
{
    auto* image = new TImage(parent);
    image->setObjectName(QString::fromLatin1(name));
    image->setGeometry(bounds);
    if (!picture.Name.isEmpty())
        image->setProperty(AssetNameProperty, picture.Name);
    return image;
}

// Bold white 11-pixel text unless told otherwise.
TLabel* NewLabel(QWidget* parent, const char* name, int left, int top, const QString& caption,
                 const QColor& colour = Qt::white, bool bold = true, int pixels = 11)
{
    auto* label = new TLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(WindowFont(pixels, bold, WindowFonts::StartRatio()));
    label->SetFontColor(colour);
    label->SetCaption(caption);
    label->SetBounds(left, top);
    return label;
}

TListBox* NewList(QWidget* parent, const char* name, const QRect& bounds, const QStringList& rows)
{
    auto* list = new TListBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setGeometry(bounds);
    list->SetItemHeight(13);
    list->SetItems(rows);
    return list;
}

TCheckBox* NewCheck(QWidget* parent, const char* name, const QRect& bounds, const QString& caption)
{
    auto* box = new TCheckBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setText(caption);
    box->setGeometry(bounds);
    QPalette p = box->palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Button, Qt::black);
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    box->setPalette(p);
    box->setBackgroundRole(QPalette::Window);
    box->setAutoFillBackground(true);
    return box;
}

QPushButton* NewHiddenButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->hide();
    return button;
}

} // namespace

// --- The components, bottom to top -----------------------------------------------------------------

void TForm1::CreateBackground()
{
    Image29 = NewImage(this, "Image29", QRect(0, 0, 800, 480), Asset(QStringLiteral("background.bmp")));
    Image29->SetStretch(true);
}

void TForm1::CreatePhasePicture()
{
    Panel1 = CreatePanel(this, "Panel1", QRect(0, 0, 310, 310));
    static const char* const names[] = {
        "Image1",  "Image2",  "Image3",  "Image4",  "Image5",  "Image6",  "Image7",
        "Image8",  "Image9",  "Image10", "Image11", "Image12", "Image13", "Image14",
        "Image15", "Image16", "Image17", "Image18", "Image19", "Image20", "Image21",
        "Image22", "Image23", "Image24", "Image25", "Image26", "Image27", "Image28",
    };
    TImage** members[] = {
        &Image1,  &Image2,  &Image3,  &Image4,  &Image5,  &Image6,  &Image7,  &Image8,  &Image9,  &Image10,
        &Image11, &Image12, &Image13, &Image14, &Image15, &Image16, &Image17, &Image18, &Image19, &Image20,
        &Image21, &Image22, &Image23, &Image24, &Image25, &Image26, &Image27, &Image28,
    };
    for (int n = 1; n <= 28; ++n) {
        // Two pictures sit a few pixels off the common place, so that their discs line up.
        const int top = Assets::MoonPictureTop + Assets::MoonPictureDrop(n);
        TImage* image = NewImage(Panel1, names[n - 1], QRect(5, top, 300, 300));
        image->hide(); // read when shown (SetPictureLoaders): only the picture on screen holds its pixels
        *members[n - 1] = image;
        FMoonPictures[static_cast<std::size_t>(n)] = image;
    }
    Label9 = NewLabel(Panel1, "Label9", 2, 294, QStringLiteral("+/- 1 day"), Qt::white, false);
}

void TForm1::CreatePhaseRows()
{
    newimg = NewImage(this, "newimg", QRect(8, 311, 30, 30), Asset(QStringLiteral("newimg.ico")));
    firstimg = NewImage(this, "firstimg", QRect(8, 351, 30, 30), Asset(QStringLiteral("firstimg.ico")));
    fullimg = NewImage(this, "fullimg", QRect(8, 391, 30, 30), Asset(QStringLiteral("fullimg.ico")));
    lastimg = NewImage(this, "lastimg", QRect(8, 431, 30, 30), Asset(QStringLiteral("lastimg.ico")));
    Label5 = NewLabel(this, "Label5", 40, 320, QStringLiteral("New Moon:"));
    Label6 = NewLabel(this, "Label6", 40, 360, QStringLiteral("First Quarter:"));
    Label7 = NewLabel(this, "Label7", 40, 400, QStringLiteral("Full Moon:"));
    Label8 = NewLabel(this, "Label8", 40, 440, QStringLiteral("Last Quarter:"));
    newmoon = NewLabel(this, "newmoon", 114, 320, QString());
    firstq = NewLabel(this, "firstq", 114, 360, QString());
    fullmoon = NewLabel(this, "fullmoon", 114, 400, QString());
    lastq = NewLabel(this, "lastq", 114, 440, QString());
}

void TForm1::CreatePlaceEntry()
{
    Image31 = NewImage(this, "Image31", QRect(166, 311, 9, 45), Asset(QStringLiteral("latitude.bmp")));
    Image32 = NewImage(this, "Image32", QRect(166, 359, 11, 56), Asset(QStringLiteral("longitude.bmp")));
    ListLat1 = NewList(this, "ListLat1", QRect(179, 310, 73, 52), ListRows::LatitudeTexts());
    ListLat2 = NewList(this, "ListLat2", QRect(253, 310, 56, 52), ListRows::HundredthsTexts());
    Listlatdeg = NewList(this, "Listlatdeg", QRect(253, 310, 56, 52), ListRows::MinuteTexts());
    Listlatdeg->hide();
    ListLong1 = NewList(this, "ListLong1", QRect(179, 362, 73, 52), ListRows::LongitudeTexts());
    ListLong2 = NewList(this, "ListLong2", QRect(253, 362, 56, 52), ListRows::HundredthsTexts());
    Listlongdeg = NewList(this, "Listlongdeg", QRect(253, 362, 56, 52), ListRows::MinuteTexts());
    Listlongdeg->hide();

    RadioGroup1 = new TRadioGroup(this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setTitle(QStringLiteral("Show Lat. / Long."));
    RadioGroup1->setGeometry(176, 415, 133, 59);
    SetColours(RadioGroup1, Qt::white, Qt::black);
    RadioGroup1->SetItems({QStringLiteral("Decimal Degrees"), QStringLiteral("Degrees, Minutes")});
    RadioGroup1->SetItemIndex(0);
}

void TForm1::CreateDateControls()
{
    Label1 = NewLabel(this, "Label1", 311, 7, QStringLiteral("Year:"));
    ListBox1 = NewList(this, "ListBox1", QRect(311, 24, 50, 56), ListRows::YearTexts());
    Label2 = NewLabel(this, "Label2", 363, 7, QStringLiteral("Month:"));
    ListBox2 = NewList(this, "ListBox2", QRect(363, 24, 41, 56), ListRows::MonthTexts());
    Label17 = NewLabel(this, "Label17", 409, 7, QStringLiteral("Time Zone:"));
    ListBox3 = NewList(this, "ListBox3", QRect(406, 24, 264, 57), ListRows::ZoneTexts());
    Check05 = NewCheck(this, "Check05", QRect(487, 8, 96, 14), QStringLiteral("+0.5h (+30 min)"));
    Checksommar = NewCheck(this, "Checksommar", QRect(584, 8, 86, 14), QStringLiteral("Summer Time"));
    Label4 = NewLabel(this, "Label4", 311, 86, QStringLiteral("Day:"));
    Checkfiske = NewCheck(this, "Checkfiske", QRect(355, 86, 126, 14), QStringLiteral("Show Good Fish Days"));
    CheckStart = NewCheck(this, "CheckStart", QRect(535, 86, 134, 14), QStringLiteral("Start Program Minimized"));
}

void TForm1::CreateCalendarAndMap()
{
    ZKCalendar = new TZKCalendar(this);
    ZKCalendar->setObjectName(QStringLiteral("ZKCalendar"));
    FClockDay = static_cast<int>(std::floor(ZKCalendar->Date()));
    ZKCalendar->setGeometry(311, 104, 360, 130);
    // The grid marks its header row and today in bold, which the bitmap face cannot show.
    ZKCalendar->setFont(OutlineFont(11, false));
    // The Moon and Sun data are switched on when the start-up begins (FormCreate): the calendar
    // need not compute them for the places it passes through while it is being set up.
    ZKCalendar->SetCalendarOptions(CalendarOptionsOfTheWindow - coCalcAstroData);
    // The holiday region first: its writer moves the place, which the window's own place then overrides.
    ZKCalendar->SetGermanState(gsNone);
    ZKCalendar->SetLatitude(150);
    ZKCalendar->SetLongitude(150);
    ZKCalendar->BackgroundColors()->SetMarked(clLime);
    ZKCalendar->TextColors()->SetMarked(clGray);

    Panelmap = CreatePanel(this, "Panelmap", QRect(311, 235, 360, 180));
    map = NewImage(Panelmap, "map", QRect(0, 0, 360, 180), Asset(QStringLiteral("map.bmp")));
    map->SetPointerShape(Qt::CrossCursor);

    latlongmap = NewLabel(Panelmap, "latlongmap", 0, 160, QStringLiteral("----"), Qt::white, true, 16);
    latlongmap->SetColor(Qt::black);
    latlongmap->SetTransparent(false);
    latlongmap->hide();

    prick = NewImage(Panelmap, "prick", QRect(180, 32, 5, 5), Asset(QStringLiteral("prick.ico")));
    const TAssetPicture across = Asset(QStringLiteral("hline.bmp"));
    const TAssetPicture upright = Asset(QStringLiteral("vline.bmp"));
    vansterhoger1 = NewImage(Panelmap, "vansterhoger1", QRect(0, 32, 360, 1), across);
    vansterhoger2 = NewImage(Panelmap, "vansterhoger2", QRect(0, 34, 360, 1), across);
    uppner1 = NewImage(Panelmap, "uppner1", QRect(0, 0, 1, 180), upright);
    uppner2 = NewImage(Panelmap, "uppner2", QRect(8, 0, 1, 180), upright);
    for (TImage* line : {vansterhoger1, vansterhoger2, uppner1, uppner2})
        line->hide();

    const QColor grey(128, 128, 128);
    const QString dashes = QStringLiteral("-----");
    latlongdec = NewLabel(this, "latlongdec", 312, 415, dashes, Qt::white, true, 13);
    Labeldec = NewLabel(this, "Labeldec", 312, 429, QStringLiteral("Decimal Degrees"));
    latlongdeg = NewLabel(this, "latlongdeg", 645, 415, dashes, grey, true, 13);
    latlongdeg->SetAlignment(Qt::AlignRight);
    Labeldeg = NewLabel(this, "Labeldeg", 571, 429, QStringLiteral("Degrees, Minutes"), grey);
    Labeldeg->SetAlignment(Qt::AlignRight);
}

void TForm1::CreateMoonSunBlock()
{
    const QString first = QStringLiteral("1-");
    const QColor sunText = Qt::black; // the Sun block lies over the background's yellow glow

    Label12 = NewLabel(this, "Label12", 706, 143, QStringLiteral("-- Moon --"), Qt::white, true, 13);
    Label11 = NewLabel(this, "Label11", 698, 159, QStringLiteral("Moon Rise:"));
    uppgang = NewLabel(this, "uppgang", 698, 172, first);
    Label14 = NewLabel(this, "Label14", 698, 191, QStringLiteral("Moon Transit:"));
    hogstupp = NewLabel(this, "hogstupp", 698, 204, first);
    Label13 = NewLabel(this, "Label13", 698, 223, QStringLiteral("Moon Set:"));
    nedgang = NewLabel(this, "nedgang", 698, 236, first);
    Label19 = NewLabel(this, "Label19", 698, 255, QStringLiteral("Moon Phase:"));
    ManFasVarde = NewLabel(this, "ManFasVarde", 711, 268, first);
    const TAssetPicture marker = Asset(QStringLiteral("marker.bmp"));
    Image30 = NewImage(this, "Image30", QRect(699, 271, 10, 7), marker);
    Label22 = NewLabel(this, "Label22", 698, 287, QStringLiteral("Moon Distance:"));
    mandistans = NewLabel(this, "mandistans", 711, 300, first);
    Image33 = NewImage(this, "Image33", QRect(699, 303, 10, 7), marker);

    Label20 = NewLabel(this, "Label20", 707, 316, QStringLiteral("-- Sun --"), sunText, true, 13);
    Label16 = NewLabel(this, "Label16", 698, 330, QStringLiteral("Sun Rise:"), sunText);
    soluppgang = NewLabel(this, "soluppgang", 698, 343, first, sunText);
    Label21 = NewLabel(this, "Label21", 698, 361, QStringLiteral("Sun Transit:"), sunText);
    solhogstupp = NewLabel(this, "solhogstupp", 698, 374, first, sunText);
    Label18 = NewLabel(this, "Label18", 698, 393, QStringLiteral("Sun Set:"), sunText);
    solnedgang = NewLabel(this, "solnedgang", 698, 406, first, sunText);
}

void TForm1::CreatePictureButtons()
{
    for (const TPictureButton& b : PictureButtons) {
        const QByteArray face = QByteArray(b.Stem) + "img";
        const QByteArray highlight = QByteArray(b.Stem) + "img2";
        const QByteArray hitArea = QByteArray(b.Stem) + "knapp";
        const QString picture = QString::fromLatin1(b.Stem);
        this->*b.Face = NewImage(this, face.constData(), b.Bounds, Asset(picture + QStringLiteral(".bmp")));
        this->*b.Highlight = NewImage(this, highlight.constData(), b.Bounds, Asset(picture + QStringLiteral("_hl.bmp")));
        (this->*b.Highlight)->hide();
        this->*b.HitArea = NewImage(this, hitArea.constData(), b.Bounds);
    }
}

void TForm1::CreateBottomLines()
{
    Label10 = NewLabel(this, "Label10", 314, 446,
                       QStringLiteral("Nightglow 3.2  ") + QChar(0x00A9) + QStringLiteral(" " NIGHTGLOW_COPYRIGHT));
    Label3 = NewLabel(this, "Label3", 314, 461, QStringLiteral(NIGHTGLOW_WEB_HOST "   " NIGHTGLOW_MAINTAINER_EMAIL),
                      Qt::white, false);
    Label15 = NewLabel(this, "Label15", 678, 454, Assets::CreditLine(), Qt::white, false);
    FitCreditLine();
}

void TForm1::FitCreditLine()
{
    // The credit must end inside the window: condense it where the font is too wide for it.
    const int room = width() - Label15->x() - 2;
    if (Label15->width() > room && Label15->width() > 0) {
        QFont condensed = Label15->font();
        condensed.setStretch(std::max(75, room * 100 / Label15->width()));
        Label15->setFont(condensed);
    }
}

std::function<QPixmap()> TForm1::MoonPictureLoader(int number) const
{
    // The ratio is read when the picture is: a picture read again after a change gets the new set.
    return [this, number] { return AssetPixmap(QStringLiteral("Image%1.bmp").arg(number), FPictureRatio); };
}

void TForm1::SetPictureLoaders()
{
    // Every picture is read when it is drawn: a packed one (every moon, and above 1x every
    // picture but the map) is unpacked then, and a hidden window holds none of them unpacked. One
    // stored as drawn costs nothing to read again: its image lies over the embedded pixels.
    for (TImage* image : findChildren<TImage*>()) {
        const QString name = image->property(AssetNameProperty).toString();
        if (name.isEmpty())
            continue;
        image->SetPictureLoader([this, name] { return AssetPixmap(name, FPictureRatio); });
        // A picture packed in bands is drawn from them: the shown window holds none of it.
        if (const int bands = Assets::ReadyBandCount(name, FPictureRatio))
            image->SetBandLoader(bands, [this, name](int band) {
                return QPixmap::fromImage(Assets::ReadyBand(name, FPictureRatio, band));
            });
    }
    for (int n = 1; n <= 28; ++n)
        MoonPicture(n)->SetPictureLoader(MoonPictureLoader(n));
}

void TForm1::CreateHiddenButtons()
{
    Button1 = NewHiddenButton(this, "Button1", QString());
    Button2 = NewHiddenButton(this, "Button2", QStringLiteral("Hide"));
    Button3 = NewHiddenButton(this, "Button3", QStringLiteral("Exit"));
    ButtonSpara = NewHiddenButton(this, "ButtonSpara", QStringLiteral("Save"));
    Buttonweek = NewHiddenButton(this, "Buttonweek", QStringLiteral("Change start of week"));

    // Controls that own a window of their own lie above the pictures and labels drawn on the form.
    for (QWidget* windowed : std::initializer_list<QWidget*>{Panel1, ListLat1, ListLat2, Listlatdeg, ListLong1,
                                                            ListLong2, Listlongdeg, RadioGroup1, ListBox1, ListBox2,
                                                            ListBox3, Check05, Checksommar, Checkfiske, CheckStart,
                                                            Panelmap})
        windowed->raise();
    ZKCalendar->raise();
}

void TForm1::CreateTimers()
{
    auto newTimer = [this](const char* name, int interval, bool enabled) {
        auto* timer = new TTimer(this);
        timer->setObjectName(QString::fromLatin1(name));
        timer->SetInterval(interval);
        timer->SetEnabled(enabled);
        return timer;
    };
    Timer1 = newTimer("Timer1", 100, false);
    Timer2 = newTimer("Timer2", 360000, true);
    Timer3 = newTimer("Timer3", 10000, true);
    Timer4 = newTimer("Timer4", 1000, false);
    // Runs only while a button's highlighted face is shown (see PictureButtonMove).
    Timer5 = newTimer("Timer5", 200, false);
    Timer5->SetPrecise(true); // a highlight goes within 200 ms, not 210
}

void TForm1::CreateTrayIcons()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Open1 = PopupMenu1->addAction(QStringLiteral("Open"));
    Open1->setObjectName(QStringLiteral("Open1"));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Close1 = PopupMenu1->addAction(QStringLiteral("Exit"));
    Close1->setObjectName(QStringLiteral("Close1"));

    TTrayIcon** holders[] = {
        &TrayIcon1,  &TrayIcon2,  &TrayIcon3,  &TrayIcon4,  &TrayIcon5,  &TrayIcon6,  &TrayIcon7,
        &TrayIcon8,  &TrayIcon9,  &TrayIcon10, &TrayIcon11, &TrayIcon12, &TrayIcon13, &TrayIcon14,
        &TrayIcon15, &TrayIcon16, &TrayIcon17, &TrayIcon18, &TrayIcon19, &TrayIcon20, &TrayIcon21,
        &TrayIcon22, &TrayIcon23, &TrayIcon24, &TrayIcon25, &TrayIcon26, &TrayIcon27, &TrayIcon28,
    };
    for (int n = 1; n <= 28; ++n) {
        // Holders only: never shown, each keeps one phase icon for Traymoon to copy.
        auto* holder = new TTrayIcon(this);
        holder->setObjectName(QStringLiteral("TrayIcon%1").arg(n));
        holder->SetIconLoader([n] { return IconAsset(QStringLiteral("TrayIcon%1.ico").arg(n)); }); // read when first copied
        *holders[n - 1] = holder;
        FPhaseIcons[static_cast<std::size_t>(n)] = holder;
    }

    // The one icon shown, added while the window is being built.
    Traymoon = new TTrayIcon(this);
    Traymoon->setObjectName(QStringLiteral("Traymoon"));
    Traymoon->SetIcon(windowIcon()); // the window's own icon, read once for both
    Traymoon->SetHint(QStringLiteral("Nightglow"));
    Traymoon->SetShowHint(true);
    Traymoon->SetPopupMenu(PopupMenu1);
    Traymoon->SetLeftPopup(true);
    Traymoon->SetLeftAction(Open1); // where the menu cannot open at the pointer (Wayland)
    Traymoon->SetIconVisible(true);
}

void TForm1::ConnectHandlers()
{
    using Qt::KeyboardModifiers;
    using Qt::MouseButton;

    ListBox1->OnClick = [this](QObject* s) { ListBox1Click(s); };
    ListBox2->OnClick = [this](QObject* s) { ListBox2Click(s); };
    ListBox3->OnClick = [this](QObject* s) { ListBox3Click(s); };
    ListLat1->OnClick = [this](QObject* s) { ListLat1Click(s); };
    ListLong1->OnClick = [this](QObject* s) { ListLong1Click(s); };
    ListLat2->OnClick = [this](QObject* s) { ListLat2Click(s); };
    ListLong2->OnClick = [this](QObject* s) { ListLong2Click(s); };
    Listlatdeg->OnClick = [this](QObject* s) { ListlatdegClick(s); };
    Listlongdeg->OnClick = [this](QObject* s) { ListlongdegClick(s); };
    RadioGroup1->OnClick = [this](QObject* s) { RadioGroup1Click(s); };

    Check05->OnClick = [this](QObject* s) { Check05Click(s); };
    Checksommar->OnClick = [this](QObject* s) { ChecksommarClick(s); };
    Checkfiske->OnClick = [this](QObject* s) { CheckfiskeClick(s); };
    CheckStart->OnClick = [this](QObject* s) { CheckStartClick(s); };

    map->OnMouseMove = [this](QObject* s, KeyboardModifiers k, int x, int y) { mapMouseMove(s, k, x, y); };
    map->OnClick = [this](QObject* s) { mapClick(s); };

    // Each hit area runs its button's named handlers; the two marks before the moon values share
    // the change-start-of-week button's, without the pointer movement.
    const auto wire = [this](TImage* image, const TPictureButton& b, bool move) {
        image->OnClick = [this, &b](QObject* s) { (this->*b.Click)(s); };
        image->OnMouseDown = [this, &b](QObject* s, MouseButton m, KeyboardModifiers k, int x, int y) {
            (this->*b.MouseDown)(s, m, k, x, y);
        };
        image->OnMouseUp = [this, &b](QObject* s, MouseButton m, KeyboardModifiers k, int x, int y) {
            (this->*b.MouseUp)(s, m, k, x, y);
        };
        if (move)
            image->OnMouseMove = [this, &b](QObject* s, KeyboardModifiers k, int x, int y) {
                (this->*b.MouseMove)(s, k, x, y);
            };
    };
    for (const TPictureButton& b : PictureButtons)
        wire(this->*b.HitArea, b, true);
    wire(Image30, PictureButtons[ChangeButton], false);
    wire(Image33, PictureButtons[ChangeButton], false);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(Button2); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(Button3); });
    connect(ButtonSpara, &QPushButton::clicked, this, [this] { ButtonSparaClick(ButtonSpara); });
    connect(Buttonweek, &QPushButton::clicked, this, [this] { ButtonweekClick(Buttonweek); });

    Timer1->OnTimer = [this](QObject* s) { Timer1Timer(s); };
    Timer2->OnTimer = [this](QObject* s) { Timer2Timer(s); };
    Timer3->OnTimer = [this](QObject* s) { Timer3Timer(s); };
    Timer4->OnTimer = [this](QObject* s) { Timer4Timer(s); };
    Timer5->OnTimer = [this](QObject* s) { Timer5Timer(s); };

    connect(Open1, &QAction::triggered, this, [this] { Open1Click(Open1); });
    connect(Close1, &QAction::triggered, this, [this] { Close1Click(Close1); });

    ZKCalendar->OnChange = [this](QObject* s) { CalendarChange(s); };
    ZKCalendar->OnClick = [this](QObject* s) { Button1Click(s); };
}

void TForm1::CreateKeyboardOrderAndNames()
{
    // The picture buttons are reached with Tab like the other controls; Space or Enter press them.
    for (const TPictureButton& b : PictureButtons) {
        (this->*b.HitArea)->SetTabStop(true);
        (this->*b.HitArea)->setAccessibleName(QString::fromLatin1(b.Command));
    }

    // Each list is named after the caption beside it (the latitude and longitude lists after the
    // upright word and what the list holds).
    const std::pair<QWidget*, const char*> named[] = {
        {ListBox1, "Year"},
        {ListBox2, "Month"},
        {ListBox3, "Time Zone"},
        {ListLat1, "Latitude, degrees"},
        {ListLat2, "Latitude, hundredths of a degree"},
        {Listlatdeg, "Latitude, minutes"},
        {ListLong1, "Longitude, degrees"},
        {ListLong2, "Longitude, hundredths of a degree"},
        {Listlongdeg, "Longitude, minutes"},
        {ZKCalendar, "Day"},
        {map, "World map"},
    };
    for (const auto& [control, name] : named)
        control->setAccessibleName(QString::fromLatin1(name));

    // Row by row as the window reads, left to right: the date and zone row with the buttons on
    // its right, the calendar, then the place entry at the bottom left.
    QList<QWidget*> order = {ListBox1,    ListBox2,   ListBox3,   Check05,    Checksommar, hideknapp,
                             exitknapp,   saveknapp,  Checkfiske, CheckStart, changeknapp, ZKCalendar,
                             ListLat1,    ListLat2,   Listlatdeg, ListLong1,  ListLong2,   Listlongdeg};
    for (int i = 0; i < RadioGroup1->Count(); ++i)
        order << RadioGroup1->Button(i);
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}
