#pragma once

#include "core/ink/ink_drawing.h"
#include "core/notes/note_page.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <functional>
#include <optional>

// PDF documents and the page stack of a handwriting note: a PDF imported as page images, and the
// ink written below the pages, which the PDF export prints after them. May run on any thread.
namespace PdfPages {

// Pages rendered from one PDF at most, and their pixel width.
inline constexpr int maxRenderedPages = 60;
inline constexpr int renderWidth = 1200;
// Taller page images are skipped (a page more than ten times as tall as it is wide).
inline constexpr int maxRenderHeight = 12000;

// What render() made: the pages in document order and the document's whole page count.
struct RenderResult
{
    QList<NotePage> pages;
    int pageCount = 0;
    // The document opens only with a password: nothing is rendered.
    bool needsPassword = false;
    bool operator==(const RenderResult &) const = default;
};

// Renders the first 60 pages of a PDF document, 1200 pixels wide, with their annotations
// (highlights, notes, stamps, ink; not form fields, which Qt PDF does not draw) into JPEG blobs,
// calling `progress(i + 1, min(pageCount, 60))` after each page i that was made. Pages that cannot
// be drawn (no size, too tall, drawing or encoding failed) are skipped; a page whose blob could not
// be written keeps its image inline. A document locked by a password gives a result that says so; none when
// the bytes do not open as a PDF document. Runs on the calling thread.
std::optional<RenderResult> render(const QByteArray &pdf, const std::function<void(int, int)> &progress = {});
// render() on the thread pool; the future reports each (done, total) as its progress value and range
// and gives the result when finished.
QFuture<std::optional<RenderResult>> renderInBackground(const QByteArray &pdf);

// The strokes written below the page stack, in drawing order: those whose render bounds have their
// vertical middle at least 12 units under the last page (a stroke without points has none). Without
// pages, the whole drawing.
InkDrawing strokesBelow(const InkDrawing &drawing, const QList<NotePage> &pages);

} // namespace PdfPages
