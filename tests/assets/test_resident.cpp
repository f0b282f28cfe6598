// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Giving back the memory pages of embedded bytes once they are read: the pages leave the process,
// the bytes read back the same from the program's file, a picture read from them still draws the
// same, and memory the program writes (heap, writable data) is never touched.
#include "../support/QtTestMain.h"

#include "Assets.h"
#include "ResidentPages.h"
#include "TImage.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QResource>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

std::uintptr_t PageSize()
{
    return static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
}

// How many of the pages wholly inside [data, data + size) are in this process's memory.
int PresentPages(const void* data, std::size_t size)
{
    const std::uintptr_t page = PageSize();
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + page - 1) / page;
    const std::uintptr_t last = (begin + size) / page;
    QFile map(QStringLiteral("/proc/self/pagemap"));
    if (!map.open(QIODevice::ReadOnly) || !map.seek(qint64(first * 8)))
        return -1;
    int present = 0;
    for (std::uintptr_t i = first; i < last; ++i) {
        std::uint64_t entry = 0;
        if (map.read(reinterpret_cast<char*>(&entry), 8) != 8)
            return -1;
        present += (entry >> 63) & 1;
    }
    return present;
}

std::size_t WholePages(const void* data, std::size_t size)
{
    const std::uintptr_t page = PageSize();
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t last = (begin + size) / page * page;
    return last > first ? last - first : 0;
}

// An embedded 1x picture stored as it is (no compression), large enough to span several pages.
QString StoredPicture()
{
    QDirIterator files(QStringLiteral(":/assets"));
    while (files.hasNext()) {
        const QString name = files.next();
        const QResource resource(name);
        if (resource.compressionAlgorithm() == QResource::NoCompression && resource.size() > 8 * 4096
            && name.endsWith(QLatin1String(".bmp")) && !name.contains(QLatin1String("@2x")))
            return name;
    }
    return QString();
}

} // namespace

TEST(ResidentPages, EmbeddedBytesGoAndReadBackTheSame)
{
    const QString stored = StoredPicture();
    ASSERT_FALSE(stored.isEmpty()) << "no embedded picture is stored uncompressed";
    const QStringList names{
        Assets::Path(QStringLiteral("Image1.bmp")), // a moon picture, packed
        stored,
        QStringLiteral(":/ready/background.bmp.px"), // drawn straight from the embedded bytes
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QResource resource(name);
        ASSERT_TRUE(resource.isValid());
        const auto* data = resource.data();
        const auto size = static_cast<std::size_t>(resource.size());
        const QByteArray before(reinterpret_cast<const char*>(data), qsizetype(size)); // reads every page
        const std::size_t whole = WholePages(data, size);
        ASSERT_GT(whole, 0u);
        ASSERT_EQ(PresentPages(data, size), int(whole / PageSize()));

        EXPECT_EQ(ReleaseResidentPages(data, size), whole);
        EXPECT_EQ(PresentPages(data, size), 0);
        EXPECT_EQ(std::memcmp(data, before.constData(), size), 0) << "the bytes read back differ";
        EXPECT_EQ(PresentPages(data, size), int(whole / PageSize()));
    }
}

TEST(ResidentPages, NeighboursMappedAlongAreGivenBackWithinTheReach)
{
    const QResource resource(Assets::Path(QStringLiteral("Image1.bmp")));
    ASSERT_TRUE(resource.isValid());
    const std::size_t reach = 64 * 1024;
    const auto* from = resource.data() - reach; // Image1's neighbours are embedded pictures too
    const std::size_t span = std::size_t(resource.size()) + 2 * reach;
    const QByteArray before(reinterpret_cast<const char*>(from), qsizetype(span));
    ASSERT_EQ(PresentPages(from, span), int(WholePages(from, span) / PageSize()));

    EXPECT_EQ(ReleaseResidentPages(resource.data(), std::size_t(resource.size()), reach), WholePages(from, span));
    EXPECT_EQ(PresentPages(from, span), 0);
    EXPECT_EQ(std::memcmp(from, before.constData(), span), 0);
}

TEST(ResidentPages, MemoryTheProgramWritesIsLeftAlone)
{
    static unsigned char written[16 * 4096];
    std::vector<unsigned char> heap(16 * 4096);
    for (std::size_t i = 0; i < heap.size(); ++i)
        heap[i] = written[i] = static_cast<unsigned char>(i * 7 + 1);
    const std::vector<unsigned char> expected(heap);
    const QResource packed(Assets::Path(QStringLiteral("Image1.bmp")));
    ASSERT_TRUE(packed.isValid());
    const struct {
        const char* what;
        const void* data;
        std::size_t size;
    } cases[] = {
        {"heap", heap.data(), heap.size()},
        {"writable data", written, sizeof written},
        {"less than a page of embedded bytes", packed.data() + 1, 100},
        {"nothing", nullptr, 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReleaseResidentPages(c.data, c.size), 0u);
        if (c.data != packed.data() + 1) { // a reach widens only ranges inside a read-only segment
            EXPECT_EQ(ReleaseResidentPages(c.data, c.size, 64 * 1024), 0u);
        }
    }
    EXPECT_EQ(PresentPages(heap.data(), heap.size()), int(WholePages(heap.data(), heap.size()) / PageSize()));
    EXPECT_TRUE(std::equal(heap.begin(), heap.end(), expected.begin()));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), written));
}

TEST(ResidentPages, PictureDrawsTheSameAfterItsBytesWentBack)
{
    for (const QString& name : {Assets::Path(QStringLiteral("Image1.bmp")), StoredPicture()}) {
        SCOPED_TRACE(name.toStdString());
        const QResource resource(name);
        ASSERT_TRUE(resource.isValid());
        const QPixmap picture = ReadPicture(name);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(PresentPages(resource.data(), std::size_t(resource.size())), 0)
            << "the embedded bytes stayed in memory after the picture was read";

        // Qt's own reader, from a copy of the bytes, is the reference.
        QByteArray bytes = resource.uncompressedData();
        bytes.detach();
        QBuffer buffer(&bytes);
        const QImage reference = QImageReader(&buffer, "bmp").read().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(reference.isNull());
        QImage drawn(picture.size(), QImage::Format_RGB32);
        drawn.fill(Qt::magenta);
        QPainter(&drawn).drawPixmap(0, 0, picture);
        EXPECT_EQ(drawn, reference);
        EXPECT_EQ(ReadPicture(name).toImage().convertToFormat(QImage::Format_RGB32), reference) << "read again";
    }
}

// A ready picture (drawn from the program's own bytes) shown by a picture control that is to give
// its pages back: each time the window has been drawn they leave the process, and what is drawn
// again afterwards is the same picture. One that is not to keeps them.
TEST(ResidentPages, ReadyPictureGoesEachTimeTheWindowIsDrawn)
{
    const QImage ready = Assets::ReadyPicture(QStringLiteral("background.bmp"));
    ASSERT_FALSE(ready.isNull());
    const std::size_t pages = WholePages(ready.constBits(), std::size_t(ready.sizeInBytes())) / PageSize();
    for (const bool giveBack : {false, true}) {
        SCOPED_TRACE(giveBack ? "given back" : "kept");
        QWidget window;
        window.resize(ready.size());
        auto* image = new TImage(&window);
        image->setGeometry(window.rect());
        image->SetPicture(QPixmap::fromImage(ready));
        image->SetPagesGivenBackAfterDrawing(giveBack);
        window.show();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 300)
            QApplication::processEvents();
        const int present = PresentPages(ready.constBits(), std::size_t(ready.sizeInBytes()));
        if (giveBack) {
            EXPECT_EQ(present, 0) << "of " << pages << " pages";
        } else {
            EXPECT_EQ(present, int(pages)) << "drawn from its bytes, the picture keeps them";
        }

        // A band drawn again brings its pages back for the drawing, and they go again after it.
        image->update(0, 100, ready.width(), 64);
        clock.restart();
        while (clock.elapsed() < 100)
            QApplication::processEvents();
        if (giveBack) {
            EXPECT_EQ(PresentPages(ready.constBits(), std::size_t(ready.sizeInBytes())), 0) << "after a repaint";
        }

        const QImage drawn = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(drawn, ready.convertToFormat(QImage::Format_RGB32)) << "drawn again, the same";
    }
}

int main(int argc, char** argv)
{
    return RunQtTests<QApplication>(argc, argv);
}
