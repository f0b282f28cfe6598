// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The one table from the toolkit's system colours to Qt palette roles.
#include "GridColors.h"

namespace {

struct TSystemColorEntry {
    QPalette::ColorRole Role;
    QPalette::ColorGroup Group;
};

// Indexed by the low byte of the system colour, in the order of the enumeration.
constexpr TSystemColorEntry SystemColors[] = {
    {QPalette::Button, QPalette::Active},          // clScrollBar
    {QPalette::Window, QPalette::Active},          // clBackground
    {QPalette::Highlight, QPalette::Active},       // clActiveCaption
    {QPalette::Mid, QPalette::Active},             // clInactiveCaption
    {QPalette::Window, QPalette::Active},          // clMenu
    {QPalette::Base, QPalette::Active},            // clWindow
    {QPalette::Shadow, QPalette::Active},          // clWindowFrame
    {QPalette::WindowText, QPalette::Active},      // clMenuText
    {QPalette::Text, QPalette::Active},            // clWindowText
    {QPalette::HighlightedText, QPalette::Active}, // clCaptionText
    {QPalette::Window, QPalette::Active},          // clActiveBorder
    {QPalette::Window, QPalette::Active},          // clInactiveBorder
    {QPalette::Dark, QPalette::Active},            // clAppWorkSpace
    {QPalette::Highlight, QPalette::Active},       // clHighlight
    {QPalette::HighlightedText, QPalette::Active}, // clHighlightText
    {QPalette::Button, QPalette::Active},          // clBtnFace
    {QPalette::Dark, QPalette::Active},            // clBtnShadow
    {QPalette::Text, QPalette::Disabled},          // clGrayText
    {QPalette::ButtonText, QPalette::Active},      // clBtnText
    {QPalette::Text, QPalette::Inactive},          // clInactiveCaptionText
    {QPalette::Light, QPalette::Active},           // clBtnHighlight
    {QPalette::Shadow, QPalette::Active},          // cl3DDkShadow
    {QPalette::Midlight, QPalette::Active},        // cl3DLight
    {QPalette::ToolTipText, QPalette::Active},     // clInfoText
    {QPalette::ToolTipBase, QPalette::Active},     // clInfoBk
};

constexpr std::uint32_t SystemFlag = 0x80000000u;

} // namespace

bool IsSystemColor(TColor Color)
{
    return (static_cast<std::uint32_t>(Color) & SystemFlag) != 0;
}

bool SystemColorRole(TColor Color, QPalette::ColorRole& Role, QPalette::ColorGroup& Group)
{
    if (!IsSystemColor(Color))
        return false;
    const std::uint32_t Index = static_cast<std::uint32_t>(Color) & ~SystemFlag;
    if (Index >= sizeof(SystemColors) / sizeof(SystemColors[0]))
        return false;
    Role = SystemColors[Index].Role;
    Group = SystemColors[Index].Group;
    return true;
}

QColor ColorToQColor(TColor Color, const QPalette& Palette)
{
    if (IsSystemColor(Color)) {
        QPalette::ColorRole Role = QPalette::WindowText;
        QPalette::ColorGroup Group = QPalette::Active;
        SystemColorRole(Color, Role, Group);
        return Palette.color(Group, Role);
    }
    const std::uint32_t Value = static_cast<std::uint32_t>(Color);
    return QColor(static_cast<int>(Value & 0xFF), static_cast<int>((Value >> 8) & 0xFF),
                  static_cast<int>((Value >> 16) & 0xFF));
}
