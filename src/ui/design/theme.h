#pragma once

#include "ui/design/accent_choice.h"
#include "ui/design/surface_theme.h"

#include <QColor>
#include <QMetaType>

// The colours every view draws with, computed from light or dark drawing, the accent and the
// surface palette. A plain value; views read the one of their window through ThemeScope.
struct Theme
{
    QColor bg; // main background; also the glyph colour on filled controls
    QColor side; // second surface, a slight tint of bg
    QColor text; // primary text; also the fill of filled buttons, selected segments, toggles
    QColor muted; // secondary text, captions, idle borders
    QColor line; // hairlines and borders
    QColor accent; // accent colour; also the highlight of standard widgets
    QColor accentSoft; // pale accent used as a background
    QColor sel; // background of a selected row or a pressed unfilled button
    QColor hover; // background of a row under the pointer
    QColor danger; // marks that need attention, such as high priority
    bool isDark = false;

    bool operator==(const Theme &) const = default;

    // All colours are opaque sRGB.
    static Theme make(bool dark, AccentChoice accent, SurfaceTheme surface);
    // What a view outside any themed window sees: light, green accent, mono palette.
    static Theme standard();
};

Q_DECLARE_METATYPE(Theme)
