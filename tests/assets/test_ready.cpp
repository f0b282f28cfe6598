// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The ready-to-draw forms the build makes of the pictures and icons: the same pixels as the files
// they come from, drawn from the embedded data without a copy, and none for the moon pictures,
// which are unpacked only while shown.
#include "../support/QtTestMain.h"

#include "Assets.h"

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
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

// The pictures of a 1x screen; the double-size set is read from its files.
QStringList PicturesAndIcons()
{
    QStringList names = QDir(QStringLiteral(":/assets")).entryList({"*.bmp", "*.ico"}, QDir::Files);
    names.removeIf([](const QString& name) { return name.contains(QLatin1String("@2x.")); });
    names.sort();
    return names;
}

} // namespace

TEST(ReadyPictures, SamePixelsAsTheFilesDrawnWhereTheyLie)
{
    const QStringList names = PicturesAndIcons();
    ASSERT_GT(names.size(), 40);
    int ready = 0;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QImage picture = Assets::ReadyPicture(name);
        if (IsMoonPicture(name)) {
            EXPECT_TRUE(picture.isNull()) << "a moon picture is unpacked when shown, not kept ready";
            continue;
        }
        ASSERT_FALSE(picture.isNull());
        ++ready;
        const QList<QImage> original = Read(name);
        ASSERT_FALSE(original.isEmpty());
        EXPECT_EQ(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied), original.first());
        // A bitmap is opaque and in the window's own format, an icon has transparency and is
        // premultiplied: either is copied onto the window as it is.
        EXPECT_EQ(picture.format(), name.endsWith(QLatin1String(".bmp")) ? QImage::Format_RGB32
                                                                         : QImage::Format_ARGB32_Premultiplied);
        const QResource data(QStringLiteral(":/ready/") + name + QStringLiteral(".px"));
        ASSERT_TRUE(data.isValid());
        EXPECT_EQ(data.compressionAlgorithm(), QResource::NoCompression);
        EXPECT_GE(picture.constBits(), data.data());
        EXPECT_LE(picture.constBits() + picture.sizeInBytes(), data.data() + data.size())
            << "drawn from the embedded data, not from a copy";
    }
    EXPECT_EQ(ready, names.size() - 28);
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
    EXPECT_TRUE(Assets::ReadyPicture(QStringLiteral("background@2x.bmp")).isNull()) << "the double-size set is not kept ready";
}

int main(int argc, char** argv)
{
    return RunQtTests<QGuiApplication>(argc, argv);
}
