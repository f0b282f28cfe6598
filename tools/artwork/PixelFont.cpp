// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PixelFont.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace PixelFont {
namespace {

// Stamps short labels into an image from glyphs spelled as rows of '0' and '1' characters. Draw
// measures the text with TextWidth, sets its strokes in a mask with an empty margin one cell wide,
// then paints ink and halo from that mask, itself at scale 1 and through DrawScaled otherwise.
// Measuring and drawing both skip characters that Find does not know and advance by the same step,
// which keeps every stroke inside the mask.
struct Glyph {
    QChar ch;
    const char* rows[kHeight];
};

// The rows of one glyph must be equally long, because the width is taken from the first row and
// applied to the rest. Widths may differ between glyphs.
const Glyph kGlyphs[] = {
    {'0', {"111", "101", "101", "101", "111"}},
    {'1', {"01", "11", "01", "01", "01"}},
    {'2', {"111", "001", "111", "100", "111"}},
    {'3', {"111", "001", "011", "001", "111"}},
    {'4', {"101", "101", "111", "001", "001"}},
    {'5', {"111", "100", "111", "001", "111"}},
    {'6', {"111", "100", "111", "101", "111"}},
    {'7', {"111", "001", "001", "010", "010"}},
    {'8', {"111", "101", "111", "101", "111"}},
    {'9', {"111", "101", "111", "001", "111"}},
    {'N', {"1001", "1101", "1011", "1001", "1001"}},
    {'S', {"011", "100", "010", "001", "110"}},
    {'E', {"111", "100", "110", "100", "111"}},
    {'W', {"10001", "10001", "10101", "10101", "01010"}},
    {'-', {"000", "000", "111", "000", "000"}},
    {'+', {"000", "010", "111", "010", "000"}},
    {' ', {"0", "0", "0", "0", "0"}},
};

const Glyph* Find(QChar c)
{
    for (const Glyph& g : kGlyphs)
        if (g.ch == c)
            return &g;
    return nullptr;
}

QRgb Blend(QRgb under, QColor over, double opacity)
{
    // int() truncates, so the added 0.5 rounds to the nearest level; this holds for opacities from
    // 0 to 1.
    auto mix = [&](int a, int b) { return int(a * (1.0 - opacity) + b * opacity + 0.5); };
    return qRgb(mix(qRed(under), over.red()), mix(qGreen(under), over.green()), mix(qBlue(under), over.blue()));
}

} // namespace

int TextWidth(const QString& text)
{
    int w = 0;
    for (QChar c : text)
        if (const Glyph* g = Find(c))
            w += int(strlen(g->rows[0])) + 1;
    // The last glyph has no gap after it: "30N" sums to 4 + 4 + 5 = 13 and measures 12. The
    // maximum keeps a text without known glyphs at 0 instead of -1.
    return std::max(0, w - 1);
}

namespace {

void DrawScaled(QImage& image, int x, int y, const std::vector<char>& on, int w, QColor ink, double haloOpacity, int s)
{
    auto lit = [&](int dx, int dy) {
        // (dx, dy) in image pixels from the text's corner; font pixel (-1, -1) is the halo's corner.
        const int gx = dx >= 0 ? dx / s : -1, gy = dy >= 0 ? dy / s : -1;
        if (dx < 0 || dy < 0 || gx >= w || gy >= kHeight)
            return false;
        return on[size_t(gy + 1) * (w + 2) + (gx + 1)] != 0;
    };
    for (int dy = -1; dy <= kHeight * s; ++dy)
        for (int dx = -1; dx <= w * s; ++dx) {
            // The text's corner is in font pixels but the offset is in image pixels: x = 10 at
            // scale 4 with dx = -1 gives column 39.
            const int px = x * s + dx, py = y * s + dy;
            if (px < 0 || py < 0 || px >= image.width() || py >= image.height())
                continue;
            if (lit(dx, dy)) {
                image.setPixel(px, py, ink.rgb());
                continue;
            }
            bool near = false;
            for (int ny = -1; ny <= 1 && !near; ++ny)
                for (int nx = -1; nx <= 1 && !near; ++nx)
                    near = lit(dx + nx, dy + ny);
            // Each pixel is visited once, so the halo darkens it once however many strokes touch
            // it.
            if (near)
                image.setPixel(px, py, Blend(image.pixel(px, py), Qt::black, haloOpacity));
        }
}

} // namespace

void Draw(QImage& image, int x, int y, const QString& text, QColor ink, double haloOpacity, int scale)
{
    const int w = TextWidth(text);
    // The margin lets the halo pass address cells from -1 to w and from -1 to kHeight; cell (-1,
    // -1) is index 0.
    std::vector<char> on(size_t(w + 2) * (kHeight + 2), 0);
    auto at = [&](int gx, int gy) -> char& { return on[size_t(gy + 1) * (w + 2) + (gx + 1)]; };
    int cx = 0;
    for (QChar c : text) {
        const Glyph* g = Find(c);
        if (!g)
            continue;
        const int gw = int(strlen(g->rows[0]));
        for (int r = 0; r < kHeight; ++r)
            for (int k = 0; k < gw; ++k)
                if (g->rows[r][k] == '1')
                    at(cx + k, r) = 1;
        cx += gw + 1;
    }
    if (scale != 1) {
        DrawScaled(image, x, y, on, w, ink, haloOpacity, scale);
        return;
    }
    for (int gy = -1; gy <= kHeight; ++gy)
        for (int gx = -1; gx <= w; ++gx) {
            const int px = x + gx, py = y + gy;
            if (px < 0 || py < 0 || px >= image.width() || py >= image.height())
                continue;
            if (at(gx, gy)) {
                image.setPixel(px, py, ink.rgb());
                continue;
            }
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int nx = gx + dx, ny = gy + dy;
                    // Cells in the margin have neighbours beyond the mask, which must be ruled out
                    // before at() indexes the vector.
                    if (nx >= -1 && ny >= -1 && nx <= w && ny <= kHeight && at(nx, ny))
                        near = true;
                }
            if (near)
                image.setPixel(px, py, Blend(image.pixel(px, py), Qt::black, haloOpacity));
        }
}

} // namespace PixelFont
