// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The ready-to-draw forms the build makes of the pictures and icons, the only form the program
// reads: the same pixels as the files they come from; the pictures of a 1x window and the icons
// drawn from the embedded data without a copy, the moon pictures and the double-size set packed
// and unpacked when asked for; above 1x the double-size picture, covering its 1x place.
#include "../support/QtTestMain.h"

#include "Assets.h"

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QResource>
#include <gtest/gtest.h>

namespace {

// Every image of a file as Qt's readers give it, premultiplied as the window draws it.
QList<QImage> Read(const QString& name)
{
    QList<QImage> images;
    QImageReader reader(Assets::Path(name));
    do {
        const QImage image = reader.read();
        if (image.isNull())
            break;
        images << image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } while (reader.jumpToNextImage());
    return images;
}

bool IsMoonPicture(const QString& name)
{
    return name.startsWith(QLatin1String("Image")) && name.at(5).isDigit();
}

bool IsDoubleSize(const QString& name)
{
    return name.contains(QLatin1String("@2x."));
}

// Every picture and icon file, at both sizes.
QStringList PicturesAndIcons()
{
    QStringList names = QDir(QStringLiteral(":/assets")).entryList({"*.bmp", "*.ico"}, QDir::Files);
    names.sort();
    return names;
}

QResource ReadyData(const QString& name)
{
    return QResource(QStringLiteral(":/ready/") + name + QStringLiteral(".px"));
}

} // namespace

TEST(ReadyPictures, SamePixelsAsTheFilesStoredAsDrawnOrPacked)
{
    const QStringList names = PicturesAndIcons();
    ASSERT_GT(names.size(), 100);
    int plain = 0;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QImage picture = Assets::ReadyPicture(name);
        ASSERT_FALSE(picture.isNull());
        const QList<QImage> original = Read(name);
        ASSERT_FALSE(original.isEmpty());
        EXPECT_EQ(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied), original.first());
        // A bitmap is opaque and in the window's own format, an icon has transparency and is
        // premultiplied: either is copied onto the window as it is.
        EXPECT_EQ(picture.format(), name.endsWith(QLatin1String(".bmp")) ? QImage::Format_RGB32
                                                                         : QImage::Format_ARGB32_Premultiplied);
        if (const int bands = Assets::ReadyBandCount(name)) {
            EXPECT_FALSE(ReadyData(name).isValid()) << "stored in bands only";
            for (int band = 0; band < bands; ++band)
                EXPECT_NE(ReadyData(name + QStringLiteral(".band%1").arg(band)).compressionAlgorithm(),
                          QResource::NoCompression)
                    << "band " << band << " packed";
            continue;
        }
        const QResource data = ReadyData(name);
        ASSERT_TRUE(data.isValid());
        const bool storedAsDrawn = name == QLatin1String("map@2x.bmp") || (!IsMoonPicture(name) && !IsDoubleSize(name));
        if (!storedAsDrawn) {
            EXPECT_NE(data.compressionAlgorithm(), QResource::NoCompression) << "packed: only the one shown is unpacked";
            EXPECT_TRUE(picture.constBits() < data.data() || picture.constBits() >= data.data() + data.size());
            continue;
        }
        ++plain;
        EXPECT_EQ(data.compressionAlgorithm(), QResource::NoCompression);
        EXPECT_GE(picture.constBits(), data.data());
        EXPECT_LE(picture.constBits() + picture.sizeInBytes(), data.data() + data.size())
            << "drawn from the embedded data, not from a copy";
    }
    // At 1x: the window's 15 pictures other than the moons, its 6 icons and the 28 tray icons;
    // at 2x the map, which the blinking place marker draws from every few seconds.
    EXPECT_EQ(plain, 15 + 6 + 28 + 1);
}

// Above 1x the double-size picture where there is one, with a ratio of 2 so that it covers its 1x
// place; at 1x, and for a picture with no double size, the picture itself.
TEST(ReadyPictures, TwiceTheSizeForDenserScreens)
{
    struct Case {
        const char* name;
        qreal ratio;
        QSize pixels;
        qreal pictureRatio;
    };
    const Case cases[] = {
        {"background.bmp", 1.0, {800, 480}, 1.0},  {"background.bmp", 1.25, {1600, 960}, 2.0},
        {"background.bmp", 1.5, {1600, 960}, 2.0}, {"background.bmp", 2.0, {1600, 960}, 2.0},
        {"background.bmp", 3.0, {1600, 960}, 2.0}, {"Image14.bmp", 1.0, {300, 300}, 1.0},
        {"Image14.bmp", 2.0, {600, 600}, 2.0},     {"prick.ico", 1.0, {5, 5}, 1.0},
        {"prick.ico", 2.0, {10, 10}, 2.0},         {"TrayIcon7.ico", 2.0, {16, 16}, 1.0},
        {"map.bmp", 0.75, {360, 180}, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 at %2").arg(QLatin1String(c.name)).arg(c.ratio).toStdString());
        const QImage picture = Assets::ReadyPicture(QLatin1String(c.name), c.ratio);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), c.pixels);
        EXPECT_EQ(picture.devicePixelRatio(), c.pictureRatio);
        EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(c.pixels) / c.pictureRatio);
        // The window draws it as a pixmap: the ratio goes along.
        EXPECT_EQ(QPixmap::fromImage(picture).devicePixelRatio(), c.pictureRatio);
    }
    EXPECT_TRUE(Assets::ReadyPicture(QStringLiteral("no such picture.bmp"), 2.0).isNull());
}

// The double-size background is packed in bands of whole rows, all as high as the first but the
// last: stacked, they are the picture; each is drawn at the ratio of the picture it is part of.
TEST(ReadyPictures, BandsOfALargePictureStackUpToIt)
{
    struct Case {
        const char* name;
        qreal ratio;
        int bands; // 0: stored whole
    };
    const Case cases[] = {
        {"background.bmp", 2.0, 16}, {"background.bmp", 1.5, 16}, {"background@2x.bmp", 1.0, 16},
        {"background.bmp", 1.0, 0},  {"map.bmp", 2.0, 0},         {"Image7.bmp", 2.0, 0},
        {"no such picture.bmp", 2.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 at %2").arg(QLatin1String(c.name)).arg(c.ratio).toStdString());
        EXPECT_EQ(Assets::ReadyBandCount(QLatin1String(c.name), c.ratio), c.bands);
        if (c.bands == 0)
            continue;
        const QImage whole = Assets::ReadyPicture(QLatin1String(c.name), c.ratio);
        ASSERT_FALSE(whole.isNull());
        int top = 0;
        int firstHeight = 0;
        for (int band = 0; band < c.bands; ++band) {
            SCOPED_TRACE(band);
            const QImage part = Assets::ReadyBand(QLatin1String(c.name), c.ratio, band);
            ASSERT_FALSE(part.isNull());
            if (band == 0) {
                firstHeight = part.height();
            } else if (band < c.bands - 1) {
                EXPECT_EQ(part.height(), firstHeight);
            }
            EXPECT_EQ(part.devicePixelRatio(), whole.devicePixelRatio());
            EXPECT_EQ(part, whole.copy(0, top, whole.width(), part.height()));
            top += part.height();
        }
        EXPECT_EQ(top, whole.height()) << "the bands cover the picture and no more";
        EXPECT_TRUE(Assets::ReadyBand(QLatin1String(c.name), c.ratio, c.bands).isNull());
        EXPECT_EQ(whole.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  Read(QStringLiteral("background@2x.bmp")).first());
    }
}

// A packed picture's pixels are its own: they outlive the call that unpacked them and every copy
// of the image but the last.
TEST(ReadyPictures, PackedPixelsStayWhileAnImageHoldsThem)
{
    QImage kept;
    {
        const QImage first = Assets::ReadyPicture(QStringLiteral("Image7@2x.bmp"));
        kept = first;
    }
    const QImage again = Assets::ReadyPicture(QStringLiteral("Image7@2x.bmp"));
    ASSERT_FALSE(again.isNull());
    EXPECT_NE(kept.constBits(), again.constBits()) << "each call unpacks its own";
    EXPECT_EQ(kept, again);
    EXPECT_EQ(kept.convertToFormat(QImage::Format_ARGB32_Premultiplied), Read(QStringLiteral("Image7@2x.bmp")).first());
}

TEST(ReadyPictures, IconsKeepEverySize)
{
    for (const QString& name : PicturesAndIcons()) {
        if (!name.endsWith(QLatin1String(".ico")))
            continue;
        SCOPED_TRACE(name.toStdString());
        const QList<QImage> original = Read(name);
        const QIcon icon = Assets::ReadyIcon(name);
        ASSERT_FALSE(icon.isNull());
        ASSERT_EQ(icon.availableSizes().size(), original.size());
        for (const QImage& image : original) {
            const QImage drawn = icon.pixmap(image.size()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            EXPECT_EQ(drawn, image) << image.width() << " pixels";
        }
    }
    EXPECT_TRUE(Assets::ReadyIcon(QStringLiteral("no such icon.ico")).isNull());
    EXPECT_TRUE(Assets::ReadyPicture(QStringLiteral("no such picture.bmp")).isNull());
}

int main(int argc, char** argv)
{
    return RunQtTests<QGuiApplication>(argc, argv);
}
