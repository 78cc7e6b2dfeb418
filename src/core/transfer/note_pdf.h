#pragma once

#include "core/ink/ink_drawing.h"
#include "core/notes/note_font_settings.h"
#include "core/notes/note_page.h"
#include "core/transfer/png_writer.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QString>
#include <optional>

// A note as an A4 PDF, and a drawing as a PNG on white. The PDF holds, in this order, the note's
// text flowed over as many pages as it needs (at most 500), one page per background page with the
// ink over it, and the ink below the page stack cut into page-sized slices (at most 200 pages),
// counted from the stack's bottom edge (from the note's origin when there are no pages).
// Geometry is in points: 595 × 842 pages with a margin of 48, so the content box is 499 × 746. Ink
// is drawn as images at twice its size. Main thread or any other, one render at a time per thread.
namespace NotePDF {

inline constexpr double pageWidth = 595;
inline constexpr double pageHeight = 842;
inline constexpr double margin = 48;
inline constexpr double contentWidth = pageWidth - 2 * margin;
inline constexpr double contentHeight = pageHeight - 2 * margin;
inline constexpr int maxTextPages = 500;
inline constexpr int maxInkPages = 200;
inline constexpr double inkScale = 2;

// The area of note coordinates a drawing is printed over: from the note's origin (or the ink left of
// or above it) to 16 beyond the farthest ink, at least 360 × 100.
QRectF canvas(const InkDrawing &drawing);

// The PDF; text pages only when `markdown` is given (an empty title prints no title line). Always
// at least one page. Empty when no PDF could be made.
QByteArray render(const QString &title, const QDateTime &date, const std::optional<QString> &markdown,
    const std::optional<InkDrawing> &drawing, const QList<NotePage> &pages, const NoteFontSettings &fonts);

// The drawing's canvas at twice its size, on opaque white, as PNG; none when it cannot be made.
// It is drawn and deflated a strip of rows at a time (see pngStrip), so that only a strip's pixels
// are held at once.
std::optional<QByteArray> pngData(const InkDrawing &drawing);

// About this many rows of pngData's image go into one strip.
inline constexpr int pngStripRows = 192;
// Where pngData's image is cut into strips: the top row of each, then the image's height. Strips
// are about pngStripRows high, cut at a row no stroke reaches where there is one near, so that
// each stroke is drawn once. Empty when no image can be made.
QList<int> pngStripTops(const InkDrawing &drawing);
// The strip of pngData's image from row `top` to `bottom`, where `bottom` is the image's height
// for the last one: strips made on any threads and joined in order (PngWriter::join) give
// pngData's bytes. An empty strip when it cannot be drawn.
PngWriter::Strip pngStrip(const InkDrawing &drawing, int top, int bottom, int height);

} // namespace NotePDF
