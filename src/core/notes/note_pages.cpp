/*
 * Reads and writes the pages JSON, moves page images in and out of the blob store and computes the
 * stack's layout. decode() accepts or rejects a list as a whole, and parse() then drops single
 * pages that are not valid. The cache, the blob ids and the migration all go through parse(), so
 * they agree on which pages exist. storeImage() decides whether a page holds a blob id or inline
 * text, and imageBytes() reads either form back for image().
 */
#include "core/notes/note_pages.h"

#include "core/store/blob_store.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace NotePages {
namespace {

// A string field: missing or null reads as absent, any other type fails the whole list.
bool readText(const QJsonObject &object, const QString &key, std::optional<QString> &out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

std::optional<QList<NotePage>> decode(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<NotePage> pages;
    for (const QJsonValue &element : document.array()) {
        if (!element.isObject())
            return std::nullopt;
        const QJsonObject object = element.toObject();
        const QJsonValue w = object.value(u"w"_s);
        const QJsonValue h = object.value(u"h"_s);
        if (!w.isDouble() || !h.isDouble())
            return std::nullopt;
        NotePage page{w.toDouble(), h.toDouble(), {}, {}};
        if (!readText(object, u"img"_s, page.img) || !readText(object, u"blob"_s, page.blob))
            return std::nullopt;
        pages.append(page);
    }
    return pages;
}

} // namespace

QList<NotePage> parse(const QByteArray &data)
{
    if (data.isEmpty() || data.size() > maxDataBytes)
        return {};
    QList<NotePage> pages = decode(data).value_or(QList<NotePage>());
    // decode() has already refused lists with a wrongly typed element; what goes here are
    // well-typed pages with, say, a zero height or no image, and their neighbours stay.
    pages.removeIf([](const NotePage &page) { return !page.isValid(); });
    return pages;
}

QByteArray encode(const QList<NotePage> &pages)
{
    // Without this an empty list would be written as "[]", which is not empty data;
    // migrateLegacy() also tests for the empty result.
    if (pages.isEmpty())
        return {};
    QJsonArray array;
    for (const NotePage &page : pages) {
        QJsonObject object{{u"w"_s, page.w}, {u"h"_s, page.h}};
        if (page.img)
            object.insert(u"img"_s, *page.img);
        if (page.blob)
            object.insert(u"blob"_s, *page.blob);
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QList<NotePage> cached(const QUuid &note, const QByteArray &data)
{
    struct Entry
    {
        QByteArray data; // shares the note's own bytes: no copy is kept
        QList<NotePage> pages;
    };
    // One entry per note shown since launch; a note's entry is replaced when its data changes, even
    // to other bytes of the same length.
    static QHash<QUuid, Entry> cache;
    // Returns before the lookup, so empty data neither reads nor replaces the note's entry.
    if (data.isEmpty())
        return {};
    const auto it = cache.constFind(note);
    // Compares the bytes themselves, not just the note id, so an edited note misses and is parsed
    // again.
    if (it != cache.cend() && it->data == data)
        return it->pages;
    QList<NotePage> pages = parse(data);
    // A list that came out empty is kept too, so malformed data is not parsed again at each call.
    cache.insert(note, {data, pages});
    return pages;
}

QStringList blobIDs(const QByteArray &data)
{
    QStringList ids;
    for (const NotePage &page : parse(data)) {
        if (page.blob && BlobStore::isValidID(*page.blob))
            ids.append(*page.blob);
    }
    return ids;
}

std::optional<QByteArray> migrateLegacy(const QByteArray &data)
{
    // Malformed or oversized data reads as no pages here and so ends in none, leaving the caller's
    // data as it was.
    QList<NotePage> pages = parse(data);
    const auto inline_ = [](const NotePage &page) { return page.img && !page.img->isEmpty(); };
    if (std::none_of(pages.cbegin(), pages.cend(), inline_))
        return std::nullopt;
    for (NotePage &page : pages) {
        if (!inline_(page))
            continue;
        // Strict decoding: the lenient default skips invalid characters and would store damaged
        // bytes as the image. A page that fails here keeps its inline text.
        const auto decoded
            = QByteArray::fromBase64Encoding(page.img->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            continue;
        storeImage(page, *decoded);
    }
    const QByteArray encoded = encode(pages);
    if (encoded.isEmpty())
        return std::nullopt;
    return encoded;
}

QByteArray imageBytes(const NotePage &page)
{
    if (page.blob && !page.blob->isEmpty())
        return BlobStore::read(*page.blob);
    if (page.img && !page.img->isEmpty()) {
        const auto decoded
            = QByteArray::fromBase64Encoding(page.img->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            return *decoded;
    }
    return {};
}

QImage image(const NotePage &page, const QSize &size)
{
    QByteArray bytes = imageBytes(page);
    if (bytes.isEmpty())
        return {};
    // The buffer reads from `bytes` in place, so `bytes` has to stay alive and unchanged until the
    // reader is done.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Set before read(), so that a picture with huge dimensions fails to decode instead of taking
    // the memory.
    reader.setAllocationLimit(maxImageMegabytes);
    // A size of 0 by 10 counts as valid in Qt, hence the second test; without a usable size the
    // image is decoded at its own size.
    if (size.isValid() && !size.isEmpty())
        reader.setScaledSize(size);
    return reader.read();
}

void storeImage(NotePage &page, const QByteArray &jpeg)
{
    const QString key = BlobStore::put(jpeg);
    // The file's presence decides, not the returned key alone. The inline text is dropped only
    // once the blob exists, as it may be the only copy of the image.
    if (QFile::exists(BlobStore::url(key))) {
        page.blob = key;
        page.img.reset();
    } else {
        page.img = QString::fromLatin1(jpeg.toBase64());
    }
}

QList<double> tops(const QList<NotePage> &pages)
{
    QList<double> result;
    // Two pages 800 high have their tops at 24 and 24 + 800 + 24 = 848, and bottom() then gives
    // 848 + 800 = 1648.
    double y = gap;
    for (const NotePage &page : pages) {
        result.append(y);
        y += page.h + gap;
    }
    return result;
}

double bottom(const QList<NotePage> &pages)
{
    // last() must not be called on an empty list.
    if (pages.isEmpty())
        return 0;
    return tops(pages).last() + pages.last().h;
}

} // namespace NotePages
