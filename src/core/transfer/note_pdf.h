#pragma once

#include "core/ink/ink_drawing.h"
#include "core/notes/note_font_settings.h"
#include "core/notes/note_page.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QString>
#include <optional>

// A note as an A4 PDF, and a drawing as a PNG on white. The PDF holds, in this order, the note's
// text flowed over as many pages as it needs (at most 500), one page per background page with the
// ink over it, and the ink below the page stack cut into page-sized slices (at most 200 pages).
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
std::optional<QByteArray> pngData(const InkDrawing &drawing);

} // namespace NotePDF
