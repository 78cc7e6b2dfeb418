#pragma once

#include "core/ink/ink_drawing.h"
#include "core/notes/note_page.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QUuid>
#include <functional>
#include <optional>

// The page stack of a handwriting note: the pages JSON kept in Note::pagesData, the layout of the
// stack in note units, the blob ids sync must carry, the move of old inline images into the blob
// store, and the rendering of a PDF document into page images. The pages JSON is an array of objects
// with "w" and "h" (numbers) and "img" and "blob" (strings, written only when present); an empty
// list is stored as no data. Everything but cached() may run on any thread.
namespace NotePages {

// Gap above the first page and between pages, in note units.
inline constexpr double gap = 24;
// Pages rendered from one PDF at most, and their pixel width.
inline constexpr int maxRenderedPages = 60;
inline constexpr int renderWidth = 1200;
// Taller page images are skipped (a page more than ten times as tall as it is wide).
inline constexpr int maxRenderHeight = 12000;
// Pages data longer than this is not read.
inline constexpr qsizetype maxDataBytes = 256 * 1024 * 1024;

// What render() made: the pages in document order and the document's whole page count.
struct RenderResult
{
    QList<NotePage> pages;
    int pageCount = 0;
    bool operator==(const RenderResult &) const = default;
};

// The valid pages of pages data, in stored order; none for empty or malformed data (one bad
// element drops the whole list).
QList<NotePage> parse(const QByteArray &data);
// The pages JSON of a list; empty for no pages.
QByteArray encode(const QList<NotePage> &pages);
// parse() through a per-note cache that notices a change of the data only by its length. Main thread.
QList<NotePage> cached(const QUuid &note, const QByteArray &data);
// The well-formed blob ids (64 lowercase hex digits) the pages name, in page order, duplicates kept.
QStringList blobIDs(const QByteArray &data);
// The data with every inline image that decodes stored as a blob instead; an image whose blob could
// not be written stays inline. None when no page holds an inline image.
std::optional<QByteArray> migrateLegacy(const QByteArray &data);

// Renders the first 60 pages of a PDF document, 1200 pixels wide, into JPEG blobs, calling
// `progress(i + 1, min(pageCount, 60))` after each page i that was made. Pages that cannot be drawn
// (no size, too tall, drawing or encoding failed) are skipped; a page whose blob could not be written
// keeps its image inline. None when the bytes do not open as a PDF document. Runs on the calling
// thread.
std::optional<RenderResult> render(const QByteArray &pdf, const std::function<void(int, int)> &progress = {});
// render() on the thread pool; the future reports each (done, total) as its progress value and range
// and gives the result when finished.
QFuture<std::optional<RenderResult>> renderInBackground(const QByteArray &pdf);

// The y of each page's top in note units: 24 for the first, then 24 below the page above.
QList<double> tops(const QList<NotePage> &pages);
// The y of the last page's bottom edge; 0 without pages.
double bottom(const QList<NotePage> &pages);
// The strokes written below the page stack, in drawing order: those whose drawn extent has its
// vertical middle at least 12 units under the last page (a stroke without points has none). Without
// pages, the whole drawing. The PDF export prints these after the page images.
InkDrawing strokesBelow(const InkDrawing &drawing, const QList<NotePage> &pages);

} // namespace NotePages
