// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "MoonIcon.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;

double Luminance(const float* p) { return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]; }
} // namespace

double IconElongation(double elongation, int size)
{
    const double diameter = size - 1.0;
    const double minimumWidth = 1.2;
    const double floor = std::acos(1.0 - 2.0 * minimumWidth / diameter) * 180.0 / kPi;
    // The same for the dark sliver of a nearly full moon.
    if (elongation <= 0.0 || elongation >= 180.0 || elongation == 90.0)
        return elongation;
    if (elongation > 90.0)
        return 180.0 - IconElongation(180.0 - elongation, size);
    return floor + elongation * (90.0 - floor) / 90.0;
}

QVector<QRgb> GreyPalette()
{
    QVector<QRgb> palette;
    for (int i = 0; i < 16; ++i)
        palette.push_back(qRgb(i * 17, i * 17, (i * 17 * 94 + 50) / 100));   // the icons' touch of warmth
    return palette;
}

QImage RenderMoonIcon(const LunarMaps& maps, int size, double elongation, bool waxing)
{
    const bool tiny = size <= 32;
    MoonView view;
    view.width = view.height = size;
    view.centreX = view.centreY = size / 2.0;
    // Small discs stay clear of the border so that no lone pixel sticks out at the four extremes.
    view.radius = size / 2.0 - (size <= 32 ? 0.75 : 0.5);
    view.elongation = IconElongation(elongation, size);
    view.waxing = waxing;
    view.supersample = size <= 64 ? 8 : size <= 128 ? 4 : 3;
    view.relief = size >= 128 ? 2.0 : size >= 48 ? 1.0 : 0.0;
    const MoonRender r = RenderMoon(maps, view);

    // Lit parts: flat albedo for tiny icons (shading would hide a crescent), real shading mixed in
    // as the icon grows.
    const double shadeShare = tiny ? 0.0 : size <= 64 ? 0.45 : 0.8;
    const double boost = tiny ? 2.6 : size <= 64 ? 1.5 : 1.0;
    const double darkLevel = tiny ? 0.22 : size <= 64 ? 0.15 : 0.10;
    const double rimLevel = elongation <= 0.0 ? 0.16 : 0.06;

    // Exposure of the shaded part, as in the photographs.
    std::vector<double> levels;
    for (size_t i = 0; i < r.cover.size(); ++i)
        if (r.lit[i] >= 0.5f)
            levels.push_back(Luminance(&r.sunlit[i * 3]) / r.lit[i]);
    double gain = 0;
    if (!levels.empty()) {
        const size_t k = std::min(levels.size() - 1, size_t(levels.size() * 0.97));
        std::nth_element(levels.begin(), levels.begin() + long(k), levels.end());
        if (levels[k] > 0)
            gain = SrgbToLinear(0.92) / levels[k];
    }

    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const size_t i = size_t(y) * size + x;
            const double cover = r.cover[i];
            if (cover <= 0.0)
                continue;
            const double rel = Luminance(&r.albedo[i * 3]);
            const double edge = std::clamp((r.radial[i] - 0.78) / 0.22, 0.0, 1.0);
            const double dark = darkLevel * (0.8 + 0.2 * std::min(rel, 1.3)) + rimLevel * edge * edge;
            const double flat = LinearToSrgb(std::min(1.0, 0.78 * (0.35 + 0.65 * rel)));
            double shaded = flat;
            if (r.lit[i] > 0)
                shaded = LinearToSrgb(gain * Luminance(&r.sunlit[i * 3]) / r.lit[i]);
            const double bright = std::max(flat * (1.0 - shadeShare) + shaded * shadeShare, 0.45);
            // The smaller part, lit crescent or dark sliver, is widened: its partly covered pixels count fully.
            const double f = std::clamp(double(r.lit[i]) / cover, 0.0, 1.0);
            const double t = elongation < 90.0   ? std::min(1.0, boost * f)
                             : elongation > 90.0 ? 1.0 - std::min(1.0, boost * (1.0 - f))
                                                 : f;
            const double v = dark * (1.0 - t) + bright * t;
            // Sharpen the disc's edge a little at small sizes.
            const double a = tiny ? std::clamp((cover - 0.5) * 1.35 + 0.5, 0.0, 1.0) : cover;
            const int g = std::clamp(int(std::lround(v * 255.0)), 0, 255);
            // A touch of warmth, as the Moon looks low in a city sky.
            const int red = std::clamp(int(std::lround(g * 1.0)), 0, 255);
            const int blue = std::clamp(int(std::lround(g * 0.94)), 0, 255);
            img.setPixel(x, y, qRgba(red, g, blue, std::clamp(int(std::lround(a * 255.0)), 0, 255)));
        }
    return img;
}
