// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Moon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <thread>

namespace {

// Turns an albedo map and a normal map of the Moon into a picture of its disc at a given
// elongation. LunarMaps::Load has to succeed first, as it decodes both maps into float arrays and
// finds the highland reference brightness. RenderMoon then shades the disc on several threads and
// keeps sunlight, earthshine, albedo and coverage as separate layers in linear light. Develop
// works from those layers alone: it chooses the exposure, adds scattered light, rim and grain, and
// encodes to sRGB at the very end. Light must stay linear until that last step, because averaging,
// blurring and adding are only right there.
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

// As RenderMoon uses it, x points right in the picture, y up and z towards the viewer, with the
// Moon's radius as the unit.
struct Vec3 {
    double x, y, z;
};
Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A zero vector comes back unchanged instead of being divided by zero.
Vec3 Normalised(Vec3 a)
{
    const double l = std::sqrt(Dot(a, a));
    return l > 0 ? a * (1.0 / l) : a;
}

// The Rec. 709 weights, which hold for linear values, not for sRGB-encoded ones.
double Luminance(double r, double g, double b) { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }

// Bilinear lookup of a 3-channel equirectangular map, wrapping in longitude and clamping at the poles.
std::array<double, 3> Sample(const std::vector<float>& map, int w, int h, double lonDeg, double latDeg)
{
    // Texel values belong to texel middles, hence the half. With w = 360, longitude 0 gives u =
    // 179.5, an equal mix of columns 179 and 180.
    const double u = (lonDeg + 180.0) / 360.0 * w - 0.5;
    const double v = (90.0 - latDeg) / 180.0 * h - 0.5;
    const double fu = std::floor(u), fv = std::floor(v);
    const double tu = u - fu, tv = v - fv;
    // The remainder keeps the sign of fu, so a negative column has to be lifted by w. Longitude
    // -180 gives u = -0.5 and fu = -1, which becomes column w - 1, with column 0 as its right
    // neighbour.
    int x0 = int(fu) % w;
    if (x0 < 0)
        x0 += w;
    const int x1 = (x0 + 1) % w;
    // Beyond the outermost row middles both rows clamp to the same one: latitude 90 gives v =
    // -0.5, so y0 and y1 are both 0.
    const int y0 = std::clamp(int(fv), 0, h - 1);
    const int y1 = std::clamp(int(fv) + 1, 0, h - 1);
    std::array<double, 3> out{};
    for (int c = 0; c < 3; ++c) {
        const double a = map[(size_t(y0) * w + x0) * 3 + c], b = map[(size_t(y0) * w + x1) * 3 + c];
        const double d = map[(size_t(y1) * w + x0) * 3 + c], e = map[(size_t(y1) * w + x1) * 3 + c];
        out[c] = (a * (1 - tu) + b * tu) * (1 - tv) + (d * (1 - tu) + e * tu) * tv;
    }
    return out;
}

// Share of Lommel-Seeliger (no limb darkening) against Lambert scattering at phase angle g in
// degrees, after McEwen's lunar-Lambert fit, kept within a range that keeps crescent limbs bright.
double LunarLambertShare(double g)
{
    // At g = 0 the share is 1. At g = 30 it is about 0.61, and at g = 90 the cubic gives about
    // 0.19, which the clamp lifts to 0.35.
    const double l = 1.0 - 0.019 * g + 2.42e-4 * g * g - 1.46e-6 * g * g * g;
    return std::clamp(l, 0.35, 1.0);
}

// Deterministic hash to [0, 1) for the film grain.
double Hash01(uint32_t x, uint32_t y, uint32_t seed)
{
    // The offset on y keeps pixel (0, 0) with seed 0 from entering the mixing as zero, which the
    // shifts and multiplications below would leave at zero.
    uint64_t h = uint64_t(x) * 0x9E3779B97F4A7C15ull ^ (uint64_t(y) + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    h ^= uint64_t(seed) * 0x165667B19E3779F9ull;
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 32;
    // Only the low 32 bits are used, divided by 2^32, so the result stays below 1.
    return double(h & 0xFFFFFFFFull) / 4294967296.0;
}

// Calls body once for each row and returns when all rows are done. Calls for different rows run at
// the same time, so body may write only to data belonging to its own row.
template <typename F>
void ParallelRows(int rows, F&& body)
{
    // hardware_concurrency may return 0 when the count is unknown; the clamp then still gives one
    // thread.
    const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            // Rows are dealt out in turn, so that the costly rows through the middle of the disc
            // are shared among the threads. With 4 threads, thread 1 takes rows 1, 5, 9 and so on.
            for (int y = t; y < rows; y += threads)
                body(y);
        });
    // Joining before the return keeps body and the caller's captured variables alive for as long
    // as a thread uses them.
    for (std::thread& th : pool)
        th.join();
}

} // namespace

double SrgbToLinear(double v)
{
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// The clamp comes first, so overbright light encodes as 1 and negative light as 0.
double LinearToSrgb(double v)
{
    v = std::clamp(v, 0.0, 1.0);
    return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
}

// Both pictures are read before any member changes, so a failed read leaves the maps as they were.
// The error pointer may be null; if neither file can be read, the message names the albedo file.
bool LunarMaps::Load(const QString& albedoFile, const QString& normalFile, QString* error)
{
    QImage a(albedoFile);
    QImage n(normalFile);
    if (a.isNull() || n.isNull()) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(a.isNull() ? albedoFile : normalFile);
        return false;
    }
    // The scan lines below are read as QRgb values, which needs this 32-bit format.
    a = a.convertToFormat(QImage::Format_RGB32);
    n = n.convertToFormat(QImage::Format_RGB32);

    // One table entry for each 8-bit level saves a pow call per channel and texel. The normal map
    // does not go through it, since its channels hold directions, not light.
    std::array<float, 256> toLinear{};
    for (int i = 0; i < 256; ++i)
        toLinear[i] = float(SrgbToLinear(i / 255.0));

    // Halve the albedo map with a box filter in linear light: a 300-pixel disc cannot use more.
    albedoWidth = a.width() / 2;
    // Halving rounds down, so an odd last row or column is dropped and 2 * y + 1 stays inside the
    // picture.
    albedoHeight = a.height() / 2;
    albedo.assign(size_t(albedoWidth) * albedoHeight * 3, 0.0f);
    for (int y = 0; y < albedoHeight; ++y)
        for (int x = 0; x < albedoWidth; ++x)
            for (int c = 0; c < 3; ++c) {
                float sum = 0;
                for (int dy = 0; dy < 2; ++dy) {
                    const QRgb* line = reinterpret_cast<const QRgb*>(a.constScanLine(2 * y + dy));
                    for (int dx = 0; dx < 2; ++dx) {
                        const QRgb p = line[2 * x + dx];
                        sum += toLinear[c == 0 ? qRed(p) : c == 1 ? qGreen(p) : qBlue(p)];
                    }
                }
                albedo[(size_t(y) * albedoWidth + x) * 3 + c] = sum / 4;
            }

    normalWidth = n.width();
    normalHeight = n.height();
    normals.assign(size_t(normalWidth) * normalHeight * 3, 0.0f);
    // Red holds the eastward and green the northward slope, with 0 to 255 standing for -1 to 1.
    // The means need a full pass of their own before any normal can be corrected.
    double meanEast = 0, meanNorth = 0;
    for (int y = 0; y < normalHeight; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(n.constScanLine(y));
        for (int x = 0; x < normalWidth; ++x) {
            meanEast += qRed(line[x]) / 127.5 - 1.0;
            meanNorth += qGreen(line[x]) / 127.5 - 1.0;
        }
    }
    meanEast /= double(normalWidth) * normalHeight;
    meanNorth /= double(normalWidth) * normalHeight;
    for (int y = 0; y < normalHeight; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(n.constScanLine(y));
        for (int x = 0; x < normalWidth; ++x) {
            // The map's encoding carries a small bias; removing the mean keeps a flat plain flat.
            Vec3 v{qRed(line[x]) / 127.5 - 1.0 - meanEast, qGreen(line[x]) / 127.5 - 1.0 - meanNorth,
                   std::max(qBlue(line[x]) / 127.5 - 1.0, 0.05)};
            // The floor of 0.05 on the upward part keeps the vector pointing out of the surface
            // and its length above zero.
            v = Normalised(v);
            float* out = &normals[(size_t(y) * normalWidth + x) * 3];
            out[0] = float(v.x);
            out[1] = float(v.y);
            out[2] = float(v.z);
        }
    }

    // Highland reference: a high percentile of the near side's albedo, weighted by area.
    std::vector<std::pair<float, double>> lum;
    // Every second row and column is enough for a percentile and leaves a quarter of the texels to
    // sort.
    for (int y = 0; y < albedoHeight; y += 2) {
        const double lat = 90.0 - (y + 0.5) * 180.0 / albedoHeight;
        // All rows of the map have the same number of texels, but those near the poles cover less
        // ground. A texel at latitude 60 counts half as much as one at the equator.
        const double weight = std::cos(lat * kDeg);
        // The middle half of the columns spans longitudes -90 to 90, the side facing Earth.
        for (int x = albedoWidth / 4; x < 3 * albedoWidth / 4; x += 2) {
            const float* p = &albedo[(size_t(y) * albedoWidth + x) * 3];
            lum.emplace_back(float(Luminance(p[0], p[1], p[2])), weight);
        }
    }
    std::sort(lum.begin(), lum.end());
    double total = 0;
    for (const auto& l : lum)
        total += l.second;
    double run = 0;
    // Walks up from the darkest sample until 90 percent of the total weight is passed. With
    // weights 1, 1 and 0.5 the limit is 2.25, so the third sample is taken.
    for (const auto& l : lum) {
        run += l.second;
        if (run >= 0.9 * total) {
            // RenderMoon divides by this value, so a black map must not make it zero.
            highlandLuminance = std::max(l.first, 1e-4f);
            break;
        }
    }
    return true;
}

// Needs maps that Load has filled, since Sample indexes them without checking for empty ones. Each
// pixel averages a grid of samples, and each sample is shaded as a point on a unit sphere.
MoonRender RenderMoon(const LunarMaps& maps, const MoonView& view)
{
    MoonRender r;
    r.width = view.width;
    r.height = view.height;
    const size_t n = size_t(view.width) * view.height;
    r.sunlit.assign(n * 3, 0.0f);
    r.earthlit.assign(n * 3, 0.0f);
    r.albedo.assign(n * 3, 0.0f);
    r.cover.assign(n, 0.0f);
    r.lit.assign(n, 0.0f);
    r.radial.assign(n, 0.0f);

    const double alpha = view.elongation * kDeg;
    // Elongation 0 puts the Sun behind the Moon at (0, 0, -1), and 180 puts it behind the viewer
    // at (0, 0, 1). At 90 and waxing it is (1, 0, 0), so the right half is lit.
    const Vec3 sun{(view.waxing ? 1.0 : -1.0) * std::sin(alpha), 0.0, -std::cos(alpha)};
    const double share = LunarLambertShare(180.0 - view.elongation);
    // Earth seen from the Moon is full at new moon and new at full moon.
    const double earthPhase = (1.0 + std::cos(alpha)) / 2.0;
    const double toRelative = 1.0 / maps.highlandLuminance;
    const int ss = std::max(1, view.supersample);
    const double perSample = 1.0 / (ss * ss);

    // Each call writes only the pixels of row py and just reads the maps, so the threads need no
    // lock.
    ParallelRows(view.height, [&](int py) {
        for (int px = 0; px < view.width; ++px) {
            double sun3[3] = {0, 0, 0}, earth3[3] = {0, 0, 0}, alb3[3] = {0, 0, 0};
            int inside = 0, lit = 0;
            double radial = 0;
            for (int sy = 0; sy < ss; ++sy)
                for (int sx = 0; sx < ss; ++sx) {
                    // Samples sit at the middles of their cells: with ss = 2, at 0.25 and 0.75 of
                    // the pixel. The y axis is turned over, because picture rows count downwards.
                    const double x = (px + (sx + 0.5) / ss - view.centreX) / view.radius;
                    const double y = (view.centreY - (py + (sy + 0.5) / ss)) / view.radius;
                    const double r2 = x * x + y * y;
                    if (r2 >= 1.0)
                        continue;
                    ++inside;
                    const double z = std::sqrt(1.0 - r2);
                    radial += std::sqrt(r2);
                    // The disc's centre is latitude 0, longitude 0, and z is positive here, so
                    // longitudes stay between -90 and 90.
                    const double lat = std::asin(y), lon = std::atan2(x, z);
                    const auto a = Sample(maps.albedo, maps.albedoWidth, maps.albedoHeight, lon / kDeg, lat / kDeg);
                    for (int c = 0; c < 3; ++c)
                        alb3[c] += a[c] * toRelative;

                    // These three are at right angles and of unit length, the local frame in which
                    // the normal map is written. At the disc's centre they are the z, x and y
                    // axes.
                    const Vec3 up{x, y, z};
                    const Vec3 east{std::cos(lon), 0.0, -std::sin(lon)};
                    const Vec3 north{-std::sin(lat) * std::sin(lon), std::cos(lat), -std::sin(lat) * std::cos(lon)};
                    const auto t = Sample(maps.normals, maps.normalWidth, maps.normalHeight, lon / kDeg, lat / kDeg);
                    const double mu0Sphere = Dot(up, sun);
                    // Relief shows where the Sun is low; under a high Sun, and where we look at the
                    // surface edge-on near the limb, the Moon looks flat.
                    const double lowSun = std::clamp(1.0 - std::abs(mu0Sphere) / 0.45, 0.12, 1.0);
                    const double edgeOn = std::clamp(z / 0.3, 0.0, 1.0);
                    const double relief = view.relief * lowSun * edgeOn;
                    // Relief scales only the sideways parts, so 0 gives the smooth sphere's normal
                    // and larger values steepen the slopes.
                    const Vec3 normal = Normalised(up * t[2] + (east * t[0] + north * t[1]) * relief);

                    const double mu0 = Dot(normal, sun);
                    // A tilted normal can point away from the viewer; the floor keeps the divisor
                    // below positive.
                    const double mu = std::max(normal.z, 0.03);
                    // Slopes facing the Sun catch light a little beyond the smooth terminator.
                    if (mu0 > 0 && mu0Sphere > -0.04) {
                        // Both laws give 1 when Sun and viewer are straight overhead, so changing
                        // the share does not alter the brightness there.
                        const double f = share * 2.0 * mu0 / (mu0 + mu) + (1.0 - share) * mu0;
                        // A gentle extra darkening towards the limb, as the disc shows in a telescope.
                        const double limb = 0.82 + 0.18 * std::sqrt(z);
                        for (int c = 0; c < 3; ++c)
                            sun3[c] += a[c] * f * limb;
                        ++lit;
                    }
                    // Earthshine is sunlight scattered by Earth's blue atmosphere and clouds.
                    const double e = earthPhase * (0.55 + 0.45 * z);
                    const double tint[3] = {0.9, 0.98, 1.12};
                    // Earthshine is added on the sunlit part too. Unlike sunlight it is scaled to
                    // the highland reference, because Develop applies a fixed level to it, whereas
                    // its gain is measured from the sunlight itself.
                    for (int c = 0; c < 3; ++c)
                        earth3[c] += a[c] * toRelative * e * tint[c];
                }
            const size_t i = size_t(py) * view.width + px;
            // Light is divided by all samples, so pixels on the disc's edge fade with their
            // coverage. Albedo and radial distance are averaged over the samples inside only, and
            // stay 0 where there are none.
            for (int c = 0; c < 3; ++c) {
                r.sunlit[i * 3 + c] = float(sun3[c] * perSample);
                r.earthlit[i * 3 + c] = float(earth3[c] * perSample);
                r.albedo[i * 3 + c] = inside ? float(alb3[c] / inside) : 0.0f;
            }
            r.cover[i] = float(inside * perSample);
            r.lit[i] = float(lit * perSample);
            r.radial[i] = inside ? float(radial / inside) : 0.0f;
        }
    });
    return r;
}

QImage Develop(const MoonRender& render, const Development& dev)
{
    const size_t n = size_t(render.width) * render.height;
    // Expose as a photographer would: the bright highlands in sunlight land near the chosen level.
    std::vector<float> samples;
    // Dividing by the lit share gives the brightness of the surface itself, undimmed by the unlit
    // part of the pixel.
    for (size_t i = 0; i < n; ++i)
        if (render.lit[i] >= 0.5f)
            samples.push_back(float(Luminance(render.sunlit[i * 3], render.sunlit[i * 3 + 1], render.sunlit[i * 3 + 2]) /
                                    render.lit[i]));
    double gain = 0;
    if (!samples.empty()) {
        // The 97th percentile keeps a few very bright craters from setting the exposure. If no
        // pixel is at least half lit, gain stays 0 and sunlight and halo drop out of the picture.
        const size_t k = std::min(samples.size() - 1, size_t(samples.size() * 0.97));
        std::nth_element(samples.begin(), samples.begin() + long(k), samples.end());
        if (samples[k] > 0)
            gain = SrgbToLinear(dev.highlandWhite) / samples[k];
    }
    // A crescent only a pixel or two wide is all partly covered pixels: expose it so that its
    // brightest pixels, not its brightest surface, reach the highland level (at most 2.5 times
    // more), or the thinnest crescents turn grey.
    std::vector<float> pixels;
    for (size_t i = 0; i < n; ++i)
        if (render.lit[i] > 0.0f)
            pixels.push_back(float(Luminance(render.sunlit[i * 3], render.sunlit[i * 3 + 1], render.sunlit[i * 3 + 2])));
    if (!pixels.empty() && gain > 0) {
        const size_t k = std::min(pixels.size() - 1, size_t(pixels.size() * 0.985));
        std::nth_element(pixels.begin(), pixels.begin() + long(k), pixels.end());
        // The old gain is the lower bound, so this step can only brighten. With a gain of 2, a
        // wanted 7 becomes 5 and a wanted 1.5 stays 2.
        if (pixels[k] > 0)
            gain = std::clamp(SrgbToLinear(dev.highlandWhite + 0.06) / pixels[k], gain, 2.5 * gain);
    }
    // A little scattered light around bright parts, as in a small telescope: it lets a thin
    // crescent read without widening it.
    std::vector<float> halo(n * 3, 0.0f);
    if (dev.bloom > 0) {
        // The kernel reaches three standard deviations each way: a bloomRadius of 1.5 gives 5
        // pixels, so 11 weights. bloomRadius has to be above zero whenever bloom is.
        const int radius = int(std::ceil(3 * dev.bloomRadius));
        std::vector<double> kernel(size_t(2 * radius + 1));
        double sum = 0;
        for (int k = -radius; k <= radius; ++k)
            sum += kernel[size_t(k + radius)] = std::exp(-k * k / (2 * dev.bloomRadius * dev.bloomRadius));
        for (double& k : kernel)
            k /= sum;
        // A Gaussian splits into a pass along the rows and one down the columns, which costs far
        // less than a square kernel. The second pass reads the finished result of the first.
        std::vector<float> across(n * 3, 0.0f);
        const int w = render.width, h = render.height;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c) {
                    double v = 0;
                    for (int k = -radius; k <= radius; ++k) {
                        const int xx = x + k;
                        // Pixels beyond the border count as black, and the remaining weights are
                        // not scaled up.
                        if (xx >= 0 && xx < w)
                            v += kernel[size_t(k + radius)] * render.sunlit[(size_t(y) * w + xx) * 3 + c];
                    }
                    across[(size_t(y) * w + x) * 3 + c] = float(v);
                }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c) {
                    double v = 0;
                    for (int k = -radius; k <= radius; ++k) {
                        const int yy = y + k;
                        if (yy >= 0 && yy < h)
                            v += kernel[size_t(k + radius)] * across[(size_t(yy) * w + x) * 3 + c];
                    }
                    halo[(size_t(y) * w + x) * 3 + c] = float(v * dev.bloom);
                }
    }
    const double earth = SrgbToLinear(dev.earthshine);
    const double rim = SrgbToLinear(dev.rim);

    QImage img(render.width, render.height, QImage::Format_RGB32);
    img.fill(Qt::black);
    for (int y = 0; y < render.height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < render.width; ++x) {
            const size_t i = size_t(y) * render.width + x;
            if (render.cover[i] <= 0) {
                // Outside the disc only the scattered light shows, faded out to pure black.
                const double v = gain * Luminance(halo[i * 3], halo[i * 3 + 1], halo[i * 3 + 2]);
                // Cutting off the fraction makes the faintest glow vanish: a v of 0.0003 encodes
                // to 0.99 of a level and stays black.
                const int g = int(LinearToSrgb(v) * 255.0);
                if (g >= 1)
                    line[x] = qRgb(g, g, g);
                continue;
            }
            // The rim light starts at 0.955 of the radius and grows with the square: at 0.9775
            // edge is 0.5, which gives a quarter of the full strength.
            const double edge = std::clamp((render.radial[i] - 0.955) / 0.045, 0.0, 1.0);
            const double rimLight = rim * edge * edge * render.cover[i];
            // One value serves all three channels, so the grain is grey, at most dev.grain levels
            // either way. It weakens where less than half the pixel is covered, so the outline
            // stays clean.
            const double grain = (Hash01(uint32_t(x), uint32_t(y), dev.grainSeed) - 0.5) * 2.0 * dev.grain *
                                 std::min(1.0, double(render.cover[i]) * 2.0);
            int out[3];
            for (int c = 0; c < 3; ++c) {
                double v = gain * (render.sunlit[i * 3 + c] + halo[i * 3 + c]) + earth * render.earthlit[i * 3 + c] + rimLight;
                // A soft shoulder instead of a hard clip for the brightest rays and craters.
                const double knee = 0.62;
                // The curve leaves the knee at the same slope and approaches 1 without passing it:
                // a v of 1 comes out at about 0.86.
                if (v > knee)
                    v = knee + (1.0 - knee) * (1.0 - std::exp(-(v - knee) / (1.0 - knee)));
                // Grain is added after encoding, in 8-bit levels, and may push the sum out of
                // range, hence the clamp.
                out[c] = std::clamp(int(std::lround(LinearToSrgb(v) * 255.0 + grain)), 0, 255);
            }
            line[x] = qRgb(out[0], out[1], out[2]);
        }
    }
    return img;
}
