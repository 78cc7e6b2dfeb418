/*
 * Converts a PDF held in memory into note pages, and picks out the ink that lies under such pages.
 * render() opens the document once and takes each page through drawing, JPEG encoding and storing;
 * a page failing at one of these first two steps is left out while the loop goes on.
 * renderInBackground() wraps the same call in a pool task and passes its progress and result to a
 * future.
 */
#include "core/transfer/pdf_pages.h"

#include "core/notes/note_pages.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPdfDocument>
#include <QPromise>
#include <QThreadPool>
#include <algorithm>
#include <memory>

namespace PdfPages {
namespace {

constexpr int jpegQuality = 60;

QByteArray jpegData(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(jpegQuality);
    // A failed write can leave part of a JPEG in the buffer, so an empty array goes back instead,
    // which render() takes as a page to skip.
    if (!writer.write(image))
        return {};
    return bytes;
}

// The page drawn 1200 pixels wide on white with its annotations (highlights, notes, stamps, ink),
// or a null image when it cannot be. Form fields stay out: Qt PDF draws no widget annotation.
QImage drawPage(QPdfDocument &document, int index, QSizeF size)
{
    // Keeps the page's proportions: 595 by 842 points gives 842 * 1200 / 595 = 1698.15, cut to
    // 1698 rows. The negated test also turns away NaN, which fails both comparisons.
    const double pixels = size.height() * renderWidth / size.width();
    if (!(pixels >= 1 && pixels <= maxRenderHeight))
        return {};
    const QSize imageSize(renderWidth, int(pixels));
    QPdfDocumentRenderOptions options;
    options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
    const QImage drawn = document.render(index, imageSize, options);
    if (drawn.isNull())
        return {};
    // JPEG has no alpha channel, so the drawing is laid over opaque white before it is encoded.
    QImage page(imageSize, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.drawImage(QPoint(0, 0), drawn);
    painter.end();
    return page;
}

} // namespace

std::optional<RenderResult> render(const QByteArray &pdf, const std::function<void(int, int)> &progress)
{
    QByteArray bytes = pdf;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Declared after the buffer it reads from, so it is destroyed first; pages are still read from
    // the buffer during the loop.
    QPdfDocument document;
    document.load(&buffer);
    if (document.error() == QPdfDocument::Error::IncorrectPassword)
        return RenderResult{{}, 0, true};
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
        NotePage page{NotePages::pageWidth, size.height() * NotePages::pageWidth / size.width(), {}, {}};
        NotePages::storeImage(page, jpeg);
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
    // The task is held in a copyable std::function while QPromise can only be moved, hence the
    // shared pointer. The inner lambda may capture it by reference because render() calls it only
    // before returning.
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

InkDrawing strokesBelow(const InkDrawing &drawing, const QList<NotePage> &pages)
{
    if (pages.isEmpty())
        return drawing;
    const double limit = NotePages::bottom(pages) + 12;
    InkDrawing below;
    for (const InkStroke &stroke : drawing.strokes) {
        // With the pages ending at 1000 the limit is 1012: a stroke spanning 1000 to 1020 has its
        // middle at 1010 and is left out, one spanning 1000 to 1030 is kept.
        if (!stroke.points.isEmpty() && stroke.renderBounds().center().y() >= limit)
            below.strokes.append(stroke);
    }
    return below;
}

} // namespace PdfPages
