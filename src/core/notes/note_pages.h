#pragma once

#include "core/notes/note_page.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QUuid>
#include <optional>

// The page stack of a handwriting note: the pages JSON kept in Note::pagesData, the layout of the
// stack in note units, the blob ids sync must carry and the move of old inline images into the blob
// store (PdfPages makes pages from a PDF document). The pages JSON is an array of objects with "w"
// and "h" (numbers) and "img" and "blob" (strings, written only when present); an empty list is
// stored as no data. Everything but cached() may run on any thread.
namespace NotePages {

// Gap above the first page and between pages, in note units.
inline constexpr double gap = 24;
// The width of the pages this program makes, in note units.
inline constexpr double pageWidth = 600;
// Pages data longer than this is not read.
inline constexpr qsizetype maxDataBytes = 256 * 1024 * 1024;

// The valid pages of pages data, in stored order; none for empty or malformed data (one bad
// element drops the whole list).
QList<NotePage> parse(const QByteArray &data);
// The pages JSON of a list; empty for no pages.
QByteArray encode(const QList<NotePage> &pages);
// parse() through a per-note cache, parsing again whenever the note's data changed. Main thread.
QList<NotePage> cached(const QUuid &note, const QByteArray &data);
// The well-formed blob ids (64 lowercase hex digits) the pages name, in page order, duplicates kept.
QStringList blobIDs(const QByteArray &data);
// The data with every inline image that decodes stored as a blob instead; an image whose blob could
// not be written stays inline. None when no page holds an inline image.
std::optional<QByteArray> migrateLegacy(const QByteArray &data);
// Gives the page the JPEG as a blob, or keeps it inline when the blob could not be written, so that
// a full disk does not lose the page.
void storeImage(NotePage &page, const QByteArray &jpeg);

// The page's image bytes: its blob when it names one (a key that is not valid or a blob that cannot
// be read gives none, and the inline image is then not looked at), else its inline base64 image when
// that decodes strictly; empty otherwise.
QByteArray imageBytes(const NotePage &page);
// The page's image, decoded at `size` when that is valid (a scan shown small is decoded small); null
// when imageBytes() gives nothing, the bytes do not decode, or the decoded picture would need more
// than maxImageMegabytes.
QImage image(const NotePage &page, const QSize &size = {});
inline constexpr int maxImageMegabytes = 256;

// The y of each page's top in note units: 24 for the first, then 24 below the page above.
QList<double> tops(const QList<NotePage> &pages);
// The y of the last page's bottom edge; 0 without pages.
double bottom(const QList<NotePage> &pages);

} // namespace NotePages
