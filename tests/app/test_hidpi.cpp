// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The real window on a high-density screen: this program runs once for each device-pixel ratio,
// given by QT_SCALE_FACTOR (or QT_SCREEN_SCALE_FACTORS). Every text must use a face that scales, and no text may be cut off by
// the control that draws it; the pictures come from the set drawn at twice the size.
#include "behaviour_fixture.h"

#include "TImage.h"
#include "TTimer.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOptionButton>

#include <cmath>
#include <vector>

namespace {

const QString BitmapFace = QStringLiteral("MS Sans Serif");

// The ratio the run asks for: QT_SCALE_FACTOR for the whole application, or the first screen's
// factor of QT_SCREEN_SCALE_FACTORS.
qreal RatioAsked()
{
    bool ok = false;
    qreal ratio = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    if (!ok)
        ratio = qEnvironmentVariable("QT_SCREEN_SCALE_FACTORS").split(QRegularExpression(QStringLiteral("[;,]"))).value(0).toDouble(&ok);
    return ok ? ratio : 1.0;
}

// Where a control lays out one text: the font, the rectangle and alignment it draws the text in,
// and the rectangle the text's ink must stay inside (both in the control's coordinates).
struct TTextPlace {
    QWidget* control;
    QString what;
    QFont font;
    QString text;
    QRectF layout;
    int flags;
    QRectF limit;
};

// The ink of a text drawn without clipping at the given ratio, in logical pixels relative to the
// layout rectangle's coordinates; faint edge pixels of the smoothing do not count.
QRectF InkOf(const TTextPlace& place, qreal ratio)
{
    constexpr int Margin = 40;
    const QSizeF logical = place.layout.size() + QSizeF(2 * Margin, 2 * Margin);
    QImage image((logical * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(place.font);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(QPointF(Margin, Margin), place.layout.size()), place.flags | Qt::TextDontClip,
                         place.text);
    }
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) > 64) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    if (right < 0)
        return QRectF();
    const QPointF origin = place.layout.topLeft() - QPointF(Margin, Margin);
    return QRectF(left / ratio, top / ratio, (right + 1 - left) / ratio, (bottom + 1 - top) / ratio).translated(origin);
}

// The ink height, in logical pixels, of what a control really painted (its background left
// transparent): a face drawn at 1x on a denser screen comes out at a fraction of its height.
qreal PaintedInkHeight(QWidget* control)
{
    const QImage image = control->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    int top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) > 64) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    return bottom < 0 ? 0 : (bottom + 1 - top) / image.devicePixelRatio();
}

class HighDensity : public BehaviourTest {
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        FinishStartUp();
        // The map's label shows while the pointer is over the map; give it its longest text.
        Form->latlongmap->SetCaption(QStringLiteral("89.99%1S 179.99%1W").arg(QChar(0x00B0)));
        Form->latlongmap->show();
        QApplication::processEvents();
    }

    std::vector<TTextPlace> Labels(bool (*kind)(const TLabel*)) const
    {
        std::vector<TTextPlace> places;
        for (TLabel* label : Form->findChildren<TLabel*>()) {
            if (!kind(label) || label->Caption().isEmpty())
                continue;
            const QRectF own(label->rect());
            // The label must lie inside what holds it, and its text inside the label.
            const QRectF inParent(label->parentWidget()->rect().translated(-label->pos()));
            places.push_back({label, label->objectName(), label->font(), label->Caption(), own,
                              int(label->alignment()), own & inParent});
        }
        return places;
    }

    std::vector<TTextPlace> CheckBoxes() const
    {
        std::vector<TTextPlace> places;
        for (TCheckBox* box : Form->findChildren<TCheckBox*>()) {
            const QRectF caption(TCheckBox::BoxSize + TCheckBox::Gap, 0,
                                 box->width() - TCheckBox::BoxSize - TCheckBox::Gap, box->height());
            places.push_back({box, box->objectName(), box->CaptionFont(), box->text(), caption,
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QRectF(box->rect())});
        }
        return places;
    }

    std::vector<TTextPlace> RadioGroup() const
    {
        std::vector<TTextPlace> places;
        TRadioGroup* group = Find<TRadioGroup>("RadioGroup1");
        const QFontMetrics metrics(group->font());
        places.push_back({group, QStringLiteral("RadioGroup1 caption"), group->font(), group->title(),
                          QRectF(9, 0, metrics.horizontalAdvance(group->title()) + 1, metrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QRectF(group->rect())});
        for (int i = 0; i < group->Count(); ++i) {
            QRadioButton* button = group->Button(i);
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QRect contents = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
            // The button's own rectangle, and that inside the group's frame.
            const QRectF inGroup = QRectF(group->rect().adjusted(2, 2, -2, -2)).translated(-button->pos());
            places.push_back({button, button->objectName(), button->font(), button->text(), QRectF(contents),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                              QRectF(button->rect()) & inGroup});
        }
        return places;
    }

    std::vector<TTextPlace> ListRows() const
    {
        std::vector<TTextPlace> places;
        for (TListBox* list : Form->findChildren<TListBox*>()) {
            if (list->isHidden())
                continue;
            QWidget* view = list->viewport();
            // Zone names run past their list's edge by design; their height must still fit.
            const bool cutByDesign = list->objectName() == QStringLiteral("ListBox3");
            const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
            for (int row = 0; row < list->Count(); ++row) {
                const QRect rowRect = list->visualItemRect(list->item(row));
                if (!view->rect().contains(rowRect))
                    continue; // only rows shown whole
                QRectF limit(rowRect);
                if (cutByDesign)
                    limit.setRight(1e6);
                else
                    limit &= QRectF(view->rect());
                places.push_back({view, list->objectName() + QStringLiteral(" row %1").arg(row), list->font(),
                                  list->Item(row), QRectF(rowRect.adjusted(margin, 0, -margin, 0)),
                                  Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, limit});
            }
        }
        return places;
    }

    std::vector<TTextPlace> CalendarCells() const
    {
        std::vector<TTextPlace> places;
        TZKCalendar* calendar = Calendar();
        for (int row = 0; row < calendar->RowCount(); ++row)
            for (int col = 0; col < calendar->ColCount(); ++col) {
                const QString text = calendar->CellText(col, row);
                if (text.isEmpty())
                    continue;
                QFont font = calendar->font();
                font.setBold(true); // the header and today are bold: the wider of the two
                const QRect cell = calendar->CellRect(col, row);
                places.push_back({calendar, QStringLiteral("calendar cell %1,%2").arg(col).arg(row), font, text,
                                  QRectF(cell), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                                  QRectF(cell)});
            }
        return places;
    }
};

bool BoldEleven(const TLabel* l) { return l->font().pixelSize() == 11 && l->font().bold(); }
bool RegularEleven(const TLabel* l) { return l->font().pixelSize() == 11 && !l->font().bold(); }
bool Larger(const TLabel* l) { return l->font().pixelSize() > 11; }
bool RightAligned(const TLabel* l) { return (l->Alignment() & Qt::AlignRight) != 0; }

} // namespace

TEST_F(HighDensity, TheWindowRunsAtTheRatioAskedAndKeepsItsLogicalSize)
{
    const qreal ratio = RatioAsked();
    ASSERT_NE(ratio, 1.0) << "run with QT_SCALE_FACTOR or QT_SCREEN_SCALE_FACTORS set";
    EXPECT_DOUBLE_EQ(Form->devicePixelRatioF(), ratio);
    EXPECT_EQ(Form->size(), QSize(800, 480));
    EXPECT_EQ(Form->grab().toImage().size(), QSize(qRound(800 * ratio), qRound(480 * ratio)));
}

TEST_F(HighDensity, EveryTextUsesAScalableFaceAndStaysInsideItsControl)
{
    const qreal ratio = Form->devicePixelRatioF();
    struct Kind {
        const char* what;
        std::vector<TTextPlace> places;
        size_t atLeast; // so that an empty search cannot pass
    };
    const Kind kinds[] = {
        {"bold 11-pixel labels", Labels(BoldEleven), 30},
        {"regular 11-pixel labels", Labels(RegularEleven), 3},
        {"13- and 16-pixel labels", Labels(Larger), 5},
        {"right-aligned labels", Labels(RightAligned), 2},
        {"check boxes", CheckBoxes(), 4},
        {"radio group and its buttons", RadioGroup(), 3},
        {"list rows", ListRows(), 20},
        {"calendar cells", CalendarCells(), 35},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        EXPECT_GE(kind.places.size(), kind.atLeast);
        for (const TTextPlace& place : kind.places) {
            SCOPED_TRACE(place.what.toStdString() + ": \"" + place.text.toStdString() + "\"");
            const QFontInfo face(place.font);
            EXPECT_NE(face.family().toStdString(), BitmapFace.toStdString());
            EXPECT_TRUE(QFontDatabase::isSmoothlyScalable(face.family(), face.styleName()))
                << face.family().toStdString();
            const QRectF ink = InkOf(place, ratio);
            ASSERT_FALSE(ink.isEmpty()) << "nothing drawn";
            // The ink's edges are multiples of a device pixel; allow for their rounding only.
            EXPECT_TRUE(place.limit.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(ink))
                << "ink " << ink.left() << "," << ink.top() << " " << ink.width() << "x" << ink.height()
                << " outside " << place.limit.left() << "," << place.limit.top() << " " << place.limit.width()
                << "x" << place.limit.height();
        }
    }
}

TEST_F(HighDensity, LabelsArePaintedAtTheirFullHeight)
{
    for (TLabel* label : Form->findChildren<TLabel*>()) {
        if (label->isHidden() || label->Caption().isEmpty())
            continue;
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_FALSE(label->Overstruck()) << "an outline face is made bold by itself";
        // Capitals and digits reach well over half the pixel size; the bitmap face drawn at 1x on
        // this screen would reach less.
        EXPECT_GE(PaintedInkHeight(label), 0.55 * label->font().pixelSize());
    }
}
TEST_F(HighDensity, PicturesComeFromTheDoubleSizeSet)
{
    int pictures = 0;
    for (TImage* image : Form->findChildren<TImage*>()) {
        const QPixmap& picture = image->Picture();
        if (picture.isNull())
            continue; // the hit areas of the buttons
        SCOPED_TRACE(image->objectName().toStdString());
        ++pictures;
        EXPECT_EQ(picture.devicePixelRatio(), 2.0);
        EXPECT_EQ(picture.deviceIndependentSize().toSize(), image->size());
    }
    EXPECT_GE(pictures, 28 + 20);
}

// Hidden in the notification area the window holds none of its pictures (above 1x each one is
// unpacked into memory of its own); shown again it draws the same ones.
TEST_F(HighDensity, AHiddenWindowHoldsNoPictureAndDrawsTheSameOnesWhenShown)
{
    Form->NotificationAreaAvailable = [] { return true; };
    while (Form->Timer1->Enabled())
        Form->Timer1Timer(); // the animation at its end: one moon picture shown
    (void)Form->grab();
    struct TDrawn {
        TImage* image;
        QImage picture;
        int bandsRead;
    };
    std::vector<TDrawn> drawn;
    for (TImage* image : Form->findChildren<TImage*>())
        if (image->isVisibleTo(Form.get()) && !image->Picture().isNull())
            drawn.push_back({image, image->Picture().toImage(), image->BandsRead()});
    EXPECT_GE(drawn.size(), 1u + 1 + 4 + 2 + 1 + 2 + 4) << "background, a moon, phase icons, captions, map, marks, faces";

    Form->Button2Click();
    ASSERT_TRUE(Form->isHidden());
    for (TImage* image : Form->findChildren<TImage*>()) {
        // A control without a loader holds what it was given: only the buttons' empty hit areas.
        if (image->PictureLoaded()) {
            EXPECT_TRUE(image->Picture().isNull()) << image->objectName().toStdString() << " holds its picture";
        }
    }

    Form->Open1Click();
    QApplication::processEvents();
    const QImage shown = Form->grab().toImage();
    if (Form->devicePixelRatioF() == 2.0) {
        EXPECT_FALSE(Form->Image29->PictureLoaded()) << "the background is drawn from its bands, none held";
    }
    for (const TDrawn& d : drawn) {
        SCOPED_TRACE(d.image->objectName().toStdString());
        // A picture packed in bands is drawn from them and holds none of its pixels afterwards.
        if (d.image->BandsRead() > d.bandsRead) {
            EXPECT_FALSE(d.image->PictureLoaded()) << "drawn from its bands";
        } else {
            EXPECT_TRUE(d.image->PictureLoaded()) << "read again when drawn";
        }
        EXPECT_EQ(d.image->Picture().toImage(), d.picture);
    }
    // Drawn from bands or whole, the window is the same.
    Form->Image29->SetPicture(Form->Image29->Picture());
    EXPECT_EQ(Form->grab().toImage(), shown);
}

TEST_F(HighDensity, FaceAndPicturesFollowTheWindowsRatioWhenItChanges)
{
    // The window's output goes to 1x (another monitor, a scale change) and back to the ratio asked.
    const struct {
        qreal ratio;
        bool bitmapFace;     // the window's own face only at 1x
        qreal pictureRatio;  // the double-size set above 1x
    } steps[] = {{1.0, true, 1.0}, {RatioAsked(), false, 2.0}};
    // fonts-wine puts the face there.
    const bool faceInstalled = QFileInfo::exists(QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf"));
    for (const auto& step : steps) {
        SCOPED_TRACE("ratio " + std::to_string(step.ratio));
        Form->DevicePixelRatioChanged(step.ratio);
        QApplication::processEvents();
        int labels = 0;
        for (TLabel* label : Form->findChildren<TLabel*>()) {
            if (label->font().pixelSize() != 11)
                continue; // the face holds 11-pixel characters only
            ++labels;
            const bool bitmap = QFontInfo(label->font()).family() == BitmapFace;
            if (faceInstalled)
                EXPECT_EQ(bitmap, step.bitmapFace) << label->objectName().toStdString();
            else
                EXPECT_FALSE(bitmap) << label->objectName().toStdString();
        }
        EXPECT_GE(labels, 20);
        int pictures = 0;
        for (TImage* image : Form->findChildren<TImage*>()) {
            const QPixmap& picture = image->Picture();
            if (picture.isNull())
                continue;
            ++pictures;
            EXPECT_EQ(picture.devicePixelRatio(), step.pictureRatio) << image->objectName().toStdString();
            EXPECT_EQ(picture.deviceIndependentSize().toSize(), image->size()) << image->objectName().toStdString();
        }
        EXPECT_GE(pictures, 28 + 20);
    }
}
