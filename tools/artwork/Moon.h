// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the Moon's near side as seen from Earth: an orthographic view, north up, east (Mare
// Crisium) on the right, lit by the Sun at a given elongation. Shading is done in linear light
// from the albedo map, with the surface normals of the normal map giving relief near the terminator.
#pragma once

#include <QImage>
#include <QString>
#include <vector>

struct LunarMaps {
    // Linear-light RGB albedo, equirectangular, 180 W at the left edge, north at the top.
    int albedoWidth = 0, albedoHeight = 0;
    std::vector<float> albedo;
    // Unit surface normals in the local frame (east, north, up), same projection.
    int normalWidth = 0, normalHeight = 0;
    std::vector<float> normals;
    // Albedo luminance of the bright near-side highlands, the reference for exposure and earthshine.
    float highlandLuminance = 1.0f;

    bool Load(const QString& albedoFile, const QString& normalFile, QString* error);
};

// What a render sees: the Sun's place and the disc's place in the frame.
struct MoonView {
    int width = 300, height = 300;
    double centreX = 150, centreY = 150, radius = 142;
    double elongation = 90;   // degrees from the Sun seen from Earth: 0 new, 180 full
    bool waxing = true;       // lit limb on the right when waxing
    int supersample = 5;      // samples per pixel along each axis
    double relief = 3.0;      // how strongly the normal map tilts the surface
};

// Linear-light render, one entry per pixel.
struct MoonRender {
    int width = 0, height = 0;
    std::vector<float> sunlit;     // RGB, sunlight reflected to the observer
    std::vector<float> earthlit;   // RGB, earthshine (relative to highland albedo)
    std::vector<float> albedo;     // RGB albedo relative to the highlands, averaged over the disc part
    std::vector<float> cover;      // fraction of the pixel inside the disc
    std::vector<float> lit;        // fraction of the pixel in sunlight
    std::vector<float> radial;     // mean distance from the centre in radii, over the disc part
};

MoonRender RenderMoon(const LunarMaps& maps, const MoonView& view);

// Exposure and development of a render into a photograph on black.
struct Development {
    double highlandWhite = 0.80;   // display level the bright highlands are exposed to
    double earthshine = 0.045;     // display level of earthlit highlands next to new moon
    double rim = 0.0;              // display level of a faint rim on the dark disc (new moon)
    unsigned grainSeed = 1;        // seed of the faint film grain
    double grain = 0.6;            // grain amplitude in 8-bit levels
    double bloom = 0.05;           // share of scattered light around bright parts
    double bloomRadius = 2.0;      // its spread in pixels
};

QImage Develop(const MoonRender& render, const Development& dev);

// sRGB transfer functions.
double SrgbToLinear(double v);
double LinearToSrgb(double v);
