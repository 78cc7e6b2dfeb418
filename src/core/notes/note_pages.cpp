#include "core/notes/note_pages.h"

#include "core/store/blob_store.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfDocument>
#include <QPromise>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace NotePages {
namespace {

constexpr double pageWidth = 600;
constexpr int jpegQuality = 60;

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

QByteArray jpegData(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(jpegQuality);
    if (!writer.write(image))
        return {};
    return bytes;
}

// Stores the image as a blob, or keeps it inline when the blob could not be written, so that a full
// disk does not lose the page.
void storeImage(NotePage &page, const QByteArray &jpeg)
{
    const QString key = BlobStore::put(jpeg);
    if (QFile::exists(BlobStore::url(key))) {
        page.blob = key;
        page.img.reset();
    } else {
        page.img = QString::fromLatin1(jpeg.toBase64());
    }
}

// The page drawn 1200 pixels wide on white, or a null image when it cannot be.
QImage drawPage(QPdfDocument &document, int index, QSizeF size)
{
    const double pixels = size.height() * renderWidth / size.width();
    if (!(pixels >= 1 && pixels <= maxRenderHeight))
        return {};
    const QSize imageSize(renderWidth, int(pixels));
    const QImage drawn = document.render(index, imageSize);
    if (drawn.isNull())
        return {};
    QImage page(imageSize, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.drawImage(QPoint(0, 0), drawn);
    painter.end();
    return page;
}

} // namespace

QList<NotePage> parse(const QByteArray &data)
{
    if (data.isEmpty() || data.size() > maxDataBytes)
        return {};
    QList<NotePage> pages = decode(data).value_or(QList<NotePage>());
    pages.removeIf([](const NotePage &page) { return !page.isValid(); });
    return pages;
}

QByteArray encode(const QList<NotePage> &pages)
{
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
        qsizetype count = 0;
        QList<NotePage> pages;
    };
    // One entry per note shown since launch; a note's entry is replaced when its data's length changes.
    static QHash<QUuid, Entry> cache;
    if (data.isEmpty())
        return {};
    const auto it = cache.constFind(note);
    if (it != cache.cend() && it->count == data.size())
        return it->pages;
    QList<NotePage> pages = parse(data);
    cache.insert(note, {data.size(), pages});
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
    QList<NotePage> pages = parse(data);
    const auto inline_ = [](const NotePage &page) { return page.img && !page.img->isEmpty(); };
    if (std::none_of(pages.cbegin(), pages.cend(), inline_))
        return std::nullopt;
    for (NotePage &page : pages) {
        if (!inline_(page))
            continue;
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

std::optional<RenderResult> render(const QByteArray &pdf, const std::function<void(int, int)> &progress)
{
    QByteArray bytes = pdf;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready)
        return std::nullopt;
    RenderResult result;
    result.pageCount = document.pageCount();
    const int limit = std::min(result.pageCount, maxRenderedPages);
    for (int i = 0; i < limit; ++i) {
        // The size as shown: a page turned by 90 or 270 degrees is as wide as its box is tall.
        const QSizeF size = document.pagePointSize(i);
        if (!(size.width() > 0 && size.height() > 0))
            continue;
        const QImage image = drawPage(document, i, size);
        if (image.isNull())
            continue;
        const QByteArray jpeg = jpegData(image);
        if (jpeg.isEmpty())
            continue;
        NotePage page{pageWidth, size.height() * pageWidth / size.width(), {}, {}};
        storeImage(page, jpeg);
        result.pages.append(page);
        if (progress)
            progress(i + 1, limit);
    }
    return result;
}

QFuture<std::optional<RenderResult>> renderInBackground(const QByteArray &pdf)
{
    auto promise = std::make_shared<QPromise<std::optional<RenderResult>>>();
    QFuture<std::optional<RenderResult>> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, pdf] {
        std::optional<RenderResult> result = render(pdf, [&promise](int done, int total) {
            promise->setProgressRange(0, total);
            promise->setProgressValue(done);
        });
        promise->addResult(std::move(result));
        promise->finish();
    });
    return future;
}

QList<double> tops(const QList<NotePage> &pages)
{
    QList<double> result;
    double y = gap;
    for (const NotePage &page : pages) {
        result.append(y);
        y += page.h + gap;
    }
    return result;
}

double bottom(const QList<NotePage> &pages)
{
    if (pages.isEmpty())
        return 0;
    return tops(pages).last() + pages.last().h;
}

InkDrawing strokesBelow(const InkDrawing &drawing, const QList<NotePage> &pages)
{
    if (pages.isEmpty())
        return drawing;
    const double limit = bottom(pages) + 12;
    InkDrawing below;
    for (const InkStroke &stroke : drawing.strokes) {
        if (stroke.points.isEmpty())
            continue;
        // The nib widens the extent equally above and below, so the middle is that of the points.
        const auto [top, low] = std::minmax_element(stroke.points.cbegin(), stroke.points.cend(),
            [](const InkPoint &a, const InkPoint &b) { return a.y < b.y; });
        const double middle = (top->y + low->y) / 2;
        if (middle >= limit)
            below.strokes.append(stroke);
    }
    return below;
}

} // namespace NotePages
