// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: every component in its place, the window's working state and its handlers.
// The handlers live in files by topic: layout (nightglow3Unit.cpp), start-up and settings
// (nightglow3Startup.cpp), notification area and animation (nightglow3Tray.cpp), phase display
// (nightglow3Phase.cpp), dates (nightglow3Dates.cpp), time zone (nightglow3Zone.cpp), place
// (nightglow3Place.cpp), picture buttons (nightglow3Buttons.cpp) and screen scale
// (nightglow3Screen.cpp); the fonts are WindowFonts.cpp.
#pragma once

#include "Settings.h"

#include <QByteArray>
#include <QRect>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QFrame;
class QMenu;
class QPushButton;
class QTimer;
class QWindow;
class TCheckBox;
class TImage;
class TLabel;
class TListBox;
class TMessageSink;
class TRadioGroup;
class TTimer;
class TTrayIcon;
class TZKCalendar;
struct TDayAstroData;

// One phase slot as the window holds it: the moon picture it shows and the icon it puts into the
// notification area.
struct TPhaseSlotRef {
    TImage* Picture = nullptr;
    TTrayIcon* Icon = nullptr;
};

// The window's working state for the program's lifetime.
struct TMainWindowState {
    std::uint16_t SelectedYear = 0;
    std::uint16_t SelectedMonth = 0;
    std::uint16_t SelectedDay = 0;
    // Slots 1 … 31; entry 0 is unused.
    std::array<TPhaseSlotRef, 32> PhaseSlots{};
    std::int32_t StartupDone = 0;
    std::int32_t LatDegrees = 0;
    std::int32_t LongDegrees = 0;
    std::int32_t HiddenInTray = 0;
    std::int32_t TargetSlot = 1;
    std::int32_t ShownSlot = 1;
    std::int32_t MinimizePending = 0;
    bool MapPointed = false;
    // Offset of every shown time from Universal Time, hours.
    double TimeOffset = 0;
};

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Builds the window with every component and runs FormCreate. Messages go to messages, or to
    // message boxes when it is null.
    explicit TForm1(TMessageSink* messages = nullptr, QWidget* parent = nullptr);
    ~TForm1() override;

    // The window's title and every message box's.
    static constexpr const char* ProgramTitle = "Nightglow 3.2";

    // --- Components, each with its name as object name -------------------------------------------

    TImage* Image29; // background

    QFrame* Panel1;
    TImage* Image1;
    TImage* Image2;
    TImage* Image3;
    TImage* Image4;
    TImage* Image5;
    TImage* Image6;
    TImage* Image7;
    TImage* Image8;
    TImage* Image9;
    TImage* Image10;
    TImage* Image11;
    TImage* Image12;
    TImage* Image13;
    TImage* Image14;
    TImage* Image15;
    TImage* Image16;
    TImage* Image17;
    TImage* Image18;
    TImage* Image19;
    TImage* Image20;
    TImage* Image21;
    TImage* Image22;
    TImage* Image23;
    TImage* Image24;
    TImage* Image25;
    TImage* Image26;
    TImage* Image27;
    TImage* Image28;
    TLabel* Label9;

    TImage* newimg;
    TImage* firstimg;
    TImage* fullimg;
    TImage* lastimg;
    TLabel* Label5;
    TLabel* Label6;
    TLabel* Label7;
    TLabel* Label8;
    TLabel* newmoon;
    TLabel* firstq;
    TLabel* fullmoon;
    TLabel* lastq;

    TImage* Image31;
    TImage* Image32;
    TListBox* ListLat1;
    TListBox* ListLat2;
    TListBox* Listlatdeg;
    TListBox* ListLong1;
    TListBox* ListLong2;
    TListBox* Listlongdeg;
    TRadioGroup* RadioGroup1;

    TLabel* Label1;
    TListBox* ListBox1;
    TLabel* Label2;
    TListBox* ListBox2;
    TLabel* Label17;
    TListBox* ListBox3;
    TCheckBox* Check05;
    TCheckBox* Checksommar;
    TLabel* Label4;
    TCheckBox* Checkfiske;
    TCheckBox* CheckStart;

    TZKCalendar* ZKCalendar;
    QFrame* Panelmap;
    TImage* map;
    TLabel* latlongmap;
    TImage* prick;
    TImage* vansterhoger1;
    TImage* vansterhoger2;
    TImage* uppner1;
    TImage* uppner2;
    TLabel* latlongdec;
    TLabel* Labeldec;
    TLabel* latlongdeg;
    TLabel* Labeldeg;

    TLabel* Label12;
    TLabel* Label11;
    TLabel* uppgang;
    TLabel* Label14;
    TLabel* hogstupp;
    TLabel* Label13;
    TLabel* nedgang;
    TLabel* Label19;
    TLabel* ManFasVarde;
    TImage* Image30;
    TLabel* Label22;
    TLabel* mandistans;
    TImage* Image33;
    TLabel* Label20;
    TLabel* Label16;
    TLabel* soluppgang;
    TLabel* Label21;
    TLabel* solhogstupp;
    TLabel* Label18;
    TLabel* solnedgang;

    TImage* hideimg;
    TImage* hideimg2;
    TImage* hideknapp;
    TImage* exitimg;
    TImage* exitimg2;
    TImage* exitknapp;
    TImage* saveimg;
    TImage* saveimg2;
    TImage* saveknapp;
    TImage* changeimg;
    TImage* changeimg2;
    TImage* changeknapp;

    TLabel* Label10;
    TLabel* Label3;
    TLabel* Label15;

    // Never shown: they only carry the handlers that pictures, timers and the calendar run.
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* ButtonSpara;
    QPushButton* Buttonweek;

    // The settings lines.
    TMainSettings Memospara;

    TTimer* Timer1; // picture animation
    TTimer* Timer2; // periodic refresh
    TTimer* Timer3; // cross-hair timeout
    TTimer* Timer4; // second start-up phase, then the marker's blinking
    TTimer* Timer5; // clears the highlighted button faces

    TTrayIcon* Traymoon;
    TTrayIcon* TrayIcon1;
    TTrayIcon* TrayIcon2;
    TTrayIcon* TrayIcon3;
    TTrayIcon* TrayIcon4;
    TTrayIcon* TrayIcon5;
    TTrayIcon* TrayIcon6;
    TTrayIcon* TrayIcon7;
    TTrayIcon* TrayIcon8;
    TTrayIcon* TrayIcon9;
    TTrayIcon* TrayIcon10;
    TTrayIcon* TrayIcon11;
    TTrayIcon* TrayIcon12;
    TTrayIcon* TrayIcon13;
    TTrayIcon* TrayIcon14;
    TTrayIcon* TrayIcon15;
    TTrayIcon* TrayIcon16;
    TTrayIcon* TrayIcon17;
    TTrayIcon* TrayIcon18;
    TTrayIcon* TrayIcon19;
    TTrayIcon* TrayIcon20;
    TTrayIcon* TrayIcon21;
    TTrayIcon* TrayIcon22;
    TTrayIcon* TrayIcon23;
    TTrayIcon* TrayIcon24;
    TTrayIcon* TrayIcon25;
    TTrayIcon* TrayIcon26;
    TTrayIcon* TrayIcon27;
    TTrayIcon* TrayIcon28;

    QMenu* PopupMenu1;
    QAction* Open1;
    QAction* N1;
    QAction* Close1;

    TMainWindowState State;

    // Asked at each Hide: whether the desktop offers a notification area to hide into.
    std::function<bool()> NotificationAreaAvailable;
    // How long a start that is to hide waits for a notification area before it minimizes instead,
    // and how long a window that lost its notification area waits for it to come back.
    static constexpr int NotificationAreaWait = 30000;
    // The desktop's notification area came or went (the desktop's watcher calls it; tests too).
    void NotificationAreaChanged();
    // True while a hide waits for a notification area to appear; TrayWaitTimer ends the wait.
    bool WaitingForNotificationArea() const { return FHidePending; }
    void TrayWaitTimer(QObject* Sender = nullptr);
    // The timer of that wait (tests set its clock).
    TTimer* TrayWait() const { return FTrayWait; }
    // True while the window asks for a taskbar entry: minimized with no notification area to come
    // back from.
    bool WantsTaskbarEntry() const { return FMinimizedForWantOfTray; }
    // True while the window is in the taskbar and the window manager's switcher, and can be
    // minimized there: minimized for want of a notification area, or shown where there is none.
    // Otherwise it keeps off both and offers no minimize, the icon being the way back.
    bool TaskbarEntry() const;
    // Another start in this folder asks for the window: shown, restored, raised and focused.
    // ActivationToken is what that start was launched with (its startup id on X11), or empty.
    void BringForward(const QByteArray& ActivationToken);
    // Raises and focuses an open message box, the one window the user can act in then.
    static void BringMessageForward();
    // Whether the window system says when the window is minimized and brought back. Wayland's
    // xdg-shell does not: Qt reads the window as not minimized right after showMinimized(), so there
    // the window's own record of being minimized for want of a notification area stands alone.
    bool WindowSystemReportsMinimized = true;

    // The window's device-pixel ratio changed while it runs (its output's scale, another screen):
    // the face and the picture set follow it. PictureRatio is the ratio they were chosen for.
    void DevicePixelRatioChanged(qreal ratio);
    qreal PictureRatio() const { return FPictureRatio; }

    // The picture and the icon of number 1 … 28 (Image1 … Image28, TrayIcon1 … TrayIcon28).
    TImage* MoonPicture(int number) const;
    TTrayIcon* PhaseIcon(int number) const;

    // --- Handlers ---------------------------------------------------------------------------------

    // Start-up and settings.
    void FormCreate(QObject* Sender = nullptr);
    void Timer4Timer(QObject* Sender = nullptr);
    void ButtonSparaClick(QObject* Sender = nullptr);
    void CheckStartClick(QObject* Sender = nullptr);

    // Show-moon-phase action.
    void Button1Click(QObject* Sender = nullptr);
    // Writes the Moon's illuminated percentage and distance of one day's data, halves rounded to
    // the even neighbour; the action passes the calendar's.
    void ShowMoonValues(const TDayAstroData& data);

    // Dates and refresh.
    void ListBox1Click(QObject* Sender = nullptr);
    void ListBox2Click(QObject* Sender = nullptr);
    void CalendarChange(QObject* Sender = nullptr);
    void CheckfiskeClick(QObject* Sender = nullptr);
    void Timer2Timer(QObject* Sender = nullptr);
    // When the local clock has passed midnight since the last look and the calendar still shows
    // the day that was today then, selects the new today in the lists and the calendar. A day the
    // user chose stays chosen.
    void FollowToday();

    // Time zone, summer time and half hour.
    void ListBox3Click(QObject* Sender = nullptr);
    void ChecksommarClick(QObject* Sender = nullptr);
    void Check05Click(QObject* Sender = nullptr);

    // Place.
    void mapMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void mapClick(QObject* Sender = nullptr);
    void ListLat1Click(QObject* Sender = nullptr);
    void ListLong1Click(QObject* Sender = nullptr);
    void ListLat2Click(QObject* Sender = nullptr);
    void ListLong2Click(QObject* Sender = nullptr);
    void ListlatdegClick(QObject* Sender = nullptr);
    void ListlongdegClick(QObject* Sender = nullptr);
    void RadioGroup1Click(QObject* Sender = nullptr);
    void Timer3Timer(QObject* Sender = nullptr);

    // Notification area, hiding and the picture animation.
    void Timer1Timer(QObject* Sender = nullptr);
    void Button2Click(QObject* Sender = nullptr);
    void Open1Click(QObject* Sender = nullptr);
    void Close1Click(QObject* Sender = nullptr);
    void Button3Click(QObject* Sender = nullptr);

    // Picture buttons and start of week.
    void hideknappClick(QObject* Sender = nullptr);
    void hideknappMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void hideknappMouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void hideknappMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void exitknappClick(QObject* Sender = nullptr);
    void exitknappMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void exitknappMouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void exitknappMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void saveknappClick(QObject* Sender = nullptr);
    void saveknappMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void saveknappMouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void saveknappMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void changeknappClick(QObject* Sender = nullptr);
    void changeknappMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void changeknappMouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void changeknappMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void Timer5Timer(QObject* Sender = nullptr);
    void ButtonweekClick(QObject* Sender = nullptr);

    // Shows the message in a box titled with the program's title (or hands it to the test's sink).
    void ShowMessage(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Construction, in the order the components lie from bottom to top.
    void CreateBackground();
    void CreatePhasePicture();
    void CreatePhaseRows();
    void CreatePlaceEntry();
    void CreateDateControls();
    void CreateCalendarAndMap();
    void CreateMoonSunBlock();
    void CreatePictureButtons();
    void CreateBottomLines();
    void CreateHiddenButtons();
    void CreateTimers();
    void CreateTrayIcons();
    void ConnectHandlers();
    // The order Tab goes through the controls, and the names assistive technology reads.
    void CreateKeyboardOrderAndNames();
    // Condenses the credit line where its font would take it past the window's edge.
    void FitCreditLine();
    // Reads moon picture number 1 … 28 for the window's present ratio.
    std::function<QPixmap()> MoonPictureLoader(int number) const;
    // Gives every picture control its loader, for the ratio of the moment it draws.
    void SetPictureLoaders();
    // Follows the window's screen and the screens' scales, for DevicePixelRatioChanged.
    void WatchDevicePixelRatio();
    void CheckDevicePixelRatio();
    void RemapForNewScaleOnWayland();
    // Wayland's way of coming forward: the start's activation token (xdg-activation).
    void BringForwardOnWayland(const QByteArray& ActivationToken);

    // Hides the window into the notification area, or, where the desktop has none, minimizes it
    // with a taskbar entry so that the user can still reach it.
    void HideIntoTray();
    // Minimizes the window with a taskbar entry, since there is no notification area to come back
    // from; a window already mapped is mapped anew so that every taskbar sees the entry.
    void MinimizeForWantOfTray();
    // What a wait for a notification area ends in when none has come.
    enum class TWaitEnd { Minimize, StayShown };
    void StartWaitingForTray(TWaitEnd end);
    void StopWaitingForTray();
    bool TrayPresent() const;
    // Gives the window its taskbar entry and minimize action, or takes them away, as TaskbarEntry says.
    void ApplyTaskbarPresence();
    // Activation on X11 as the user's own request, with the launch's startup id where it has one.
    void BringForwardOnX11(const QByteArray& startupId);

    // --- Behaviour helpers (the handler files' own declarations go here) --------------------------
    // Writes the six rise, transit and set times of the calendar's data in the long time format,
    // "-" for a pair of equal rise and set texts. Throws for a time that is no date-time.
    void ShowDayTimes();
    // Writes the Moon's illuminated percentage and distance of the calendar's data.
    void ShowMoonValues();
    // Gives the four place lists a row where they have none (00°N, 00°E, hundredths 00).
    void EnsurePlaceRows();
    // TimeOffset from the zone row and the summer-time and half-hour lines; writes lines 3 and 4.
    void ComputeTimeOffset();
    // What the four buttons' named handlers do, one body for all four; button is an index of
    // PictureButtons.
    void PictureButtonClick(int button, QObject* Sender);
    void PictureButtonDown(int button);
    void PictureButtonUp(int button);
    // Shows the button's highlighted face over its normal one and lets Timer5 take it away.
    void PictureButtonMove(int button);
    // After the second start-up phase the marker blinks only while the window can be seen.
    void UpdateBlinking();

    // --- End of behaviour helpers -----------------------------------------------------------------

    // One picture button: three pictures on one rectangle, from bottom to top the normal face
    // (Face, picture <Stem>.bmp), the highlighted face (Highlight, <Stem>_hl.bmp, hidden at first)
    // and the empty hit area that takes the pointer (HitArea); their names are <Stem>img,
    // <Stem>img2 and <Stem>knapp. A click runs Action. The hit area's events run the button's
    // named handlers (<Stem>knappClick, …MouseDown, …MouseUp, …MouseMove).
    struct TPictureButton {
        const char* Stem;
        QRect Bounds;
        const char* Command; // the button's words, as assistive technology reads them
        TImage* TForm1::*Face;
        TImage* TForm1::*Highlight;
        TImage* TForm1::*HitArea;
        void (TForm1::*Action)(QObject*);
        bool PressHidesHighlight; // a press takes the highlighted face away with the normal one
        void (TForm1::*Click)(QObject*);
        void (TForm1::*MouseDown)(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int);
        void (TForm1::*MouseUp)(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int);
        void (TForm1::*MouseMove)(QObject*, Qt::KeyboardModifiers, int, int);
    };
    enum TPictureButtonIndex { HideButton, ExitButton, SaveButton, ChangeButton, PictureButtonCount };
    // Hide, Exit, Save and Change start of week (nightglow3Buttons.cpp).
    static const std::array<TPictureButton, PictureButtonCount> PictureButtons;

    std::unique_ptr<TMessageSink> FOwnMessages;
    TMessageSink* FMessages;
    std::array<TImage*, 29> FMoonPictures{};
    std::array<TTrayIcon*, 29> FPhaseIcons{};
    bool FMinimizedForWantOfTray = false;
    // Whether the window last mapped with its taskbar entry (taskbars that read it only then).
    bool FMappedWithEntry = false;
    bool FHidePending = false;
    // The local clock's day when the window last looked (the day the calendar opened on, at first).
    int FClockDay = 0;
    TWaitEnd FWaitEnd = TWaitEnd::Minimize;
    TTimer* FTrayWait = nullptr;
    bool FClosing = false;
    qreal FPictureRatio = 1.0;
    QWindow* FWatchedWindow = nullptr;
};
