// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The fonts of the main window: its bitmap face, where it is found, and the outline stand-in.
#include "WindowFonts.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace WindowFonts {

namespace {

// The window's own face, a font of bitmaps that the system may keep outside the fonts it lists:
// registered once, where it is found.
QString BitmapFaceFamily()
{
    static const QString family = [] {
        const char* const path = "/usr/share/wine/fonts/ms_sans_serif.ttf";
        if (!QFileInfo::exists(QString::fromLatin1(path)))
            return QString();
        const QStringList families =
            QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(QString::fromLatin1(path)));
        return families.value(0);
    }();
    return family;
}

} // namespace

qreal StartRatio()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return qGuiApp->devicePixelRatio();
    qreal lowest = screens.first()->devicePixelRatio();
    qreal highest = std::max(lowest, qGuiApp->devicePixelRatio());
    for (const QScreen* screen : screens) {
        lowest = std::min(lowest, screen->devicePixelRatio());
        highest = std::max(highest, screen->devicePixelRatio());
    }
    // Above 1x anywhere, the densest screen decides; screens all below 1x are not one to one either.
    return highest > 1.0 ? highest : lowest;
}

QFont OutlineFont(int pixels, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Helvetica"),
                      QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QFont WindowFont(int pixels, bool bold, qreal ratio)
{
    // The bitmap face is only sharp where a window pixel is a screen pixel: at any other
    // device-pixel ratio Qt puts its 1x glyphs at scaled places and the text falls apart.
    const QString family = pixels == 11 && ratio == 1.0 ? BitmapFaceFamily() : QString();
    if (family.isEmpty())
        return OutlineFont(pixels, bold);
    QFont font = OutlineFont(pixels, bold);
    font.setFamilies(QStringList{family} + font.families());
    if (bold)
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    return font;
}

} // namespace WindowFonts
