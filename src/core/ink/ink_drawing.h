#pragma once

#include "core/ink/ink_stroke.h"

#include <QByteArray>
#include <QList>
#include <optional>

// A note's handwriting: its strokes in drawing order, and the serialisation kept in
// Note::drawingData. The data is compact JSON with sorted keys: {"strokes": [...], "v": 1}, each
// stroke {"color": "#rrggbb" or "#aarrggbb", "points": [[x, y, pressure], ...], "tool": raw value,
// "width": number}.
struct InkDrawing
{
    // The version this program writes and the only one it reads.
    static constexpr int version = 1;
    // Larger data, or more strokes or points, is not read.
    static constexpr qsizetype maxDataBytes = 64 * 1024 * 1024;
    static constexpr qsizetype maxStrokes = 100'000;
    static constexpr qsizetype maxPointsPerStroke = 100'000;

    QList<InkStroke> strokes;

    bool operator==(const InkDrawing &) const = default;

    QByteArray encode() const;
    // The drawing the data holds; none for data that is not a drawing of this version, is too
    // large, or has any malformed stroke (unknown tool, bad colour, width not positive, a point that
    // is not three finite numbers). Never writes anything.
    static std::optional<InkDrawing> decode(const QByteArray &data);
};
