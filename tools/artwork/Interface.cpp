// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Interface.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Interface {
namespace {

QString gFamily = QStringLiteral("Liberation Sans");

const QRect kButtonPanel(676, 11, 122, 94);
const QRect kSunText(698, 316, 92, 104);
const QRect kMoonText(696, 140, 100, 175);

// splitmix64: a small generator with a fixed, documented sequence, for the star field.
struct Random {
    uint64_t state;
    uint64_t Next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Uniform() { return double(Next() >> 11) / 9007199254740992.0; }
};

double Smooth(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

int Clamp255(double v) { return std::clamp(int(std::lround(v)), 0, 255); }

// Signed distance from a rounded rectangle (negative inside).
double RoundedRectDistance(double x, double y, QRectF r, double radius)
{
    const double cx = r.center().x(), cy = r.center().y();
    const double hx = r.width() / 2 - radius, hy = r.height() / 2 - radius;
    const double qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
    const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - radius;
}

// The Sun block's glow: opaque over the text, falling off softly to the sides and below, and
// sharply upwards, where the white Moon distance ends a few pixels above the Sun block. Distances
// above the plateau count several times over, so the falloff narrows upwards without a seam.
double GlowAt(double x, double y)
{
    const QRectF plateau(693.5, 314.5, 110, 112);
    auto distance = [&](double upwards) {
        const double yy = y < plateau.top() ? plateau.top() - (plateau.top() - y) * upwards : y;
        return std::max(RoundedRectDistance(x, yy, plateau, 22), 0.0);
    };
    // A firm edge, and a wide faint halo so that it glows rather than sits on the sky.
    const double d = distance(5.0), h = distance(12.0);
    const double edge = std::exp(-d * d / (2 * 9.0 * 9.0));
    const double halo = 0.16 * std::exp(-h * h / (2 * 26.0 * 26.0));
    return std::max(edge, halo);
}

} // namespace

const Button kButtons[4] = {
    {"hide", QRect(683, 19, 50, 20), "Hide"},
    {"exit", QRect(741, 19, 50, 20), "Exit"},
    {"save", QRect(683, 48, 108, 20), "Save"},
    {"change", QRect(683, 77, 108, 20), "Change start of week"},
};

bool LoadUiFont(QString* used)
{
    const char* candidates[] = {"/usr/share/wine/fonts/ms_sans_serif.ttf", "/usr/share/fonts/truetype/wine/ms_sans_serif.ttf"};
    for (const char* path : candidates) {
        if (!QFileInfo::exists(path))
            continue;
        const int id = QFontDatabase::addApplicationFont(path);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty()) {
            gFamily = families.first();
            *used = QStringLiteral("%1 (%2)").arg(gFamily, path);
            return true;
        }
    }
    const char* fallback = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
    if (QFileInfo::exists(fallback)) {
        const int id = QFontDatabase::addApplicationFont(fallback);
        QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf");
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty())
            gFamily = families.first();
    }
    *used = gFamily + " (fallback)";
    return false;
}

QFont UiFont(bool bold)
{
    QFont f(gFamily);
    f.setPixelSize(11);
    f.setBold(bold);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

QFont OutlineUiFont(bool bold, int scale)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("sans-serif")});
    f.setPixelSize(11 * scale);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

namespace {

void FaceColours(Face face, QColor* top, QColor* bottom)
{
    switch (face) {
    case Face::Normal:
        *top = QColor(255, 176, 72);
        *bottom = QColor(232, 124, 20);
        break;
    case Face::Highlighted:
        *top = QColor(255, 222, 150);
        *bottom = QColor(255, 178, 84);
        break;
    case Face::Pressed:
        *top = QColor(168, 86, 12);
        *bottom = QColor(196, 112, 34);
        break;
    }
}

// A face at `scale` device pixels per window pixel: the same gradient, borders `scale` pixels
// wide, the text in the smoothed outline face.
QImage ScaledButtonFace(QSize size, const QString& text, Face face, int scale)
{
    const int w = size.width() * scale, h = size.height() * scale;
    QImage img(w, h, QImage::Format_RGB32);
    QColor top, bottom;
    FaceColours(face, &top, &bottom);
    for (int y = 0; y < h; ++y) {
        // The gradient runs over the same window rows as at 1x, sampled at each device row's middle.
        const double row = (y + 0.5) / scale - 0.5;
        const double t = std::clamp(row / (size.height() - 1), 0.0, 1.0);
        const QColor c(Clamp255(top.red() + (bottom.red() - top.red()) * t),
                       Clamp255(top.green() + (bottom.green() - top.green()) * t),
                       Clamp255(top.blue() + (bottom.blue() - top.blue()) * t));
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, c.rgb());
    }
    QPainter p(&img);
    const QColor outline(40, 20, 0);
    const QColor light = face == Face::Highlighted ? QColor(255, 246, 220) : QColor(255, 222, 170);
    const QColor shade = face == Face::Highlighted ? QColor(200, 120, 40) : QColor(150, 72, 8);
    const int s = scale;
    // Window pixel rows and columns 0 and w-1 are the outline, 1 and w-2 the light and shade.
    auto band = [&](int x, int y, int bw, int bh, const QColor& c) { p.fillRect(x * s, y * s, bw * s, bh * s, c); };
    const int W = size.width(), H = size.height();
    band(0, 0, W, 1, outline);
    band(0, H - 1, W, 1, outline);
    band(0, 0, 1, H, outline);
    band(W - 1, 0, 1, H, outline);
    const QColor lit = face == Face::Pressed ? QColor(96, 44, 0) : light;
    const QColor dark = face == Face::Pressed ? QColor(206, 130, 56) : shade;
    band(1, 1, W - 2, 1, lit);
    band(1, 1, 1, H - 2, lit);
    band(1, H - 2, W - 2, 1, dark);
    band(W - 2, 1, 1, H - 2, dark);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(OutlineUiFont(false, scale));
    p.setPen(face == Face::Pressed ? QColor(20, 8, 0) : Qt::black);
    QRect textRect(0, 0, w, h - s);
    if (face == Face::Pressed)
        textRect.translate(s, s);
    p.drawText(textRect, Qt::AlignCenter, text);
    return img;
}

} // namespace

QImage ButtonFace(QSize size, const QString& text, Face face, int scale)
{
    if (scale != 1)
        return ScaledButtonFace(size, text, face, scale);
    QImage img(size, QImage::Format_RGB32);
    const int w = size.width(), h = size.height();
    QColor top, bottom;
    switch (face) {
    case Face::Normal:
        top = QColor(255, 176, 72);
        bottom = QColor(232, 124, 20);
        break;
    case Face::Highlighted:
        top = QColor(255, 222, 150);
        bottom = QColor(255, 178, 84);
        break;
    case Face::Pressed:
        top = QColor(168, 86, 12);
        bottom = QColor(196, 112, 34);
        break;
    }
    for (int y = 0; y < h; ++y) {
        const double t = h > 1 ? double(y) / (h - 1) : 0.0;
        const QColor c(Clamp255(top.red() + (bottom.red() - top.red()) * t),
                       Clamp255(top.green() + (bottom.green() - top.green()) * t),
                       Clamp255(top.blue() + (bottom.blue() - top.blue()) * t));
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, c.rgb());
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor outline(40, 20, 0);
    const QColor light = face == Face::Highlighted ? QColor(255, 246, 220) : QColor(255, 222, 170);
    const QColor shade = face == Face::Highlighted ? QColor(200, 120, 40) : QColor(150, 72, 8);
    p.setPen(outline);
    p.drawRect(0, 0, w - 1, h - 1);
    // Raised faces light at the top left; the pressed face is sunk, its shadow at the top left.
    p.setPen(face == Face::Pressed ? QColor(96, 44, 0) : light);
    p.drawLine(1, 1, w - 2, 1);
    p.drawLine(1, 1, 1, h - 2);
    p.setPen(face == Face::Pressed ? QColor(206, 130, 56) : shade);
    p.drawLine(1, h - 2, w - 2, h - 2);
    p.drawLine(w - 2, 1, w - 2, h - 2);
    p.setFont(UiFont(false));
    p.setPen(face == Face::Pressed ? QColor(20, 8, 0) : Qt::black);
    QRect textRect(0, 0, w, h - 1);
    if (face == Face::Pressed)
        textRect.translate(1, 1);
    p.drawText(textRect, Qt::AlignCenter, text);
    return img;
}

QImage Background(int scale)
{
    // The picture is computed per device pixel at the window coordinates of its middle; at scale 1
    // these are the pixel's own coordinates.
    const int W = 800 * scale, H = 480 * scale;
    const double s = scale;
    auto windowX = [&](int x) { return (x + 0.5) / s - 0.5; };
    std::vector<double> rgb(size_t(W) * H * 3);
    // Night sky: deep blue at the top, a little lighter and warmer near the horizon.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const double t = windowX(y) / (480 - 1);
            const double haze = 0.5 + 0.5 * std::cos((windowX(x) - 360.0) / 800.0 * 3.14159);
            double* px = &rgb[(size_t(y) * W + x) * 3];
            px[0] = 3 + 12 * t * t + 3 * haze * t;
            px[1] = 5 + 12 * t * t + 2 * haze * t;
            px[2] = 18 + 20 * t + 4 * haze;
        }

    auto dimFor = [&](double x, double y) {
        // Stars are kept faint where texts lie on the sky.
        if (kMoonText.contains(int(x), int(y)) || (y > 300 && x < 310) || (y > 440 && x > 300) ||
            (y < 100 && x > 300 && x < 680))
            return 0.3;
        return 1.0;
    };
    Random rng{20261220};
    for (int star = 0; star < 520; ++star) {
        const double x = rng.Uniform() * 800, y = rng.Uniform() * 480;
        const double u = rng.Uniform();
        const double magnitude = std::pow(u, 5.0);   // many faint stars, few bright ones
        const double warmth = rng.Uniform();
        const double sigma = 0.42 + 0.55 * magnitude;
        const double peak = (40 + 215 * magnitude) * dimFor(x, y);
        const double cr = 0.85 + 0.15 * warmth, cg = 0.88 + 0.06 * warmth, cb = 1.0 - 0.2 * warmth;
        const int reach = 3 * scale;
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                const int px = int(x * s) + dx, py = int(y * s) + dy;
                if (px < 0 || py < 0 || px >= W || py >= H)
                    continue;
                const double ddx = (px + 0.5) / s - x, ddy = (py + 0.5) / s - y;
                const double v = peak * std::exp(-(ddx * ddx + ddy * ddy) / (2 * sigma * sigma));
                double* p = &rgb[(size_t(py) * W + px) * 3];
                p[0] += v * cr;
                p[1] += v * cg;
                p[2] += v * cb;
            }
    }

    // The darker panel behind the picture buttons, its edge softened over one device pixel.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const double d = RoundedRectDistance((x + 0.5) / s, (y + 0.5) / s, QRectF(kButtonPanel), 6);
            const double inside = 1.0 - Smooth(-0.5 / s, 0.5 / s, d);
            if (inside <= 0)
                continue;
            double* p = &rgb[(size_t(y) * W + x) * 3];
            const double border = std::exp(-std::pow(d + 0.8, 2) / 0.5);
            const double panel[3] = {2 + 44 * border, 3 + 50 * border, 8 + 78 * border};
            for (int c = 0; c < 3; ++c)
                p[c] = p[c] * (1 - inside) + panel[c] * inside;
        }

    // The yellow glow behind the Sun block: warm white at its heart, deep yellow at the rim.
    const double cx = 745, cy = 368;
    for (int y = 250 * scale; y < H; ++y)
        for (int x = 600 * scale; x < W; ++x) {
            const double gx = (x + 0.5) / s, gy = (y + 0.5) / s;
            const double g = GlowAt(gx, gy);
            if (g < 1e-4)
                continue;
            const double r = std::hypot((gx - cx) / 60.0, (gy - cy) / 62.0);
            const double heart = std::exp(-r * r * 1.6);
            const double glow[3] = {255, 206 + 36 * heart, 70 + 110 * heart};
            double* p = &rgb[(size_t(y) * W + x) * 3];
            for (int c = 0; c < 3; ++c)
                p[c] = p[c] * (1 - g) + glow[c] * g;
        }

    QImage img(W, H, QImage::Format_RGB32);
    Random dither{7};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const double* p = &rgb[(size_t(y) * W + x) * 3];
            const double n = dither.Uniform() - 0.5;   // hides banding in the gradients
            img.setPixel(x, y, qRgb(Clamp255(p[0] + n), Clamp255(p[1] + n), Clamp255(p[2] + n)));
        }

    // Button faces in their pressed look: pressing a picture button removes its face and shows this.
    QPainter painter(&img);
    for (const Button& b : kButtons)
        painter.drawImage(b.place.topLeft() * scale, ButtonFace(b.place.size(), b.text, Face::Pressed, scale));
    return img;
}

namespace {

// The ink of everything drawn on a clear canvas.
QRect InkOf(const QImage& flat)
{
    QRect ink;
    for (int y = 0; y < flat.height(); ++y)
        for (int x = 0; x < flat.width(); ++x)
            if (qAlpha(flat.pixel(x, y)) > 0)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The caption at `scale`: the smoothed outline face, bold where the word fits, else regular.
QImage ScaledVerticalCaption(const QImage& background, QRect place, const QString& word, int scale)
{
    const QRect devicePlace(place.topLeft() * scale, place.size() * scale);
    QImage flat(120 * scale, 30 * scale, QImage::Format_ARGB32);
    QRect ink;
    for (bool bold : {true, false}) {
        flat.fill(Qt::transparent);
        QPainter p(&flat);
        p.setFont(OutlineUiFont(bold, scale));
        p.setPen(Qt::white);
        p.drawText(flat.rect(), Qt::AlignCenter, word);
        p.end();
        ink = InkOf(flat);
        if (ink.width() <= devicePlace.height() && ink.height() <= devicePlace.width())
            break;
    }
    const QImage upright = flat.copy(ink).transformed(QTransform().rotate(-90));
    QImage out = background.copy(devicePlace).convertToFormat(QImage::Format_RGB32);
    QPainter p(&out);
    p.drawImage((out.width() - upright.width()) / 2, (out.height() - upright.height()) / 2, upright);
    return out;
}

} // namespace

QImage VerticalCaption(const QImage& background, QRect place, const QString& word, int scale)
{
    if (scale != 1)
        return ScaledVerticalCaption(background, place, word, scale);
    // Draw the word lying down on a clear canvas, find its ink, turn it upright.
    QImage flat(120, 30, QImage::Format_ARGB32);
    flat.fill(Qt::transparent);
    {
        QPainter p(&flat);
        p.setFont(UiFont(true));
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, 120, 30), Qt::AlignCenter, word);
    }
    QRect ink;
    for (int y = 0; y < flat.height(); ++y)
        for (int x = 0; x < flat.width(); ++x)
            if (qAlpha(flat.pixel(x, y)) > 0)
                ink |= QRect(x, y, 1, 1);
    if (ink.width() > place.height() || ink.height() > place.width()) {
        // Too wide in bold: fall back to the regular face.
        flat.fill(Qt::transparent);
        QPainter p(&flat);
        p.setFont(UiFont(false));
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, 120, 30), Qt::AlignCenter, word);
        p.end();
        ink = QRect();
        for (int y = 0; y < flat.height(); ++y)
            for (int x = 0; x < flat.width(); ++x)
                if (qAlpha(flat.pixel(x, y)) > 0)
                    ink |= QRect(x, y, 1, 1);
    }
    const QImage upright = flat.copy(ink).transformed(QTransform().rotate(-90));
    QImage out = background.copy(place).convertToFormat(QImage::Format_RGB32);
    QPainter p(&out);
    p.drawImage((out.width() - upright.width()) / 2, (out.height() - upright.height()) / 2, upright);
    return out;
}

QImage Marker(int scale)
{
    if (scale != 1) {
        // The same two waves as smooth strokes of one window pixel.
        QImage img(10 * scale, 7 * scale, QImage::Format_RGB32);
        img.fill(Qt::black);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.setPen(QPen(Qt::white, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (double top : {0.5, 4.5}) {
            QPainterPath wave;
            wave.moveTo(0.5, top + 1.5);
            wave.cubicTo(1.2, top - 0.4, 3.2, top - 0.4, 4.5, top + 2.0);
            wave.cubicTo(5.8, top - 0.4, 7.8, top - 0.4, 9.5, top + 2.0);
            p.drawPath(wave);
        }
        return img;
    }
    // Two small waves, drawn pixel by pixel so they stay crisp at their size.
    const char* rows[7] = {
        ".##...##..",
        "#..#.#..#.",
        "....#....#",
        "..........",
        ".##...##..",
        "#..#.#..#.",
        "....#....#",
    };
    QImage img(10, 7, QImage::Format_RGB32);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 10; ++x)
            img.setPixel(x, y, rows[y][x] == '#' ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return img;
}

QImage Dot(int scale)
{
    if (scale != 1) {
        // A yellow disc with a black rim and a white heart, smoothed, on a clear ground.
        const int n = 5 * scale;
        QImage img(n, n, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF all(0, 0, n, n);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(all);
        p.setBrush(QColor(255, 255, 0));
        p.drawEllipse(all.adjusted(scale, scale, -scale, -scale));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(2 * scale, 2 * scale, scale, scale));
        return img;
    }
    const char* rows[5] = {".KKK.", "KYYYK", "KYWYK", "KYYYK", ".KKK."};
    QImage img(5, 5, QImage::Format_ARGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const char c = rows[y][x];
            img.setPixel(x, y, c == '.' ? qRgba(0, 0, 0, 0) : c == 'K' ? qRgb(0, 0, 0) : c == 'Y' ? qRgb(255, 255, 0) : qRgb(255, 255, 255));
        }
    return img;
}

QImage Line(QSize size, int scale)
{
    QImage img(size * scale, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

} // namespace Interface
