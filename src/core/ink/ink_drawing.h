#pragma once

#include "core/ink/ink_stroke.h"

#include <QByteArray>
#include <QList>
#include <optional>

// A note's handwriting: its strokes in drawing order, and the bytes kept in Note::drawingData.
//
// The bytes are our own little-endian layout: "BWINK", a version byte (1), the stroke count (u32),
// then per stroke its ink (u8), colour (four u16: red, green, blue, alpha), transform (six f64:
// m11 m12 m21 m22 dx dy), creation date (i64 ms), point count (u32), a field mask (u8) and the
// points. Each point stores x and y (f32). The mask's bits 0 to 6 mark timeOffset, width, height,
// opacity, force, azimuth and altitude as the same at every point, stored once (f32) before the
// points; bit 7 marks height as equal to width at every point, stored never. The other fields
// follow x and y in each point, in that order. The same drawing always gives the same bytes: sync
// compares their digests.
struct InkDrawing
{
    static constexpr quint8 version = 1;
    // Larger data is not read.
    static constexpr qsizetype maxDataBytes = 256 * 1024 * 1024;

    QList<InkStroke> strokes;

    bool operator==(const InkDrawing &) const = default;

    QByteArray encode() const;
    // What a note stores: absent for a drawing without strokes, else the encoded bytes.
    std::optional<QByteArray> data() const;
    // The drawing the bytes hold; none for bytes this program cannot read (another format or
    // version, truncated, trailing bytes, an unknown ink, too large). Points with a field that is
    // not finite are skipped, and strokes left without points or with a transform that is not
    // finite are dropped.
    static std::optional<InkDrawing> decode(const QByteArray &data);

    // The union of the strokes' render bounds; empty without strokes.
    QRectF bounds() const;
};
