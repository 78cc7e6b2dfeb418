#pragma once

#include <QFont>
#include <QString>

class Defaults;

// The font families a note can be set in, in the order of the picker; stored as the raw value.
enum class NoteFontChoice { system = 0, myeongjo = 1, pen = 2, mono = 3 };

// The user's font, text size and line spacing for note text, as stored. Every view that draws note
// text (the editor, the table grid, the preview, the PDF export) turns it into the same font and line
// height. A plain value, usable on any thread.
struct NoteFontSettings
{
    NoteFontChoice choice = NoteFontChoice::system;
    int sizeIndex = 1; // as stored; meant to lie in 0..4
    int spacingIndex = 1; // as stored; meant to lie in 0..2

    // Indexes compare as stored, so 5 and 4 differ although they draw alike.
    bool operator==(const NoteFontSettings &) const = default;

    // The settings as stored now; absent or unreadable values give system, 15 points, 1.8.
    static NoteFontSettings current(const Defaults &defaults);
    // Whether the setting `key` is one of those `current` reads.
    static bool isKey(const QString &key);

    // Point size of body text: 13, 15, 17, 19 or 21 by the clamped index, times 1.25 for the pen face.
    double size() const;
    // Line height as a multiple of the point size: 1.5, 1.8 or 2.1 by the clamped index.
    double spacing() const;
    // The face of the choice at `pointSize` (set in logical pixels, rounded); semibold when `bold`,
    // except the two Nanum faces, which are used as they are (bold Myeongjo is its Bold face, bold pen
    // text the regular pen face). A missing Nanum face falls back to the system face.
    QFont platformFont(double pointSize, bool bold) const;
};
