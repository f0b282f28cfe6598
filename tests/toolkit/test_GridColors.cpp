// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The colour table: fixed colours by their bytes, system colours by palette role.
#include "GridColors.h"

#include <gtest/gtest.h>
#include <iterator>

namespace {

// Resolves each listed colour against a palette made for the test and compares the result with the
// expected QColor. Fixed colours carry their own bytes, while a set top bit marks a system colour,
// which is looked up in the palette by role and group. The palette is therefore filled before the
// table of cases, which reads its expected system colours from it.
TEST(GridColorTable, FixedColoursAndPaletteRoles)
{
    QPalette Pal;
    const QPalette::ColorRole Roles[] = {QPalette::Base,      QPalette::Text,       QPalette::Button,
                                         QPalette::ButtonText, QPalette::Highlight, QPalette::HighlightedText,
                                         QPalette::Window,     QPalette::WindowText, QPalette::Dark,
                                         QPalette::Light};
    // Gives each role its own colour, from (10, 20, 30) for Base to (19, 29, 39) for Light, so a
    // mixed-up role cannot pass unnoticed.
    for (int I = 0; I < static_cast<int>(std::size(Roles)); ++I)
        Pal.setColor(QPalette::Active, Roles[I], QColor(10 + I, 20 + I, 30 + I));
    // Differs from the active Text colour, so clGrayText passes only if the disabled group is
    // used.
    Pal.setColor(QPalette::Disabled, QPalette::Text, QColor(1, 2, 3));

    const struct {
        TColor Color;
        QColor Expected;
    } Cases[] = {
        {clBlack, QColor(0, 0, 0)},          {clMaroon, QColor(128, 0, 0)},       {clGreen, QColor(0, 128, 0)},
        {clNavy, QColor(0, 0, 128)},         {clGray, QColor(128, 128, 128)},     {clSilver, QColor(192, 192, 192)},
        {clRed, QColor(255, 0, 0)},          {clLime, QColor(0, 255, 0)},         {clBlue, QColor(0, 0, 255)},
        {clAqua, QColor(0, 255, 255)},       {clWhite, QColor(255, 255, 255)},    {TColor(0x563412), QColor(0x12, 0x34, 0x56)},
        {clWindow, Pal.color(QPalette::Base)},           {clWindowText, Pal.color(QPalette::Text)},
        {clBtnFace, Pal.color(QPalette::Button)},        {clBtnText, Pal.color(QPalette::ButtonText)},
        {clHighlight, Pal.color(QPalette::Highlight)},   {clHighlightText, Pal.color(QPalette::HighlightedText)},
        {clBtnShadow, Pal.color(QPalette::Dark)},        {clBtnHighlight, Pal.color(QPalette::Light)},
        {clGrayText, QColor(1, 2, 3)},                   {TColor(0x800000FFu), Pal.color(QPalette::WindowText)},
    };
    // The value 0x563412 shows the byte order: red is the lowest byte, 0x12. 0x800000FF has the
    // system bit but no role of its own, so it falls back to WindowText.
    for (const auto& C : Cases) {
        EXPECT_EQ(ColorToQColor(C.Color, Pal), C.Expected) << std::hex << static_cast<unsigned>(C.Color);
        EXPECT_EQ(IsSystemColor(C.Color), (static_cast<unsigned>(C.Color) & 0x80000000u) != 0);
    }
    QPalette::ColorRole Role;
    QPalette::ColorGroup Group;
    // Role and Group start without a value and may be read only after a true result.
    EXPECT_FALSE(SystemColorRole(clLime, Role, Group));
    EXPECT_FALSE(SystemColorRole(TColor(0x800000FFu), Role, Group));
    ASSERT_TRUE(SystemColorRole(clGrayText, Role, Group));
    EXPECT_EQ(Role, QPalette::Text);
    EXPECT_EQ(Group, QPalette::Disabled);
}

} // namespace
