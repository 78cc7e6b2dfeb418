/*
 * Renders notes to PDF and PNG and reads the results back, checking page counts, text, pixels and
 * files. stroke() and twoStrokes() supply the ink, longNote() supplies text for several pages, and
 * OpenedPdf loads the rendered bytes so that a test can ask for a page's text or picture. Many
 * expected numbers follow from one layout: a page of 595 × 842 points with margins of 48 leaves a
 * content box of 499 × 746, and ink is scaled to its width and sliced to its height. The tests
 * with background pages share a fixture that removes the blob directory afterwards.
 */
#include "core/ink/ink_renderer.h"
#include "core/notes/note_pages.h"
#include "core/notes/preview_blocks.h"
#include "core/store/blob_store.h"
#include "core/store/dates.h"
#include "core/store/note.h"
#include "core/transfer/note_export.h"
#include "core/transfer/note_pdf.h"
#include "qstring_printing.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

namespace {

const QDateTime day = Dates::make(2026, 10, 16);
const NoteFontSettings fonts{NoteFontChoice::system, 1};

// Mouse points along the locations, `width` wide.
InkStroke stroke(InkType ink, double width, const QList<QPointF> &locations)
{
    InkStroke stroke;
    stroke.ink = ink;
    stroke.color = QColor(0x11, 0x11, 0x11);
    for (const QPointF &at : locations) {
        InkPoint point;
        point.x = float(at.x());
        point.y = float(at.y());
        // The ink reaches half of this width beyond the locations, which the canvas sizes below
        // count in.
        point.width = point.height = float(width);
        stroke.points.append(point);
    }
    return stroke;
}

// A pen stroke across the top and a marker stroke about 1500 points down.
InkDrawing twoStrokes()
{
    // The ink ends at 380 + 1.5 across and 1520 + 4 down. With 16 added on both sides the canvas
    // is 397.5 × 1540, the size the PNG test expects.
    InkDrawing drawing;
    drawing.strokes.append(stroke(InkType::pen, 3, {{20, 20}, {200, 60}, {380, 30}}));
    drawing.strokes.append(stroke(InkType::marker, 8, {{30, 1500}, {300, 1520}}));
    return drawing;
}

// A title, 120 formatted check items, a code block and a quote.
QString longNote()
{
    QStringList lines = {u"# 제목"_s, QString()};
    for (int i = 1; i <= 120; ++i)
        lines.append(u"- [ ] 항목 "_s + QString::number(i) + u" **굵게** *기울임* `코드` [[링크]] #태그"_s);
    lines.append({u"```"_s, u"code"_s, u"```"_s, u"> 인용"_s});
    return lines.join(u'\n');
}

// Keeps a PDF open for questions about its pages. The document reads from the buffer and the
// buffer from the bytes, so all three live together here.
class OpenedPdf
{
public:
    explicit OpenedPdf(QByteArray bytes)
        : m_bytes(std::move(bytes))
        , m_buffer(&m_bytes)
    {
        m_buffer.open(QIODevice::ReadOnly);
        m_document.load(&m_buffer);
    }

    int pages() const
    {
        // A PDF that did not load counts as 0 pages, so a test's page count check fails before any
        // page is asked for.
        return m_document.status() == QPdfDocument::Status::Ready ? m_document.pageCount() : 0;
    }
    QString text(int page) { return m_document.getAllText(page).text(); }
    QSizeF size(int page) const { return m_document.pagePointSize(page); }
    // The page drawn on white at one pixel per point.
    QImage image(int page)
    {
        // The picture has the size of the page, so a pixel position in a test is also a position
        // in points.
        QImage paper(595, 842, QImage::Format_RGB32);
        paper.fill(Qt::white);
        QPainter painter(&paper);
        painter.drawImage(0, 0, m_document.render(page, paper.size()));
        return paper;
    }
    // The first page whose text holds `text`, or -1.
    int pageWith(const QString &needle)
    {
        for (int i = 0; i < pages(); ++i) {
            if (text(i).contains(needle))
                return i;
        }
        return -1;
    }

private:
    // The order of these members matters: they are made from top to bottom and destroyed in
    // reverse, so the bytes outlast the buffer and the buffer outlasts the document.
    QByteArray m_bytes;
    QBuffer m_buffer;
    QPdfDocument m_document;
};

QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool near(const QColor &color, int red, int green, int blue)
{
    // Each channel may be off by up to 7, which leaves room for small drawing and rounding
    // differences.
    return std::abs(color.red() - red) < 8 && std::abs(color.green() - green) < 8
        && std::abs(color.blue() - blue) < 8;
}

bool isWhite(const QColor &color)
{
    return near(color, 255, 255, 255);
}

} // namespace

TEST(NotePDF, ALongKoreanNoteFlowsOverPagesInOrder)
{
    // The ink canvas is 1540 tall and a slice about 594 (746 × 397.5 / 499), so the drawing needs
    // pages of its own after the text.
    OpenedPdf pdf(NotePDF::render(u"PDF 점검"_s, day, longNote(), twoStrokes(), {}, fonts));
    ASSERT_GE(pdf.pages(), 4);
    for (int i = 0; i < pdf.pages(); ++i)
        EXPECT_EQ(pdf.size(i), QSizeF(595, 842)) << "page " << i;

    EXPECT_TRUE(pdf.text(0).contains(u"PDF 점검"_s)) << pdf.text(0).toStdString();
    EXPECT_TRUE(pdf.text(0).contains(u"2026-10-16"_s));
    // The extracted text must be free of the marks: no stars, backticks or link brackets.
    EXPECT_TRUE(pdf.text(0).contains(u"항목 1 굵게 기울임 코드 링크 #태그"_s)) << pdf.text(0).toStdString();
    const int last = pdf.pageWith(u"항목 120"_s);
    ASSERT_GE(last, 2); // 120 items do not fit two pages
    EXPECT_LT(pdf.pageWith(u"항목 60"_s), last);
    const int quote = pdf.pageWith(u"인용"_s);
    EXPECT_GE(quote, last);
    // A page break may fall between the code block and the quote, so the page before the quote is
    // accepted too.
    EXPECT_TRUE(pdf.text(quote).contains(u"code"_s) || pdf.text(quote - 1).contains(u"code"_s));
    // The ink follows the text on pages of its own, without text.
    EXPECT_GT(pdf.pages(), quote + 1);
    EXPECT_TRUE(pdf.text(pdf.pages() - 1).trimmed().isEmpty());
}

TEST(NotePDF, PageCounts)
{
    // Half the width of 4 plus the 16 beyond the ink put the canvas edge 18 past the end point: a
    // line down to y 1500 gives 1518.
    const auto line = [](QPointF from, QPointF to, double width = 4) {
        InkDrawing drawing;
        drawing.strokes.append(stroke(InkType::pen, width, {{from.x(), from.y()}, {to.x(), to.y()}}));
        return drawing;
    };
    const struct
    {
        const char *name;
        // No value leaves out the text part with its day line; an empty string still prints the
        // day.
        std::optional<QString> markdown;
        std::optional<InkDrawing> drawing;
        // The count is the canvas height over the slice height, rounded up. For the narrow canvas
        // that is 1518 / 538, so 3, and ink at y 5000 gives 5018 / 538, so 10 with the blank
        // slices above it. The widest case has 2972 + 18 = 2990, exactly one slice, and one point
        // more needs a second. The longest line would need over 370 pages and is cut at 200.
        int pages;
    } cases[] = {
        {"nothing at all gives one empty page", std::nullopt, std::nullopt, 1},
        {"an empty note gives its day line", QString(), std::nullopt, 1},
        {"a drawing without ink adds nothing", std::nullopt, InkDrawing(), 1},
        // 360 wide: scale 499 / 360, slices 538 tall; ink to 1502 makes a canvas 1518 tall.
        {"narrow ink over three slices", std::nullopt, line({10, 10}, {100, 1500}), 3},
        // 2000 wide: slices 2990 tall.
        {"wide ink fills one slice", std::nullopt, line({0, 0}, {1982, 2972}), 1},
        {"and then needs another", std::nullopt, line({0, 0}, {1982, 2973}), 2},
        {"ink far below the origin starts at the origin", std::nullopt, line({10, 5000}, {20, 5000}), 10},
        {"at most 200 ink pages", std::nullopt, line({10, 0}, {10, 200000}), 200},
        {"text then ink", u"본문"_s, line({10, 10}, {100, 1500}), 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            OpenedPdf(NotePDF::render(QString(), day, c.markdown, c.drawing, {}, fonts)).pages(), c.pages);
    }
}

TEST(NotePDF, InkPagesShowTheInkAtTheTopLeftOfTheContentBox)
{
    InkDrawing drawing;
    drawing.strokes.append(stroke(InkType::pen, 10, {{0, 50}, {344, 50}}));
    OpenedPdf pdf(NotePDF::render(QString(), day, std::nullopt, drawing, {}, fonts));
    ASSERT_EQ(pdf.pages(), 1);
    const QImage page = pdf.image(0);
    // The canvas is 360 wide, printed 499 wide from x 48: y 50 lands at 48 + 50 × 499 / 360.
    const int y = int(48 + 50 * 499.0 / 360);
    // The stroke prints about 14 points thick, 7 on either side of its middle, so the check 20
    // above it is clear of the ink.
    EXPECT_LT(page.pixelColor(200, y).red(), 80);
    EXPECT_TRUE(isWhite(page.pixelColor(200, y - 20)));
    EXPECT_TRUE(isWhite(page.pixelColor(20, y))); // the margin
}

class NotePDFPages : public ::testing::Test
{
protected:
    // Deletes the whole blob directory, so what one test puts there cannot reach the next. A test
    // that stores blobs belongs on this fixture.
    void TearDown() override { QDir(BlobStore::directory()).removeRecursively(); }
};

TEST_F(NotePDFPages, BackgroundPagesFitTheContentBoxWithTheirInk)
{
    // Solid colours show where a page lands and how far it reaches. The images have the
    // proportions of their pages at a smaller size, so they have to be scaled up to fill them.
    QImage red(60, 120, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString blob = BlobStore::put(pngOf(red));
    QImage blue(120, 60, QImage::Format_RGB32);
    blue.fill(Qt::blue);

    // A page takes the smaller of the two scales that fit the content box. The first could be 499
    // / 600 by width but 746 / 1200 by height is smaller, so it prints 373 wide and 746 tall. The
    // third has image data as well, but its blob id comes first and the data is no fallback.
    const QList<NotePage> pages = {
        {600, 1200, std::nullopt, blob}, // twice as tall as wide: scaled by 746 / 1200
        {600, 300, QString::fromLatin1(pngOf(blue).toBase64()), std::nullopt}, // landscape: 499 / 600
        {600, 600, QString::fromLatin1(pngOf(blue).toBase64()), QString(64, u'a')}, // missing blob wins
    };
    InkDrawing drawing;
    // Over the second page (its top is 24 + 1200 + 24), across its middle.
    drawing.strokes.append(stroke(InkType::pen, 20, {{0, 1398}, {600, 1398}}));
    OpenedPdf pdf(NotePDF::render(QString(), day, std::nullopt, drawing, pages, fonts));
    ASSERT_EQ(pdf.pages(), 3); // the ink lies on a page, so no ink pages follow

    const QImage tall = pdf.image(0);
    const double tallWidth = 600 * 746.0 / 1200;
    EXPECT_TRUE(near(tall.pixelColor(48 + 5, 48 + 5), 255, 0, 0));
    EXPECT_TRUE(near(tall.pixelColor(int(48 + tallWidth - 5), 790), 255, 0, 0));
    EXPECT_TRUE(isWhite(tall.pixelColor(int(48 + tallWidth + 5), 400)));

    const QImage wide = pdf.image(1);
    const double wideHeight = 300 * 499.0 / 600;
    EXPECT_TRUE(near(wide.pixelColor(540, 48 + 5), 0, 0, 255));
    EXPECT_TRUE(isWhite(wide.pixelColor(300, int(48 + wideHeight + 5))));
    // The page is pure blue and the ink dark, so a low blue value here means the ink was drawn on
    // top. The stroke's y is 1248 + 150 = 1398, half way down the second page.
    EXPECT_LT(wide.pixelColor(300, int(48 + wideHeight / 2)).blue(), 80); // the ink over the page

    // The page itself must still be printed, blank.
    EXPECT_TRUE(isWhite(pdf.image(2).pixelColor(300, 300))); // no image: the blob id is missing
}

TEST_F(NotePDFPages, InkBelowAPageStackIsSlicedFromItsBottomEdge)
{
    // Six scanned pages, as an imported PDF gives them.
    const QList<NotePage> scan(6, NotePage{600, 800, std::nullopt, std::nullopt});
    // Slices are measured from here and not from the origin, where the height of the six pages
    // would come out as blank ink pages first.
    const double bottom = NotePages::bottom(scan);
    // Both values count from the bottom edge of the stack; negative ones lie on the pages.
    const auto below = [bottom](double from, double to) {
        InkDrawing drawing;
        drawing.strokes.append(stroke(InkType::pen, 4, {{10, bottom + from}, {100, bottom + to}}));
        return drawing;
    };
    const struct
    {
        const char *name;
        InkDrawing drawing;
        // These include the six scanned pages. The longer line ends at 600 + 18 = 618 below the
        // edge, more than one slice of 538, so it adds two.
        int pages;
    } cases[] = {
        // 360 wide: slices 538 tall from the bottom edge.
        {"a line just below", below(40, 60), 7},
        {"ink over two slices", below(40, 600), 8},
        {"ink that ends on the pages adds nothing", below(-300, -100), 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OpenedPdf pdf(NotePDF::render(QString(), day, std::nullopt, c.drawing, scan, fonts));
        ASSERT_EQ(pdf.pages(), c.pages);
        // Every ink page shows ink: none is a white slice of the stack's height.
        for (int page = 6; page < pdf.pages(); ++page) {
            const QImage image = pdf.image(page);
            bool inked = false;
            // Looking at one pixel in two both ways is enough: a stroke of 4 prints more than 5
            // pixels thick.
            for (int y = 0; y < image.height() && !inked; y += 2) {
                for (int x = 0; x < image.width() && !inked; x += 2)
                    inked = !isWhite(image.pixelColor(x, y));
            }
            EXPECT_TRUE(inked) << page;
        }
    }
}

TEST(NotePDF, CanvasOfADrawing)
{
    const struct
    {
        const char *name;
        QList<QPointF> points;
        // The canvas is at least 360 × 100. To the right and below it goes 16 past the ink: 500 +
        // 2 + 16 = 518. To the left and above it stops at the ink's edge, so -100 gives -102, and
        // the width is 400 + 18 + 102 = 520.
        QRectF canvas;
    } cases[] = {
        {"no ink", {}, QRectF(0, 0, 360, 100)},
        {"small ink near the origin", {{10, 10}}, QRectF(0, 0, 360, 100)},
        {"reaches 16 beyond the ink", {{500, 300}}, QRectF(0, 0, 518, 318)},
        {"takes in ink left of and above the origin", {{-100, -50}, {400, 200}}, QRectF(-102, -52, 520, 270)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        InkDrawing drawing;
        if (!c.points.isEmpty())
            drawing.strokes.append(stroke(InkType::pen, 4, c.points));
        EXPECT_EQ(NotePDF::canvas(drawing), c.canvas);
    }
}

TEST(NotePDF, PngOfADrawingOnWhite)
{
    InkDrawing drawing;
    drawing.strokes.append(stroke(InkType::pen, 4, {{20, 20}, {200, 20}}));
    const std::optional<QByteArray> png = NotePDF::pngData(drawing);
    ASSERT_TRUE(png);
    const QImage image = QImage::fromData(*png, "PNG");
    // The smallest canvas, 360 × 100, at two pixels per point. The stroke at y 20 is therefore
    // looked up in row 40 below.
    EXPECT_EQ(image.size(), QSize(720, 200));
    EXPECT_FALSE(image.hasAlphaChannel());
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(200, 40), QColor(0x11, 0x11, 0x11));

    const std::optional<QByteArray> sample = NotePDF::pngData(twoStrokes());
    ASSERT_TRUE(sample);
    EXPECT_GT(sample->size(), 1000);
    EXPECT_EQ(QImage::fromData(*sample).size(), QSize(2 * 397.5, 2 * 1540));
}

TEST(NotePDF, ANoteWithOtherLineBreaksReadsPreviewsExportsAndPrintsAsItsLineFeedTwin)
{
    const Note twin(u"제목"_s, longNote(), day, madeAt);
    for (const QString &breakText : {u"\r\n"_s, u"\r"_s}) {
        SCOPED_TRACE(breakText == u"\r"_s ? "lone returns" : "pairs");
        // replace() works on a copy with the same words. The next check shows that the note itself
        // turns other breaks into line feeds, and the later ones show that reading, export and
        // print agree.
        const Note note(u"제목"_s, QString(longNote()).replace(u'\n', breakText), day, madeAt);
        EXPECT_EQ(note.content(), twin.content());
        EXPECT_EQ(PreviewBlocks::read(note.content()), PreviewBlocks::read(twin.content()));
        EXPECT_EQ(NoteExport::markdownDocument(note.title(), note.content(), day, false),
            NoteExport::markdownDocument(twin.title(), twin.content(), day, false));
        OpenedPdf printed(NotePDF::render(note.title(), day, note.content(), std::nullopt, {}, fonts));
        OpenedPdf printedTwin(NotePDF::render(twin.title(), day, twin.content(), std::nullopt, {}, fonts));
        // More than one page is needed for the comparison to cover page breaks as well.
        ASSERT_GT(printedTwin.pages(), 1);
        ASSERT_EQ(printed.pages(), printedTwin.pages());
        for (int page = 0; page < printed.pages(); ++page)
            EXPECT_EQ(printed.text(page), printedTwin.text(page)) << page;
    }
}

TEST(NotePDF, PdfFilesOfANote)
{
    Note note(u"여행: 계획"_s, u"본문 글"_s, day, madeAt);
    note.setDrawingData(twoStrokes().encode());
    QString error;
    // The flag chooses between text with ink and ink alone; the second kind gets its own file
    // name, so the two exports do not overwrite each other.
    const QString withText = NoteExport::pdfFile(note, true, fonts, &error);
    ASSERT_FALSE(withText.isEmpty()) << error.toStdString();
    EXPECT_EQ(QFileInfo(withText).fileName(), u"여행- 계획.pdf"_s);
    const QString inkOnly = NoteExport::pdfFile(note, false, fonts, &error);
    ASSERT_FALSE(inkOnly.isEmpty()) << error.toStdString();
    EXPECT_EQ(QFileInfo(inkOnly).fileName(), u"여행- 계획 손글씨.pdf"_s);
    EXPECT_EQ(QFileInfo(inkOnly).permissions() & 0x0077, 0);

    QFile textFile(withText);
    ASSERT_TRUE(textFile.open(QIODevice::ReadOnly));
    OpenedPdf text(textFile.readAll());
    EXPECT_TRUE(text.text(0).contains(u"본문 글"_s));
    QFile inkFile(inkOnly);
    ASSERT_TRUE(inkFile.open(QIODevice::ReadOnly));
    OpenedPdf ink(inkFile.readAll());
    // The short text fills one page, and without it the same ink pages must remain.
    EXPECT_EQ(ink.pages(), text.pages() - 1);
    EXPECT_EQ(ink.pageWith(u"여행"_s), -1);

    // Handwriting this program cannot read is left out.
    note.setDrawingData("not ink"_ba);
    // With the earlier file gone, the page count below can come just from the new export.
    QFile::remove(inkOnly);
    const QString unreadable = NoteExport::pdfFile(note, false, fonts, &error);
    QFile unreadableFile(unreadable);
    ASSERT_TRUE(unreadableFile.open(QIODevice::ReadOnly));
    // With neither text nor readable ink the result is still a PDF, of one empty page.
    EXPECT_EQ(OpenedPdf(unreadableFile.readAll()).pages(), 1);
}

TEST(NotePDF, PngOfATallDrawingIsMadeInStripsWithTheSamePixels)
{
    // Lines of wavy words 60 apart, then one tall stroke that no cut can avoid.
    InkDrawing drawing;
    for (int line = 0; line < 14; ++line) {
        for (int word = 0; word < 4; ++word) {
            QList<QPointF> wave;
            for (int i = 0; i < 12; ++i)
                wave.append({20.0 + 60 * word + 3 * i, 40.0 + 60 * line + 8 * std::sin(i / 1.7 + line)});
            drawing.strokes.append(stroke(InkType::pen, 2.5, wave));
        }
    }
    drawing.strokes.append(stroke(InkType::marker, 12, {{30, 900}, {60, 1500}, {40, 2100}}));

    // These are pixel rows: 0 first, the image height last, and the cuts between strips in the
    // middle.
    const QList<int> tops = NotePDF::pngStripTops(drawing);
    const QRectF area = NotePDF::canvas(drawing);
    // The whole drawing in one image is the yardstick, both for where the cuts fall and for the
    // final pixels.
    const QImage ink = InkRenderer::image(drawing, area, NotePDF::inkScale);
    ASSERT_GT(tops.size(), 10);
    EXPECT_EQ(tops.first(), 0);
    EXPECT_EQ(tops.last(), ink.height());
    // Runs over the inner cuts, so the last strip is left out of the size check. The others may
    // stray from the nominal rows by half either way, the room a cut has to find an empty row.
    for (qsizetype i = 1; i + 1 < tops.size(); ++i) {
        SCOPED_TRACE(tops[i]);
        const int rows = tops[i] - tops[i - 1];
        EXPECT_GE(rows, NotePDF::pngStripRows / 2);
        EXPECT_LE(rows, NotePDF::pngStripRows * 3 / 2);
        // Among the lines, each cut falls between them, in a row without ink.
        if (tops[i] < 1700) {
            const int row = tops[i];
            // An untouched row of the ink image is fully transparent, with all its bytes 0.
            EXPECT_TRUE(std::all_of(ink.constScanLine(row), ink.constScanLine(row) + ink.bytesPerLine(),
                [](uchar byte) { return byte == 0; }));
        }
    }

    const std::optional<QByteArray> png = NotePDF::pngData(drawing);
    ASSERT_TRUE(png);
    const QImage read = QImage::fromData(*png, "PNG");
    ASSERT_EQ(read.size(), ink.size());
    QImage onWhite(ink.size(), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    QImage pixels = ink;
    // A pixel ratio above 1 would make the painter draw the image smaller; at 1 its pixels land
    // one to one.
    pixels.setDevicePixelRatio(1);
    QPainter painter(&onWhite);
    painter.drawImage(0, 0, pixels);
    // Painting has to end before the image is compared.
    painter.end();
    // Strips that were joined a row off, or drawn differently at a cut, would show up here as
    // unequal pixels.
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), onWhite);
}
