// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// nightglow-artwork: renders every picture and icon of the program from public-domain source data.
//
//   nightglow-artwork <source folder> <output folder> [contact sheet folder]
//
// The source folder holds the lunar albedo and normal maps and the land and lake polygons; the
// output folder receives the pictures (24-bit BMP), icons (ICO), the install icons (PNG) and the
// credit line. The contact sheet (all assets on one PNG) goes to the third folder, or the current
// one. The same inputs always give the same bytes.
#include "ContactSheet.h"
#include "ImageFiles.h"
#include "Interface.h"
#include "Moon.h"
#include "Preview.h"
#include "MoonIcon.h"
#include "Stages.h"
#include "WorldMap.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <cstdio>
#include <map>

namespace {

// The stage the program icon shows: a waxing moon a little short of its first quarter, whose
// crescent reads at every size.
constexpr double kProgramIconElongation = 70.0;

// Short enough for its label at the window's bottom right; the maps are public domain.
const char kCredit[] = "Moon: USGS, Clementine";

// What a 16-colour icon image really holds, for looking at it.
QImage AsSixteenColours(const ImageFiles::IconImage& icon)
{
    QImage q = icon.image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < q.height(); ++y)
        for (int x = 0; x < q.width(); ++x) {
            const QRgb p = q.pixel(x, y);
            q.setPixel(x, y, qAlpha(p) < 128 ? qRgba(0, 0, 0, 0) : icon.palette[ImageFiles::NearestIndex(icon.palette, p)]);
        }
    return q;
}

int Fail(const QString& message)
{
    std::fprintf(stderr, "nightglow-artwork: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3 || args.size() > 4)
        return Fail("usage: nightglow-artwork <source folder> <output folder> [contact sheet folder]");
    const QDir source(args[1]);
    const QDir out(args[2]);
    const QDir sheetDir(args.size() == 4 ? args[3] : QDir::currentPath());
    QDir().mkpath(out.absolutePath());

    QElapsedTimer clock;
    clock.start();
    QString fontUsed;
    if (!Interface::LoadUiFont(&fontUsed))
        std::fprintf(stderr, "nightglow-artwork: classic UI font not found, using %s\n", qPrintable(fontUsed));

    ContactSheet sheet;
    bool ok = true;
    auto write = [&](const QString& name, const QByteArray& bytes) {
        if (!ImageFiles::WriteFile(out.filePath(name), bytes)) {
            std::fprintf(stderr, "nightglow-artwork: cannot write %s\n", qPrintable(out.filePath(name)));
            ok = false;
        }
    };
    auto bmp = [&](const QString& name, const QImage& image) {
        write(name, ImageFiles::EncodeBmp24(image));
        sheet.Add(name, {image});
    };
    auto ico = [&](const QString& name, const std::vector<ImageFiles::IconImage>& images) {
        write(name, ImageFiles::EncodeIco(images));
        std::vector<QImage> shown;
        for (const auto& i : images)
            shown.push_back(i.sixteenColours ? AsSixteenColours(i) : i.image);
        sheet.Add(name, shown);
    };

    // The Moon pictures.
    LunarMaps maps;
    QString error;
    if (!maps.Load(source.filePath("moon_4k.jpg"), source.filePath("moon_normals.png"), &error))
        return Fail(error);
    const qint64 loaded = clock.elapsed();
    for (const Stage& s : kStages) {
        MoonView view;
        view.centreY = 150 + DiscShiftY(s.image);
        view.elongation = s.elongation;
        view.waxing = s.waxing;
        Development dev;
        dev.grainSeed = unsigned(s.image);
        if (s.elongation <= 0.0)
            dev.rim = 0.10;
        bmp(QStringLiteral("Image%1.bmp").arg(s.image), Develop(RenderMoon(maps, view), dev));
    }
    const qint64 pictures = clock.elapsed();

    // Tray icons: a 16-colour 16 x 16 image first, then sharper images for dense screens.
    std::map<int, QImage> tray16, tray24;
    for (const Stage& s : kStages) {
        std::vector<ImageFiles::IconImage> images;
        images.push_back({RenderMoonIcon(maps, 16, s.elongation, s.waxing), true, GreyPalette()});
        for (int size : {22, 24, 32, 48})
            images.push_back({RenderMoonIcon(maps, size, s.elongation, s.waxing), false, {}});
        ico(QStringLiteral("TrayIcon%1.ico").arg(s.image), images);
        tray16[s.image] = AsSixteenColours(images[0]);
        tray24[s.image] = images[2].image;
    }
    // The notification area's view: one lunation in slot order, on a dark and a light panel.
    const int slotPictures[31] = {24, 25, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12, 13, 13, 14, 14, 15, 16,
                           17, 18, 19, 27, 20, 21, 22, 23, 26, 28};
    for (const auto& [images, size] : {std::pair{&tray16, 16}, std::pair{&tray24, 24}}) {
        QImage strip(31 * (size + 4) + 4, 2 * (size + 8), QImage::Format_RGB32);
        strip.fill(QColor(40, 42, 48));
        QPainter p(&strip);
        p.fillRect(0, size + 8, strip.width(), size + 8, QColor(226, 226, 222));
        for (int k = 0; k < 31; ++k) {
            p.drawImage(4 + k * (size + 4), 4, images->at(slotPictures[k]));
            p.drawImage(4 + k * (size + 4), size + 12, images->at(slotPictures[k]));
        }
        p.end();
        sheet.Add(QStringLiteral("tray %1 px, slots 1-31").arg(size), {strip});
    }

    // Program icon, and the install icons from the same moon.
    {
        std::vector<ImageFiles::IconImage> images;
        for (int size : {32, 16, 22, 24, 48, 64})
            images.push_back({RenderMoonIcon(maps, size, kProgramIconElongation, true), false, {}});
        ico("nightglow.ico", images);
        std::vector<QImage> installed;
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QImage icon = RenderMoonIcon(maps, size, kProgramIconElongation, true);
            const QString name = QStringLiteral("hicolor/%1x%1/apps/nightglow.png").arg(size);
            QDir().mkpath(QFileInfo(out.filePath(name)).absolutePath());
            if (!icon.save(out.filePath(name), "PNG")) {
                std::fprintf(stderr, "nightglow-artwork: cannot write %s\n", qPrintable(name));
                ok = false;
            }
            installed.push_back(icon);
        }
        sheet.Add("hicolor/nightglow.png", installed);
    }

    // Principal phases beside their dates.
    const struct {
        const char* name;
        double elongation;
        bool waxing;
    } principal[] = {{"newimg.ico", 0, true}, {"firstimg.ico", 90, true}, {"fullimg.ico", 180, true}, {"lastimg.ico", 90, false}};
    for (const auto& p : principal)
        ico(p.name, {{RenderMoonIcon(maps, 30, p.elongation, p.waxing), false, {}}});
    const qint64 icons = clock.elapsed();

    // Map.
    QImage land;
    if (!WorldMap::LandCover(source.filePath("land-50m.geojson"), source.filePath("lakes-50m.geojson"), &land, &error))
        return Fail(error);
    bmp("map.bmp", WorldMap::Render(land));

    // Window furniture.
    const QImage background = Interface::Background();
    bmp("background.bmp", background);
    for (const Interface::Button& b : Interface::kButtons) {
        bmp(QStringLiteral("%1.bmp").arg(b.file), Interface::ButtonFace(b.place.size(), b.text, Interface::Face::Normal));
        bmp(QStringLiteral("%1_hl.bmp").arg(b.file), Interface::ButtonFace(b.place.size(), b.text, Interface::Face::Highlighted));
    }
    bmp("latitude.bmp", Interface::VerticalCaption(background, QRect(166, 311, 9, 45), "Latitude"));
    bmp("longitude.bmp", Interface::VerticalCaption(background, QRect(166, 359, 11, 56), "Longitude"));
    bmp("marker.bmp", Interface::Marker());
    bmp("hline.bmp", Interface::Line(QSize(360, 1)));
    bmp("vline.bmp", Interface::Line(QSize(1, 180)));
    {
        const QImage dot = Interface::Dot();
        ImageFiles::IconImage image{dot, true, {qRgb(0, 0, 0), qRgb(255, 255, 0), qRgb(255, 255, 255)}};
        for (int i = 3; i < 16; ++i)
            image.palette.push_back(qRgb(0, 0, 0));
        ico("prick.ico", {image});
    }
    write("credit.txt", QByteArray(kCredit));
    const qint64 oneToOne = clock.elapsed();

    // The same pictures at twice the width and height, named "<name>@2x", for screens of twice
    // the density (and any other above 1x, which scales them down). The icons the notification
    // area and the window frame use hold several sizes already.
    {
        constexpr int k2x = 2;
        auto bmp2x = [&](const QString& name, const QImage& image) {
            write(name, ImageFiles::EncodeBmp24(image));
        };
        for (const Stage& s : kStages) {
            MoonView view;
            view.width = view.height = 300 * k2x;
            view.centreX = 150 * k2x;
            view.centreY = (150 + DiscShiftY(s.image)) * k2x;
            view.radius = MoonView().radius * k2x;
            view.elongation = s.elongation;
            view.waxing = s.waxing;
            view.supersample = 4;
            Development dev;
            dev.grainSeed = unsigned(s.image);
            dev.bloomRadius *= k2x;
            if (s.elongation <= 0.0)
                dev.rim = 0.10;
            bmp2x(QStringLiteral("Image%1@2x.bmp").arg(s.image), Develop(RenderMoon(maps, view), dev));
        }
        for (const auto& p : principal)
            write(QString::fromLatin1(p.name).replace(".ico", "@2x.ico"),
                  ImageFiles::EncodeIco({{RenderMoonIcon(maps, 30 * k2x, p.elongation, p.waxing), false, {}}}));
        QImage land2x;
        if (!WorldMap::LandCover(source.filePath("land-50m.geojson"), source.filePath("lakes-50m.geojson"), &land2x,
                                 &error, k2x))
            return Fail(error);
        bmp2x("map@2x.bmp", WorldMap::Render(land2x, k2x));
        const QImage background2x = Interface::Background(k2x);
        bmp2x("background@2x.bmp", background2x);
        for (const Interface::Button& b : Interface::kButtons) {
            bmp2x(QStringLiteral("%1@2x.bmp").arg(b.file),
                  Interface::ButtonFace(b.place.size(), b.text, Interface::Face::Normal, k2x));
            bmp2x(QStringLiteral("%1_hl@2x.bmp").arg(b.file),
                  Interface::ButtonFace(b.place.size(), b.text, Interface::Face::Highlighted, k2x));
        }
        bmp2x("latitude@2x.bmp", Interface::VerticalCaption(background2x, QRect(166, 311, 9, 45), "Latitude", k2x));
        bmp2x("longitude@2x.bmp", Interface::VerticalCaption(background2x, QRect(166, 359, 11, 56), "Longitude", k2x));
        bmp2x("marker@2x.bmp", Interface::Marker(k2x));
        bmp2x("hline@2x.bmp", Interface::Line(QSize(360, 1), k2x));
        bmp2x("vline@2x.bmp", Interface::Line(QSize(1, 180), k2x));
        write("prick@2x.ico", ImageFiles::EncodeIco({{Interface::Dot(k2x), false, {}}}));
    }
    // The credit's label starts 122 pixels from the window's right edge.
    const int creditWidth = QFontMetrics(Interface::UiFont(false)).horizontalAdvance(QString::fromUtf8(kCredit));
    if (creditWidth > 122)
        std::fprintf(stderr, "nightglow-artwork: the credit line is %d pixels wide, more than its label has\n", creditWidth);
    const qint64 done = clock.elapsed();

    {
        PreviewParts parts;
        parts.background = background;
        parts.credit = QString::fromUtf8(kCredit);
        parts.moon = QImage(out.filePath("Image6.bmp"));
        parts.map = QImage(out.filePath("map.bmp"));
        parts.latitude = QImage(out.filePath("latitude.bmp"));
        parts.longitude = QImage(out.filePath("longitude.bmp"));
        parts.marker = QImage(out.filePath("marker.bmp"));
        parts.dot = QImage(out.filePath("prick.ico"));
        parts.newIcon = QImage(out.filePath("newimg.ico"));
        parts.firstIcon = QImage(out.filePath("firstimg.ico"));
        parts.fullIcon = QImage(out.filePath("fullimg.ico"));
        parts.lastIcon = QImage(out.filePath("lastimg.ico"));
        for (const Interface::Button& b : Interface::kButtons)
            parts.faces[b.file] = QImage(out.filePath(QStringLiteral("%1.bmp").arg(b.file)));
        const QImage preview = WindowPreview(parts);
        sheet.Add("window preview (assets read back from their files)", {preview});
        preview.save(sheetDir.filePath("artwork-window-preview.png"), "PNG");
    }

    const QString sheetFile = sheetDir.filePath("artwork-contact-sheet.png");
    QDir().mkpath(sheetDir.absolutePath());
    if (!sheet.Render(background).save(sheetFile, "PNG"))
        return Fail("cannot write " + sheetFile);

    std::printf("font: %s; credit line %d pixels wide\n", qPrintable(fontUsed), creditWidth);
    std::printf("maps loaded %lld ms, pictures %lld ms, icons %lld ms, rest %lld ms, 2x set %lld ms, total %lld ms\n",
                loaded, pictures - loaded, icons - pictures, oneToOne - icons, done - oneToOne, clock.elapsed());
    std::printf("contact sheet: %s\n", qPrintable(sheetFile));
    return ok ? 0 : 1;
}
