/*
 * Prints a note into one PDF held in memory, and a drawing into a PNG built from strips. For the
 * PDF, render runs the text, the background pages and the remaining ink in that order over one
 * painter and one page counter, so each part continues on a fresh page after the last. For the
 * PNG, pngStripTops plans the cuts, pngStrip draws and packs the rows between two of them, and
 * pngData joins the results. The leftover ink and the PNG both take their area from canvas.
 */
#include "core/transfer/note_pdf.h"

#include "core/ink/ink_renderer.h"
#include "core/notes/note_pages.h"
#include "core/transfer/markdown_pdf_text.h"
#include "core/transfer/pdf_pages.h"
#include "core/transfer/png_writer.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace NotePDF {
namespace {

// A walk over ink slices ends after this many, with or without pages, so that absurd coordinates
// cannot keep it going.
constexpr int maxInkSlices = 10'000;

// The painter is on the first page from the start; every further page is asked for.
class Pages
{
public:
    explicit Pages(QPdfWriter &writer)
        : m_writer(writer)
    { }

    // Must be called before anything is drawn on a page, and on the one object that all parts
    // share: a counter of its own would make a part draw its first page over the page before it.
    void begin()
    {
        if (m_begun > 0)
            m_writer.newPage();
        ++m_begun;
    }

private:
    QPdfWriter &m_writer;
    int m_begun = 0;
};

// Draws ink rendered at `rect` of note coordinates so that the rectangle fills `target`.
void drawInk(QPainter &painter, const InkDrawing &drawing, const QRectF &rect, const QRectF &target)
{
    const QImage image = InkRenderer::image(drawing, rect, inkScale);
    if (image.isNull())
        return;
    const double scale = image.devicePixelRatio();
    // The source rectangle is in image pixels, hence the factor. It is read back from the image,
    // so the mapping holds also when the ratio is not inkScale.
    painter.drawImage(target, image, QRectF(0, 0, rect.width() * scale, rect.height() * scale));
}

int drawText(QPainter &painter, Pages &pages, QPdfWriter &writer, const QString &title, const QDateTime &date,
    const QString &markdown, const NoteFontSettings &fonts)
{
    const std::unique_ptr<QTextDocument> document = MarkdownPDFText::build(title, date, markdown, fonts);
    // The layout measures fonts against the writer, and the page count depends on that, the margin
    // and the page size, so all three are set before it is read. The document's own margin is zero
    // because the painter's shift supplies it.
    document->documentLayout()->setPaintDevice(&writer);
    document->setDocumentMargin(0);
    document->setPageSize(QSizeF(contentWidth, contentHeight));
    // An empty document still takes one page; text past the limit is not printed.
    const int count = std::clamp(document->pageCount(), 1, maxTextPages);
    for (int page = 0; page < count; ++page) {
        pages.begin();
        const QRectF slice(0, page * contentHeight, contentWidth, contentHeight);
        painter.save();
        // Moves the page's slice of the document into the content box: for the second page the
        // slice starts at 746, the shift is 48 - 746 = -698, and document row 746 lands at 48. The
        // clip is set after the shift, so it is in document coordinates and hides the lines of
        // neighbouring pages.
        painter.translate(margin, margin - slice.top());
        painter.setClipRect(slice);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = slice;
        document->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    return count;
}

int drawBackgroundPages(
    QPainter &painter, Pages &pages, const QList<NotePage> &list, const InkDrawing &drawing)
{
    const QList<double> tops = NotePages::tops(list);
    const bool hasInk = !drawing.bounds().isNull();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const NotePage &page = list[i];
        // The smaller ratio keeps the proportions and fits both sides: a page of 499 × 1492 gets
        // min(1, 0.5) and prints 249.5 × 746.
        const double scale = std::min(contentWidth / page.w, contentHeight / page.h);
        const QRectF target(margin, margin, page.w * scale, page.h * scale);
        pages.begin();
        // A background without an image still uses up its page, and the ink goes on after the
        // background so that it lies on top.
        const QImage image = NotePages::image(page);
        if (!image.isNull())
            painter.drawImage(target, image);
        if (hasInk)
            drawInk(painter, drawing, QRectF(0, tops[i], page.w, page.h), target);
    }
    return int(list.size());
}

// The ink's slices, from the note's origin or, below a page stack, from the stack's bottom edge
// `from`: the ink above it is printed on the pages.
int drawInkPages(QPainter &painter, Pages &pages, const InkDrawing &drawing, std::optional<double> from)
{
    QRectF area = canvas(drawing);
    // Moves only the top edge; the bottom stays, so with `from` at or past the bottom the loop
    // below does not run.
    if (from)
        area.setTop(*from);
    const double scale = contentWidth / area.width();
    // The height in note coordinates that fills a content box: a canvas 360 wide is scaled by 499
    // / 360, about 1.386, so a slice covers about 538.
    const double sliceHeight = contentHeight / scale;
    int count = 0;
    double y = area.top();
    // A slice without an image prints no page and does not count towards maxInkPages, but it does
    // count towards maxInkSlices.
    for (int slices = 0; y < area.bottom() && count < maxInkPages && slices < maxInkSlices; ++slices) {
        // The last slice is only as high as what remains, and is printed at the same scale rather
        // than stretched.
        const QRectF slice(area.left(), y, area.width(), std::min(area.bottom() - y, sliceHeight));
        const QImage image = InkRenderer::image(drawing, slice, inkScale);
        if (!image.isNull()) {
            pages.begin();
            const double used = image.devicePixelRatio();
            painter.drawImage(QRectF(margin, margin, area.width() * scale, slice.height() * scale), image,
                QRectF(0, 0, slice.width() * used, slice.height() * used));
            ++count;
        }
        const double next = y + sliceHeight;
        // At huge coordinates adding the slice height can be lost to rounding and leave y where it
        // was; the negated test also stops on NaN.
        if (!(next > y))
            break;
        y = next;
    }
    return count;
}

} // namespace

// Ink from (-10, 20) to (500, 300) gives x0 = -10 and y0 = 0, a width of 500 + 16 + 10 = 526 and a
// height of 316. A drawing without ink gives 360 × 100 at the origin.
QRectF canvas(const InkDrawing &drawing)
{
    const QRectF ink = drawing.bounds();
    const double x0 = ink.isNull() ? 0 : std::min(ink.left(), 0.0);
    const double y0 = ink.isNull() ? 0 : std::min(ink.top(), 0.0);
    const double right = ink.isNull() ? 0 : ink.right();
    const double bottom = ink.isNull() ? 0 : ink.bottom();
    return QRectF(x0, y0, std::max(360.0, right + 16 - x0), std::max(100.0, bottom + 16 - y0));
}

QByteArray render(const QString &title, const QDateTime &date, const std::optional<QString> &markdown,
    const std::optional<InkDrawing> &drawing, const QList<NotePage> &pages, const NoteFontSettings &fonts)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72); // one unit of the painter is one point
    writer.setPageSize(QPageSize(QSizeF(pageWidth, pageHeight), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer))
        return {};
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    Pages cursor(writer);
    if (markdown)
        drawText(painter, cursor, writer, title, date, *markdown, fonts);
    if (!pages.isEmpty())
        drawBackgroundPages(painter, cursor, pages, drawing.value_or(InkDrawing()));
    if (drawing) {
        // With empty bounds nothing is left to slice, so no page is added for it.
        const InkDrawing below = PdfPages::strokesBelow(*drawing, pages);
        if (!below.bounds().isNull())
            drawInkPages(painter, cursor, below,
                pages.isEmpty() ? std::nullopt : std::optional(NotePages::bottom(pages)));
    }
    // A PDF always has a page: with nothing drawn the first one stays empty.
    if (!painter.end())
        return {};
    // The writer completes the document when the painter ends, so the bytes are whole only from
    // here on.
    return bytes;
}

std::optional<QByteArray> pngData(const InkDrawing &drawing)
{
    const QList<int> tops = pngStripTops(drawing);
    QList<PngWriter::Strip> strips;
    // Neighbouring tops bound a strip: {0, 190, 400} gives the strips 0 to 190 and 190 to 400.
    for (qsizetype i = 0; i + 1 < tops.size(); ++i)
        strips.append(pngStrip(drawing, tops[i], tops[i + 1], tops.last()));
    return PngWriter::join(strips);
}

QList<int> pngStripTops(const InkDrawing &drawing)
{
    const QRectF area = canvas(drawing);
    const InkRenderer::ImageGeometry image = InkRenderer::geometry(area, inkScale);
    const int height = image.size.height();
    if (height < 1)
        return {};
    // How many strokes reach each row, counted from where they start and end, with two rows to
    // spare for the nib's soft edge.
    std::vector<int> changes(size_t(height) + 1, 0);
    for (const InkStroke &stroke : drawing.strokes) {
        const QRectF bounds = stroke.renderBounds();
        if (stroke.points.isEmpty() || !bounds.intersects(area))
            continue;
        const double first = std::floor((bounds.top() - area.top()) * image.scale) - 2;
        const double last = std::ceil((bounds.bottom() - area.top()) * image.scale) + 2;
        // Marks only where a stroke starts and where it has ended: one over rows 10 to 20 adds 1
        // at row 10 and takes 1 away at row 21, and the running sum below is positive in between.
        // Clamping can yield `height` itself, which is why `changes` has one entry more than there
        // are rows.
        ++changes[size_t(std::clamp(first, 0.0, double(height)))];
        --changes[size_t(std::clamp(last + 1, 0.0, double(height)))];
    }
    std::vector<bool> inked(static_cast<size_t>(height));
    for (int y = 0, reaching = 0; y < height; ++y) {
        reaching += changes[size_t(y)];
        inked[size_t(y)] = reaching > 0;
    }
    QList<int> tops = {0};
    // Runs while more than 288 rows remain. A cut falls 96 to 288 rows below `top`, so the lookups
    // stay inside the image, each round moves on, and at least one row is left for the last strip.
    // With 400 rows and row 192 free the result is {0, 192, 400}.
    for (int top = 0; height - top > pngStripRows * 3 / 2;) {
        // The free row nearest the strip's height, within half of it; else the plain cut.
        int cut = top + pngStripRows;
        for (int step = 0; step <= pngStripRows / 2; ++step) {
            if (!inked[size_t(top + pngStripRows + step)]) {
                cut = top + pngStripRows + step;
                break;
            }
            if (!inked[size_t(top + pngStripRows - step)]) {
                cut = top + pngStripRows - step;
                break;
            }
        }
        tops.append(cut);
        top = cut;
    }
    tops.append(height);
    return tops;
}

// The canvas is worked out anew from the drawing for each strip, so `top`, `bottom` and `height`
// must come from pngStripTops of the same, unchanged drawing.
PngWriter::Strip pngStrip(const InkDrawing &drawing, int top, int bottom, int height)
{
    return PngWriter::strip(
        InkRenderer::strip(drawing, canvas(drawing), inkScale, top, bottom - top), bottom == height);
}

} // namespace NotePDF
