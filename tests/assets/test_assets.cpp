// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The embedded artwork: every file present under :/assets in its format and size, the moon
// pictures and tray icons at the right stages, the map's land and sea in the right places.
#include "../support/QtTestMain.h"
#include "MoonPicturePlace.h"

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Gives the raw bytes of an embedded file. A file that can't be opened gives an empty array, which
// the size checks in the callers turn into a failure.
QByteArray ReadAsset(const QString& name)
{
    QFile f(":/assets/" + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// These three read a little-endian number at a byte offset, as BMP and ICO headers store them.
// They check no bounds, so a caller must first assert that the array is long enough.
quint16 U16(const QByteArray& b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 U32(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
qint32 I32(const QByteArray& b, int at) { return qFromLittleEndian<qint32>(b.constData() + at); }

// The fixed format lets the tests read alpha the same way from bitmaps, where it is 255, and from
// icons. A missing or unreadable file gives a null image. From an icon with several images this
// takes the first.
QImage LoadAsset(const QString& name)
{
    return QImage(":/assets/" + name).convertToFormat(QImage::Format_ARGB32);
}

// Brightness from 0 to 255, with the Rec. 709 weights applied straight to the stored levels. The
// weights add up to 1, so white gives 255, while pure yellow gives about 237.
double Luma(QRgb p) { return 0.2126 * qRed(p) + 0.7152 * qGreen(p) + 0.0722 * qBlue(p); }

// The rectangle must lie inside the image and must not be empty, or the division has no meaning.
// Qt's right() and bottom() are the last column and row inside it, hence the <= in the loops.
double MeanLuma(const QImage& img, QRect r)
{
    double sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            sum += Luma(img.pixel(x, y));
    return sum / (r.width() * r.height());
}

// ---------------------------------------------------------------------------------------------
// Pictures: uncompressed 24-bit BMP files of fixed sizes.

struct PictureCase {
    QString name;
    int width, height;
};

std::vector<PictureCase> Pictures()
{
    std::vector<PictureCase> cases = {
        {"background.bmp", 800, 480}, {"map.bmp", 360, 180},     {"latitude.bmp", 9, 45},   {"longitude.bmp", 11, 56},
        {"marker.bmp", 10, 7},        {"hline.bmp", 360, 1},     {"vline.bmp", 1, 180},     {"hide.bmp", 50, 20},
        {"hide_hl.bmp", 50, 20},      {"exit.bmp", 50, 20},      {"exit_hl.bmp", 50, 20},   {"save.bmp", 108, 20},
        {"save_hl.bmp", 108, 20},     {"change.bmp", 108, 20},   {"change_hl.bmp", 108, 20},
    };
    // Adds the 28 moon pictures to the 15 above, which makes 43 names, and 86 with the double-size
    // set.
    for (int i = 1; i <= 28; ++i)
        cases.push_back({QString("Image%1.bmp").arg(i), 300, 300});
    // Every picture again at twice the width and height, for screens of twice the density.
    const size_t oneToOne = cases.size();
    // The count was taken before the loop because the loop appends to the vector it reads; testing
    // against size() would never end. The name is copied first, since replace() changes the string
    // it is called on.
    for (size_t i = 0; i < oneToOne; ++i)
        cases.push_back({QString(cases[i].name).replace(".bmp", "@2x.bmp"), 2 * cases[i].width, 2 * cases[i].height});
    return cases;
}

TEST(AssetFiles, PicturesAreUncompressed24BitBitmapsOfTheirSize)
{
    for (const PictureCase& c : Pictures()) {
        SCOPED_TRACE(c.name.toStdString());
        const QByteArray b = ReadAsset(c.name);
        // A BMP file header has 14 bytes and the info header 40. The reads below go no further
        // than byte 33, so this covers them all.
        ASSERT_GE(b.size(), 54);
        EXPECT_EQ(b.left(2), QByteArray("BM"));
        EXPECT_EQ(U32(b, 14), 40u) << "BITMAPINFOHEADER";
        EXPECT_EQ(I32(b, 18), c.width);
        // Read as a signed number: a positive height means that the rows are stored from the
        // bottom up, and a top-down file would fail here.
        EXPECT_EQ(I32(b, 22), c.height);
        EXPECT_EQ(U16(b, 28), 24) << "bits per pixel";
        EXPECT_EQ(U32(b, 30), 0u) << "no compression";
        // Rows are padded to a multiple of four bytes. A width of 50 needs 150 bytes and takes
        // 152; a width of 1 needs 3 and takes 4.
        const int rowBytes = (c.width * 3 + 3) / 4 * 4;
        // Bytes 10 to 13 hold where the pixels begin. That plus the padded rows must be the whole
        // file, so neither a cut picture nor trailing bytes pass.
        EXPECT_EQ(b.size(), int(U32(b, 10)) + rowBytes * c.height);
        const QImage img(":/assets/" + c.name);
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.size(), QSize(c.width, c.height));
        EXPECT_FALSE(img.hasAlphaChannel());
    }
}

// ---------------------------------------------------------------------------------------------
// Icons: ICO files whose images Qt's reader and QIcon both see.

struct IconCase {
    QString name;
    std::vector<int> sizes;   // in file order
    // When set, the first image has 4 bits per pixel and those after it 32; otherwise all have 32.
    bool sixteenColourFirst;
};

std::vector<IconCase> Icons()
{
    std::vector<IconCase> cases = {
        {"newimg.ico", {30}, false},   {"firstimg.ico", {30}, false}, {"fullimg.ico", {30}, false},
        {"lastimg.ico", {30}, false},  {"prick.ico", {5}, true},      {"nightglow.ico", {32, 16, 22, 24, 48, 64}, false},
        {"newimg@2x.ico", {60}, false}, {"firstimg@2x.ico", {60}, false}, {"fullimg@2x.ico", {60}, false},
        {"lastimg@2x.ico", {60}, false}, {"prick@2x.ico", {10}, false},
    };
    // The 16 pixel image comes first in each tray icon, and the tray test relies on that by
    // reading just the first image.
    for (int i = 1; i <= 28; ++i)
        cases.push_back({QString("TrayIcon%1.ico").arg(i), {16, 22, 24, 32, 48}, true});
    return cases;
}

TEST(AssetFiles, IconsHoldAllTheirSizesAndQtReadsEach)
{
    for (const IconCase& c : Icons()) {
        SCOPED_TRACE(c.name.toStdString());
        const QByteArray b = ReadAsset(c.name);
        // An ICO file begins with a header of 6 bytes, followed by 16 bytes for each image. The
        // directory must be there in full before its fields are read.
        ASSERT_GE(b.size(), 6 + 16 * int(c.sizes.size()));
        EXPECT_EQ(U16(b, 0), 0);
        EXPECT_EQ(U16(b, 2), 1) << "icon, not cursor";
        ASSERT_EQ(U16(b, 4), c.sizes.size());
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            // The directory entry of image i: width and height in the first two bytes, bits per
            // pixel at 6, data length at 8 and data offset at 12. The second entry starts at 6 +
            // 16 = 22.
            const int entry = 6 + 16 * int(i);
            EXPECT_EQ(uchar(b[entry]), c.sizes[i]);
            EXPECT_EQ(uchar(b[entry + 1]), c.sizes[i]);
            const int bits = U16(b, entry + 6);
            EXPECT_EQ(bits, i == 0 && c.sixteenColourFirst ? 4 : 32) << "image " << i;
            // The image data must end within the file. The sum is made in 64 bits, as two large
            // 32-bit values could wrap round to a small one and pass.
            EXPECT_LE(qint64(U32(b, entry + 12)) + U32(b, entry + 8), b.size());
        }

        QImageReader reader(":/assets/" + c.name);
        ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
        ASSERT_EQ(reader.imageCount(), int(c.sizes.size()));
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            // Selects the image by its place in the directory, so that the size read back can be
            // compared with the same index in the table.
            ASSERT_TRUE(reader.jumpToImage(int(i)));
            const QImage img = reader.read();
            ASSERT_FALSE(img.isNull()) << "image " << i << ": " << reader.errorString().toStdString();
            EXPECT_EQ(img.size(), QSize(c.sizes[i], c.sizes[i]));
            // Every icon is transparent in its corners.
            EXPECT_EQ(qAlpha(img.convertToFormat(QImage::Format_ARGB32).pixel(0, 0)), 0) << "image " << i;
        }

        const QIcon icon(":/assets/" + c.name);
        const QList<QSize> available = icon.availableSizes();
        // Membership is tested, not order, because the sizes a QIcon reports need not come in file
        // order.
        for (int s : c.sizes)
            EXPECT_TRUE(available.contains(QSize(s, s))) << "QIcon lacks " << s;
    }
}

TEST(AssetFiles, DotHasWhiteCentreYellowRingBlackRim)
{
    const QImage dot = LoadAsset("prick.ico");
    ASSERT_EQ(dot.size(), QSize(5, 5));
    EXPECT_EQ(dot.pixel(2, 2), qRgb(255, 255, 255));
    // Sample points on the ring and, below, on the rim; the corners outside the rim must be fully
    // transparent.
    for (QPoint p : {QPoint(1, 1), QPoint(2, 1), QPoint(3, 2), QPoint(1, 3)})
        EXPECT_EQ(dot.pixel(p), qRgb(255, 255, 0)) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(2, 0), QPoint(0, 2), QPoint(4, 2), QPoint(2, 4)})
        EXPECT_EQ(dot.pixel(p), qRgb(0, 0, 0)) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(0, 0), QPoint(4, 0), QPoint(0, 4), QPoint(4, 4)})
        EXPECT_EQ(qAlpha(dot.pixel(p)), 0);
}

TEST(AssetFiles, CreditLineNamesTheMapSources)
{
    // Trimming takes off a line end at the close of the file, so the test for a newline below
    // finds only a break inside the text.
    const QString credit = QString::fromUtf8(ReadAsset("credit.txt")).trimmed();
    EXPECT_FALSE(credit.isEmpty());
    EXPECT_FALSE(credit.contains('\n'));
    EXPECT_TRUE(credit.contains("USGS"));
    EXPECT_TRUE(credit.contains("Clementine"));
}

// ---------------------------------------------------------------------------------------------
// The moon pictures follow the lunation: lit area and lit side.

struct LitMeasure {
    int litPixels = 0;    // clearly sunlit
    int discPixels = 0;   // anything above black: earthshine, rim and sunlit parts
    double litCentroidX = 0;
    // Left above right and top above bottom stand for an empty extent. Without lit pixels the
    // middles below are meaningless, so callers leave out the new moon or check litPixels first.
    int litLeft = 0, litRight = -1, litTop = 0, litBottom = -1;   // extent of the sunlit part
    double LitMiddleX() const { return (litLeft + litRight) / 2.0; }
    double LitMiddleY() const { return (litTop + litBottom) / 2.0; }
};

// Scans the picture once, counting disc and lit pixels and widening the lit extent. Lit pixels are
// a subset of the disc pixels. The centroid is the plain mean of the lit columns, without
// weighting by brightness, and stays 0 if there are none.
LitMeasure Measure(const QImage& img, double litThreshold)
{
    LitMeasure m;
    double sx = 0;
    // Left and top start beyond the far edge, so the first lit pixel replaces them through min;
    // right and bottom start at -1 for max.
    m.litLeft = img.width();
    m.litTop = img.height();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            // Leaves out the surroundings of the disc, which are transparent in icons and pure
            // black in bitmaps. The OR of the channels is 0 only if all three are, so even a level
            // of 1 counts as disc.
            if (qAlpha(p) < 128 || (qRed(p) | qGreen(p) | qBlue(p)) == 0)
                continue;
            ++m.discPixels;
            if (Luma(p) > litThreshold) {
                ++m.litPixels;
                sx += x;
                m.litLeft = std::min(m.litLeft, x);
                m.litRight = std::max(m.litRight, x);
                m.litTop = std::min(m.litTop, y);
                m.litBottom = std::max(m.litBottom, y);
            }
        }
    if (m.litPixels)
        m.litCentroidX = sx / m.litPixels;
    return m;
}

// The pictures in the order of one lunation, as the window's phase slots show them.
const std::vector<int> kWaxing = {25, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
// The full moon, 13, ends the waxing list and begins this one, so both runs are compared against
// it. The new moon, 24, is in neither. The numbers don't follow the phase throughout: 27 stands
// between 19 and 20.
const std::vector<int> kWaning = {13, 14, 15, 16, 17, 18, 19, 27, 20, 21, 22, 23, 26, 28};

// Whatever is not in the waxing list counts as waning, even 24, and 13 counts as waxing. Callers
// that ask about the lit side skip those two first.
bool IsWaxing(int image) { return std::find(kWaxing.begin(), kWaxing.end(), image) != kWaxing.end(); }

TEST(MoonPictures, LitAreaGrowsWhileWaxingAndShrinksWhileWaning)
{
    auto lit = [](int image) { return Measure(LoadAsset(QString("Image%1.bmp").arg(image)), 60).litPixels; };
    // Each picture is compared with the one before it, starting from the second; equal areas fail
    // too.
    for (size_t i = 1; i < kWaxing.size(); ++i)
        EXPECT_GT(lit(kWaxing[i]), lit(kWaxing[i - 1])) << "Image" << kWaxing[i] << " after Image" << kWaxing[i - 1];
    for (size_t i = 1; i < kWaning.size(); ++i)
        EXPECT_LT(lit(kWaning[i]), lit(kWaning[i - 1])) << "Image" << kWaning[i] << " after Image" << kWaning[i - 1];

    const int full = lit(13);
    // Three quarters of a disc of radius 140 is about 46,000 of the picture's 90,000 pixels.
    EXPECT_GT(full, 0.75 * 3.14159 * 140 * 140) << "the full moon fills most of the picture";
    for (int quarter : {7, 27}) {
        // The lit area must lie between 42 and 58 percent of the full moon's.
        EXPECT_NEAR(lit(quarter), full / 2.0, full * 0.08) << "Image" << quarter << " is half lit";
    }
    for (int thinnest : {25, 28}) {
        EXPECT_GT(lit(thinnest), 100) << "Image" << thinnest << " still shows a crescent";
        EXPECT_LT(lit(thinnest), full * 0.04) << "Image" << thinnest << " is a thin crescent";
    }
}

TEST(MoonPictures, WaxingLitOnTheRightWaningOnTheLeft)
{
    // The full moon's lit disc gives the disc's place; the sunlit part of every other picture
    // reaches its right limb when waxing and its left limb when waning.
    const LitMeasure full = Measure(LoadAsset("Image13.bmp"), 60);
    for (int image = 1; image <= 28; ++image) {
        // The full moon is lit on both sides and the new moon on neither, so they have no side to
        // test.
        if (image == 13 || image == 24)
            continue;
        SCOPED_TRACE("Image" + std::to_string(image));
        const LitMeasure m = Measure(LoadAsset(QString("Image%1.bmp").arg(image)), 60);
        ASSERT_GT(m.litPixels, 0);
        if (IsWaxing(image)) {
            // Two signs of the lit side: the centroid lies beyond the disc's middle, and the lit
            // part ends within a pixel of where the full moon's does. The margin is small because
            // a nearly full disc has its centroid close to the middle.
            EXPECT_GT(m.litCentroidX, full.LitMiddleX() + 1.5);
            EXPECT_NEAR(m.litRight, full.litRight, 1);
        } else {
            EXPECT_LT(m.litCentroidX, full.LitMiddleX() - 1.5);
            EXPECT_NEAR(m.litLeft, full.litLeft, 1);
        }
    }
}

TEST(MoonPictures, NewMoonIsADarkDiscAndEveryDiscSitsInTheSamePlace)
{
    const LitMeasure newMoon = Measure(LoadAsset("Image24.bmp"), 60);
    EXPECT_EQ(newMoon.litPixels, 0);
    // A disc of radius 130 has about 53,000 pixels. They count as disc because they are above pure
    // black, although none passes the lit threshold.
    EXPECT_GT(newMoon.discPixels, 3.14159 * 130 * 130) << "the dark disc shows";

    // The window places Image25 and Image28 off the common place; the disc inside them is moved
    // so that on screen all discs coincide. The Sun lights every picture from the side, so the
    // sunlit part is centred on the disc's height.
    auto windowTop = [](int image) { return Assets::MoonPictureTop + Assets::MoonPictureDrop(image); };
    const LitMeasure full = Measure(LoadAsset("Image13.bmp"), 60);
    for (int image = 1; image <= 28; ++image) {
        // Without lit pixels there is no lit middle to compare.
        if (image == 24)
            continue;
        const LitMeasure m = Measure(LoadAsset(QString("Image%1.bmp").arg(image)), 60);
        // Adding the picture's top in the window turns a row of the picture into a row on screen.
        // A picture placed 5 rows lower, for example, must hold its disc 5 rows higher to meet the
        // full moon's place.
        EXPECT_NEAR(m.LitMiddleY() + windowTop(image), full.LitMiddleY() + Assets::MoonPictureTop, 1.0) << "Image" << image;
    }
    for (int image : {1, 7, 13, 19, 25, 28}) {
        const QImage img = LoadAsset(QString("Image%1.bmp").arg(image));
        // The four corners, and the middle of the left and right edges, where a disc that is too
        // wide or out of place would show first.
        for (QPoint corner : {QPoint(0, 0), QPoint(299, 0), QPoint(0, 299), QPoint(299, 299), QPoint(299, 150), QPoint(0, 150)})
            EXPECT_EQ(img.pixel(corner), qRgb(0, 0, 0)) << "Image" << image << " lies on black";
    }
}

TEST(TrayIcons, SixteenPixelImagesShowTheirStage)
{
    // Reads without choosing an image, so it gets the first in the file, the one of 16 pixels.
    auto tray16 = [](int image) {
        QImageReader reader(QString(":/assets/TrayIcon%1.ico").arg(image));
        return reader.read().convertToFormat(QImage::Format_ARGB32);
    };
    for (int image = 1; image <= 28; ++image) {
        if (image == 13 || image == 24)
            continue;
        SCOPED_TRACE("TrayIcon" + std::to_string(image));
        // The threshold is 140 here, against 60 for the large pictures, so dim pixels count less
        // readily as sunlit in the icons.
        const LitMeasure m = Measure(tray16(image), 140);
        EXPECT_GE(m.litPixels, 4) << "a crescent must still read at 16 pixels";
        // The columns run from 0 to 15, so the middle is 7.5; the centroid must lie at least a
        // quarter of a pixel to the lit side.
        if (IsWaxing(image))
            EXPECT_GT(m.litCentroidX, 7.5 + 0.25);
        else
            EXPECT_LT(m.litCentroidX, 7.5 - 0.25);
    }
    const LitMeasure newMoon = Measure(tray16(24), 140);
    EXPECT_EQ(newMoon.litPixels, 0);
    EXPECT_GT(newMoon.discPixels, 150) << "the new moon's dark disc shows";
    EXPECT_GT(Measure(tray16(13), 140).litPixels, 150) << "full moon";
    // Lit area, non-decreasing through the waxing stages at 16 pixels.
    for (size_t i = 1; i < kWaxing.size(); ++i)
        EXPECT_GE(Measure(tray16(kWaxing[i]), 140).litPixels, Measure(tray16(kWaxing[i - 1]), 140).litPixels)
            << "TrayIcon" << kWaxing[i];
    // Neighbouring stages may light the same number of pixels at this size, so equality passes,
    // unlike in the test of the large pictures.
    for (size_t i = 1; i < kWaning.size(); ++i)
        EXPECT_LE(Measure(tray16(kWaning[i]), 140).litPixels, Measure(tray16(kWaning[i - 1]), 140).litPixels)
            << "TrayIcon" << kWaning[i];
}

TEST(PrincipalPhaseIcons, ShowNewFirstQuarterFullAndLastQuarter)
{
    const LitMeasure newMoon = Measure(LoadAsset("newimg.ico"), 140);
    const LitMeasure first = Measure(LoadAsset("firstimg.ico"), 140);
    const LitMeasure full = Measure(LoadAsset("fullimg.ico"), 140);
    const LitMeasure last = Measure(LoadAsset("lastimg.ico"), 140);
    EXPECT_EQ(newMoon.litPixels, 0);
    // Out of the 900 pixels of a 30 by 30 icon.
    EXPECT_GT(newMoon.discPixels, 500);
    EXPECT_GT(full.litPixels, 550);
    // Between 38 and 62 percent of the full moon's lit area, a wider band than for the large
    // pictures.
    EXPECT_NEAR(first.litPixels, full.litPixels / 2.0, full.litPixels * 0.12);
    EXPECT_NEAR(last.litPixels, full.litPixels / 2.0, full.litPixels * 0.12);
    // The middle of columns 0 to 29 is 14.5. The first quarter must lean at least 3 pixels right,
    // the last quarter as much to the left.
    EXPECT_GT(first.litCentroidX, 14.5 + 3);
    EXPECT_LT(last.litCentroidX, 14.5 - 3);
}

// ---------------------------------------------------------------------------------------------
// The map: one pixel per degree, column 180 + east longitude, row 90 - latitude.

bool IsLand(QRgb p) { return qGreen(p) > qBlue(p) + 20; }
// Land and sea exclude each other, since one needs green above blue and the other blue above
// green. A pixel may be neither: green 100 with blue 90 fails both, so a place meant as sea must
// look like sea, not just unlike land.
bool IsSea(QRgb p) { return qBlue(p) > qGreen(p) + 15 && qBlue(p) > qRed(p) + 30; }

TEST(WorldMap, LandAndSeaLieWhereTheyShould)
{
    const QImage map = LoadAsset("map.bmp");
    ASSERT_EQ(map.size(), QSize(360, 180));
    struct Place {
        const char* name;
        // The halves aim at the middle of a one-degree pixel, away from its borders.
        double east, north;
        bool land;
    } places[] = {
        {"Sahara", 13.5, 23.5, true},          {"Sahara, Egypt", 27.5, 25.5, true},
        {"Central Australia", 133.5, -24.5, true}, {"Siberia", 101.5, 62.5, true},
        {"Amazonia", -62.5, -5.5, true},       {"Mid-Pacific", -155.5, -5.5, false},
        {"North Pacific", 175.5, 35.5, false}, {"South Atlantic", -18.5, -31.5, false},
        {"Caspian Sea, cut out", 51.5, 42.5, false}, {"Lake Superior, cut out", -87.5, 47.5, false},
    };
    for (const Place& p : places) {
        // For 13.5 E, 23.5 N this gives column 193 and row 66; for 62.5 W, 5.5 S it gives column
        // 117 and row 95.
        const int column = int(std::floor(p.east + 180.0));
        const int row = int(std::floor(90.0 - p.north));
        const QRgb px = map.pixel(column, row);
        EXPECT_EQ(p.land ? IsLand(px) : IsSea(px), true)
            << p.name << " at column " << column << ", row " << row << ": " << qRed(px) << "," << qGreen(px) << ","
            << qBlue(px);
    }
}

TEST(WorldMap, GridLinesAndZoneNumbersSitOnTheirMeridians)
{
    const QImage map = LoadAsset("map.bmp");
    // Grid lines on the left edge of every tenth column and the top edge of every tenth row:
    // lighter than the open sea beside them (mid South Pacific, 120 W to 100 W, 40 S to 50 S).
    for (int column = 60; column <= 80; column += 10)
        EXPECT_GT(Luma(map.pixel(column, 135)), Luma(map.pixel(column + 1, 135)) + 8) << "meridian " << column;
    // Column 65 lies midway between two grid meridians, so only the parallel at row 130 can
    // brighten it. The meridians above are likewise tested at row 135, midway between two
    // parallels.
    EXPECT_GT(Luma(map.pixel(65, 130)), Luma(map.pixel(65, 131)) + 8) << "parallel 40 S";
    // Each whole-hour zone number is written around its zone's middle meridian at the bottom.
    for (int zone = -11; zone <= 11; ++zone) {
        // Zones lie 15 columns apart: -11 is centred on column 15 and +11 on 345. Zone +12 would
        // be centred on 360, one past the last column, so the loop stops short of it.
        const int middle = 180 + 15 * zone;
        int ink = 0;
        // Counts bright pixels in a box 5 columns wide and 10 rows high; each comparison adds 0 or
        // 1.
        for (int y = 170; y < 180; ++y)
            for (int x = middle - 2; x <= middle + 2; ++x)
                ink += Luma(map.pixel(x, y)) > 180;
        EXPECT_GE(ink, 4) << "zone " << zone;
        // Seven columns to the right is about halfway to the next label, and nothing bright may
        // stand there.
        int between = 0;
        for (int y = 170; y < 180; ++y)
            between += Luma(map.pixel(middle + 7, y)) > 180;
        EXPECT_EQ(between, 0) << "zone labels " << zone << " and " << zone + 1 << " stay apart";
    }
}

// ---------------------------------------------------------------------------------------------
// Window furniture.

TEST(Background, SunTextsStayReadableOnTheGlowAndTheSkyIsDark)
{
    const QImage bg = LoadAsset("background.bmp");
    const QRect sunTexts(698, 316, 92, 104);
    double darkest = 255;
    // Takes the darkest pixel instead of the mean, because a single dark spot under a letter could
    // hide part of it while the mean stayed high.
    for (int y = sunTexts.top(); y <= sunTexts.bottom(); ++y)
        for (int x = sunTexts.left(); x <= sunTexts.right(); ++x)
            darkest = std::min(darkest, Luma(bg.pixel(x, y)));
    EXPECT_GT(darkest, 160) << "black text needs a bright ground everywhere in the Sun block";
    EXPECT_GT(qRed(bg.pixel(744, 368)), qBlue(bg.pixel(744, 368)) + 60) << "the glow is yellow";
    // The white Moon texts just above keep a dark ground.
    EXPECT_LT(MeanLuma(bg, QRect(698, 255, 92, 55)), 40);
    EXPECT_LT(MeanLuma(bg, QRect(0, 320, 160, 150)), 40);
    // The panel behind the picture buttons is darker than the sky beside it.
    EXPECT_LT(MeanLuma(bg, QRect(678, 100, 110, 3)), MeanLuma(bg, QRect(678, 120, 110, 3)));
}

TEST(ButtonFaces, OrangeWithBlackTextHighlightLighterPressedLookInBackground)
{
    const QImage bg = LoadAsset("background.bmp");
    const struct {
        const char* name;
        // Where the button lies in the background. Its size must be that of the button's picture,
        // since both are measured with the same inner rectangle.
        QRect place;
    } buttons[] = {{"hide", {683, 19, 50, 20}}, {"exit", {741, 19, 50, 20}}, {"save", {683, 48, 108, 20}}, {"change", {683, 77, 108, 20}}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        const QImage normal = LoadAsset(QString("%1.bmp").arg(b.name));
        const QImage lit = LoadAsset(QString("%1_hl.bmp").arg(b.name));
        // Leaves out a border of two pixels on each side, so that the edge does not weigh in the
        // brightness comparisons.
        const QRect face(2, 2, normal.width() - 4, normal.height() - 4);
        const QRgb middle = normal.pixel(2, normal.height() / 2);
        EXPECT_GT(qRed(middle), qGreen(middle) + 40) << "orange";
        EXPECT_GT(qGreen(middle), qBlue(middle) + 40) << "orange";
        EXPECT_GT(MeanLuma(lit, face), MeanLuma(normal, face) + 15) << "highlight is lighter";
        // Counts dark pixels away from the border: in a face 20 pixels high, rows 3 to 16. A dark
        // outline therefore can't pass for text.
        int black = 0;
        for (int y = 0; y < normal.height(); ++y)
            for (int x = 3; x < normal.width() - 3; ++x)
                black += Luma(normal.pixel(x, y)) < 40 && y > 2 && y < normal.height() - 3;
        EXPECT_GE(black, 15) << "the face carries black text";
        // The copy has its own origin at the button's corner, which lets the face rectangle and
        // the pixel positions below apply to it unchanged.
        const QImage pressed = bg.copy(b.place);
        EXPECT_LT(MeanLuma(pressed, face), MeanLuma(normal, face) - 20) << "pressed look is darker";
        EXPECT_GT(qRed(pressed.pixel(3, 10)), qBlue(pressed.pixel(3, 10)) + 60) << "and still orange";
    }
}

TEST(SmallPictures, CaptionsMarkersAndLinesCarryTheirInk)
{
    for (const char* name : {"latitude.bmp", "longitude.bmp"}) {
        const QImage img = LoadAsset(name);
        int bright = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                bright += Luma(img.pixel(x, y)) > 200;
        EXPECT_GE(bright, 40) << name << " carries a word";
        // The word is on end: its ink spans most of the height.
        int top = img.height(), bottom = -1;
        // Finds the first and last row with ink. In the 45 pixel high picture the difference must
        // exceed 33, in the 56 pixel one 42, which a word lying flat would not reach.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (Luma(img.pixel(x, y)) > 200) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        EXPECT_GT(bottom - top, img.height() * 3 / 4) << name;
    }
    const QImage marker = LoadAsset("marker.bmp");
    EXPECT_EQ(marker.pixel(0, 0), qRgb(0, 0, 0));
    int white = 0;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 10; ++x)
            white += Luma(marker.pixel(x, y)) > 200;
    EXPECT_GE(white, 8);
    for (const char* name : {"hline.bmp", "vline.bmp"}) {
        const QImage img = LoadAsset(name);
        // Walks along the longer side while min holds the shorter one at its last pixel: step 100
        // is (100, 0) in the horizontal line and (0, 100) in the vertical one.
        for (int i = 0; i < std::max(img.width(), img.height()); ++i)
            ASSERT_EQ(img.pixel(std::min(i, img.width() - 1), std::min(i, img.height() - 1)), qRgb(255, 255, 255)) << name;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The set at twice the size: the same picture as at 1x, with detail that 1x cannot hold.

// The picture at half the width and height, each pixel the mean of four.
QImage Halved(const QImage& img)
{
    // The sizes are rounded down, so an odd last row or column would be dropped; the 2x pictures
    // have even sizes.
    QImage out(img.width() / 2, img.height() / 2, QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const QRgb p = img.pixel(2 * x + dx, 2 * y + dy);
                    sum[0] += qRed(p);
                    sum[1] += qGreen(p);
                    sum[2] += qBlue(p);
                    sum[3] += qAlpha(p);
                }
            // Integer division rounds down. One pixel of the four that is not opaque brings the
            // mean alpha below 255, and MeanDifference then leaves the result out.
            out.setPixel(x, y, qRgba(sum[0] / 4, sum[1] / 4, sum[2] / 4, sum[3] / 4));
        }
    return out;
}

// The picture blurred over three by three pixels: a stroke one pixel to the side counts little.
QImage Blurred(const QImage& img)
{
    QImage out(img.size(), QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            int sum[3] = {0, 0, 0}, n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    // Neighbours outside the picture are skipped and not counted, so a corner is
                    // the mean of 4 pixels and an inner one of 9. Edges are thus not darkened.
                    if (xx < 0 || yy < 0 || xx >= img.width() || yy >= img.height())
                        continue;
                    const QRgb p = img.pixel(xx, yy);
                    sum[0] += qRed(p);
                    sum[1] += qGreen(p);
                    sum[2] += qBlue(p);
                    ++n;
                }
            // Alpha comes from the middle pixel unblurred, so blurring does not change which
            // pixels count as opaque.
            out.setPixel(x, y, qRgba(sum[0] / n, sum[1] / n, sum[2] / n, qAlpha(img.pixel(x, y))));
        }
    return out;
}

// Mean difference of the colour channels, in levels of 255, over pixels opaque in both and, with
// litOnly, over those that are not dark in the second.
double MeanDifference(const QImage& a, const QImage& b, bool litOnly = false)
{
    // The loops follow the size of the first image, so the second must be at least as large.
    double sum = 0;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (qAlpha(p) < 255 || qAlpha(q) < 255 || (litOnly && Luma(q) < 40))
                continue;
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
            // Three channels per pixel, so that the result is a mean per channel and stays within
            // 0 to 255.
            n += 3;
        }
    // With no pixel to compare the answer is 0, which passes an upper limit but fails a lower
    // limit above 0.
    return n ? sum / n : 0;
}

TEST(DoubleSizeSet, ShowsTheSamePictureAsOneToOneWithFinerDetail)
{
    struct Case {
        QString name;
        double sameWithin; // mean difference of the halved 2x picture from the 1x one, both blurred
        double finerBy;    // mean difference of the 2x picture from the 1x one scaled up, where that is
                           // not dark; 0: not checked
    };
    // A sameWithin of 0, as for the two lines, demands that the halved picture equal the 1x one
    // exactly. Names are those of the 1x files; the loop below derives the others.
    std::vector<Case> cases = {
        // A smooth sky: its stars and gradients gain little.
        {"background.bmp", 1.5, 0},
        {"map.bmp", 2, 3},
        // Words and small marks: the strokes of another face fall a pixel aside.
        {"latitude.bmp", 40, 50},
        {"longitude.bmp", 40, 50},
        {"marker.bmp", 25, 35},
        {"prick.ico", 30, 0},
        {"hline.bmp", 0, 0},
        {"vline.bmp", 0, 0},
        // Icons of 60 pixels show more relief than those of 30.
        {"newimg.ico", 25, 0},
        {"fullimg.ico", 25, 10},
    };
    for (const char* face : {"hide", "exit", "save", "change", "hide_hl", "save_hl"})
        cases.push_back({QString("%1.bmp").arg(face), 8, 5});
    // The new moon gets 0, so only its likeness is checked, not its finer detail.
    for (int i : {1, 7, 13, 20, 24, 25, 28})
        cases.push_back({QString("Image%1.bmp").arg(i), 2, i == 24 ? 0.0 : 2.0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QImage one = LoadAsset(c.name);
        const QImage two = LoadAsset(QString(c.name).replace(".", "@2x."));
        ASSERT_FALSE(one.isNull());
        ASSERT_EQ(two.size(), one.size() * 2);
        EXPECT_LE(MeanDifference(Blurred(Halved(two)), Blurred(one)), c.sameWithin);
        if (c.finerBy > 0) {
            // The scaled-up picture is what 1x could show at this size. A 2x file that was merely
            // enlarged the same way would differ by almost nothing and fail.
            const QImage doubled = one.scaled(two.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            EXPECT_GE(MeanDifference(two, doubled, true), c.finerBy) << "more than the 1x picture scaled up";
        }
    }
}

int main(int argc, char** argv)
{
    // A GUI application object is needed because QIcon works with pixmaps, which Qt does not
    // support without one.
    return RunQtTests<QGuiApplication>(argc, argv);
}
