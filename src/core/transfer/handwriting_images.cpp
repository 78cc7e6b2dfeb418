#include "core/transfer/handwriting_images.h"

#include "core/ink/ink_drawing.h"
#include "core/transfer/note_pdf.h"
#include "core/transfer/png_writer.h"
#include "core/transfer/zip_format.h"

#include <QPromise>
#include <QThreadPool>
#include <atomic>
#include <memory>

namespace HandwritingImages {
namespace {

// One drawing on its way: read by its first task, then drawn by one task per strip, the last of
// which joins the strips.
struct Page
{
    std::optional<InkDrawing> drawing;
    QList<int> tops;
    QList<PngWriter::Strip> strips; // each written by its own task only
    std::atomic<qsizetype> left = 0; // strips still being drawn
    QPromise<std::optional<Image>> promise;
};

void deliver(Page &page, std::optional<QByteArray> png)
{
    std::optional<Image> image;
    if (png) {
        const quint32 crc = ZipFormat::crc32(*png);
        image = Image{std::move(*png), crc};
    }
    page.promise.addResult(std::move(image));
    page.promise.finish();
}

void drawStrip(const std::shared_ptr<Page> &page, qsizetype i)
{
    page->strips[i] = NotePDF::pngStrip(*page->drawing, page->tops[i], page->tops[i + 1], page->tops.last());
    // The last strip to end sees every other strip's bytes.
    if (page->left.fetch_sub(1, std::memory_order_acq_rel) == 1)
        deliver(*page, PngWriter::join(page->strips));
}

void start(const std::shared_ptr<Page> &page, const QByteArray &bytes)
{
    page->drawing = InkDrawing::decode(bytes);
    if (page->drawing)
        page->tops = NotePDF::pngStripTops(*page->drawing);
    const qsizetype count = page->tops.size() - 1;
    if (count < 1) {
        deliver(*page, std::nullopt);
        return;
    }
    page->strips.resize(count);
    page->left = count;
    for (qsizetype i = 0; i < count; ++i)
        QThreadPool::globalInstance()->start([page, i] { drawStrip(page, i); });
}

} // namespace

QList<QFuture<std::optional<Image>>> make(const QList<QByteArray> &drawings)
{
    QList<QFuture<std::optional<Image>>> images;
    for (const QByteArray &bytes : drawings) {
        auto page = std::make_shared<Page>();
        page->promise.start();
        images.append(page->promise.future());
        QThreadPool::globalInstance()->start([page, bytes] { start(page, bytes); });
    }
    return images;
}

} // namespace HandwritingImages
