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

// The bitmap face is only sharp where a window pixel is a screen pixel: at any other device-pixel
// ratio Qt puts its 1x glyphs at scaled places and the text falls apart. A window may move to any
// screen, so every screen must be at 1x.
bool EveryScreenAtOneToOne()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return qGuiApp->devicePixelRatio() == 1.0;
    return std::all_of(screens.begin(), screens.end(), [](const QScreen* s) { return s->devicePixelRatio() == 1.0; });
}

} // namespace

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

QFont WindowFont(int pixels, bool bold)
{
    const QString family = pixels == 11 && EveryScreenAtOneToOne() ? BitmapFaceFamily() : QString();
    if (family.isEmpty())
        return OutlineFont(pixels, bold);
    QFont font = OutlineFont(pixels, bold);
    font.setFamilies(QStringList{family} + font.families());
    if (bold)
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    return font;
}

} // namespace WindowFonts
