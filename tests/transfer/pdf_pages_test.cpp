#include "core/notes/note_pages.h"
#include "core/store/blob_store.h"
#include "core/store/model_context.h"
#include "core/store/note.h"
#include "core/transfer/pdf_import.h"
#include "core/transfer/pdf_pages.h"
#include "fixtures/blob_store_fixture.h"

#include <QBuffer>
#include <QFile>
#include <QFutureWatcher>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using PdfPagesTest = BlobStoreFixture;

const QString blobA = QString(64, u'a');

// A PDF of `count` pages drawn by Qt: each page black in its top half.
QByteArray writtenPdf(int count, QPageSize size = QPageSize(QPageSize::Letter))
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(size);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            writer.newPage();
        const QRect page = painter.viewport();
        painter.fillRect(QRect(0, 0, page.width(), page.height() / 2), Qt::black);
    }
    painter.end();
    return bytes;
}

// A PDF of these objects, numbered from 1; object 1 is the catalog.
QByteArray pdfOf(const QStringList &objects)
{
    QByteArray pdf = "%PDF-1.7\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += u"%1 0 obj\n%2\nendobj\n"_s.arg(i + 1).arg(objects[i]).toLatin1();
    }
    const qsizetype xref = pdf.size();
    pdf += u"xref\n0 %1\n0000000000 65535 f \n"_s.arg(objects.size() + 1).toLatin1();
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += u"trailer\n<< /Size %1 /Root 1 0 R >>\nstartxref\n%2\n%%EOF\n"_s.arg(objects.size() + 1)
               .arg(xref)
               .toLatin1();
    return pdf;
}

// A stream object of ASCII content.
QString stream(const QString &dictionary, const QString &content)
{
    return u"<< %1 /Length %2 >>\nstream\n%3\nendstream"_s.arg(dictionary).arg(content.size()).arg(content);
}

// A PDF written by hand, one page per media box (and rotation), for pages Qt cannot write.
QByteArray handPdf(const QStringList &pages)
{
    QStringList objects;
    QStringList kids;
    for (qsizetype i = 0; i < pages.size(); ++i)
        kids << u"%1 0 R"_s.arg(i + 3);
    objects << u"<< /Type /Catalog /Pages 2 0 R >>"_s;
    objects << u"<< /Type /Pages /Kids [%1] /Count %2 >>"_s.arg(kids.join(u' ')).arg(pages.size());
    for (const QString &page : pages)
        objects << u"<< /Type /Page /Parent 2 0 R %1 >>"_s.arg(page);
    return pdfOf(objects);
}

// A page of 300 × 400 points as a reader leaves it: a line of text under a yellow highlight
// (20–150, 300–320 from the bottom), a note whose icon the viewer draws itself (200–220, 300–320),
// and a text field filled in with "Kim" (20–200, 100–130), which the page image lacks: Qt PDF
// draws no form field, with or without its appearance.
QByteArray annotatedPdf()
{
    return pdfOf({
        u"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [7 0 R] /DA (/Helv 0 Tf 0 g) "
        u"/DR << /Font << /Helv 8 0 R >> >> >> >>"_s,
        u"<< /Type /Pages /Kids [3 0 R] /Count 1 >>"_s,
        u"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents 4 0 R "
        u"/Resources << /Font << /F1 8 0 R >> >> /Annots [5 0 R 6 0 R 7 0 R] >>"_s,
        stream({}, u"BT /F1 12 Tf 20 305 Td (Highlighted words) Tj ET"_s),
        u"<< /Type /Annot /Subtype /Highlight /Rect [20 300 150 320] "
        u"/QuadPoints [20 320 150 320 20 300 150 300] /C [1 1 0] /F 4 /AP << /N 9 0 R >> >>"_s,
        u"<< /Type /Annot /Subtype /Text /Rect [200 300 220 320] /Contents (A note) /C [1 0.8 0] "
        u"/Name /Comment /F 4 >>"_s,
        u"<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (Kim) /F 4 /Rect [20 100 200 130] "
        u"/DA (/Helv 14 Tf 0 0 1 rg) /P 3 0 R /AP << /N 10 0 R >> >>"_s,
        u"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"_s,
        stream(u"/Type /XObject /Subtype /Form /BBox [0 0 130 20] "
               u"/Resources << /ExtGState << /G << /BM /Multiply >> >> >>"_s,
            u"/G gs 1 1 0 rg 0 0 130 20 re f"_s),
        stream(u"/Type /XObject /Subtype /Form /BBox [0 0 180 30] /Resources << /Font << /Helv 8 0 R >> >>"_s,
            u"/Tx BMC 0.8 0.9 1 rg 0 0 180 30 re f BT /Helv 14 Tf 0 0 1 rg 4 9 Td (Kim) Tj ET EMC"_s),
    });
}

QImage imageOf(const NotePage &page)
{
    return QImage::fromData(
        page.blob ? BlobStore::read(*page.blob) : QByteArray::fromBase64(page.img->toLatin1()));
}

} // namespace

TEST_F(PdfPagesTest, KeepsTheStrokesBelowThePageStack)
{
    // A stroke from y0 to y1, drawn with a wide nib, under a transform.
    const auto stroke = [](float y0, float y1, const QTransform &transform = {}) {
        InkStroke s;
        s.transform = transform;
        s.points = {{10, y0, 0, 8, 8}, {20, y1, 0.1f, 8, 8}};
        return s;
    };
    // Written at half size, drawn at 415 to 421: above the limit although its points lie below it.
    const InkStroke shrunk = stroke(830, 842, QTransform::fromScale(0.5, 0.5));
    // Points at 415 to 421, drawn at 830 to 842 with the nib around: middle 836.
    const InkStroke grown = stroke(415, 421, QTransform::fromScale(2, 2));
    const InkDrawing drawing{{stroke(830, 842), stroke(830, 841.8f), stroke(100, 2000), stroke(900, 910),
        InkStroke(), shrunk, grown}};
    const QList<NotePage> page = {{600, 800, std::nullopt, blobA}}; // bottom 824, limit 836
    EXPECT_EQ(PdfPages::strokesBelow(drawing, page).strokes,
        (QList<InkStroke>{stroke(830, 842), stroke(100, 2000), stroke(900, 910), grown}));
    EXPECT_EQ(PdfPages::strokesBelow(drawing, {}), drawing);
}

TEST_F(PdfPagesTest, KeepsAPageImageInlineWhenItsBlobCannotBeWritten)
{
    breakBlobStore();
    const std::optional<PdfPages::RenderResult> rendered = PdfPages::render(writtenPdf(1));
    ASSERT_TRUE(rendered);
    ASSERT_EQ(rendered->pages.size(), 1);
    EXPECT_FALSE(rendered->pages[0].blob);
    ASSERT_TRUE(rendered->pages[0].img);
    EXPECT_EQ(imageOf(rendered->pages[0]).size(), QSize(1200, 1552));
}

TEST_F(PdfPagesTest, RendersALetterPage)
{
    const std::optional<PdfPages::RenderResult> result = PdfPages::render(writtenPdf(1));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->pageCount, 1);
    ASSERT_EQ(result->pages.size(), 1);
    const NotePage &page = result->pages[0];
    EXPECT_DOUBLE_EQ(page.w, 600);
    EXPECT_NEAR(page.h, 776.47, 0.01);
    EXPECT_FALSE(page.img);
    ASSERT_TRUE(page.blob);
    EXPECT_TRUE(BlobStore::isValidID(*page.blob));
    const QImage image = imageOf(page);
    EXPECT_EQ(image.size(), QSize(1200, 1552));
    EXPECT_LT(qGray(image.pixel(600, 300)), 40); // the drawing
    EXPECT_GT(qGray(image.pixel(600, 1300)), 215); // white paper, not black
    EXPECT_EQ(NotePages::encode(result->pages).contains("\"img\""), false);
}

TEST_F(PdfPagesTest, DrawsThePageWithItsAnnotations)
{
    const std::optional<PdfPages::RenderResult> result = PdfPages::render(annotatedPdf());
    ASSERT_TRUE(result);
    ASSERT_EQ(result->pages.size(), 1);
    const QImage image = imageOf(result->pages[0]);
    ASSERT_EQ(image.size(), QSize(1200, 1600));
    // Four pixels to the point, from the top.
    const auto at = [&](int x, int y) { return image.pixelColor(x * 4, (400 - y) * 4); };

    const QColor highlight = at(140, 310); // beside the words, under the highlight
    EXPECT_GT(highlight.red(), 220);
    EXPECT_GT(highlight.green(), 220);
    EXPECT_LT(highlight.blue(), 80);
    // The words stay readable under it.
    int dark = 0;
    for (int x = 20 * 4; x < 120 * 4; ++x)
        dark += qGray(image.pixel(x, (400 - 308) * 4)) < 100;
    EXPECT_GT(dark, 20);
    EXPECT_LT(qGray(at(210, 310).rgb()), 230); // the note's icon
    EXPECT_GT(qGray(at(250, 250).rgb()), 240); // paper elsewhere
}

TEST_F(PdfPagesTest, RendersRotatedAndSkipsUndrawablePages)
{
    const QByteArray pdf = handPdf({
        u"/MediaBox [0 0 612 792] /Rotate 90"_s,
        u"/MediaBox [0 0 100 14400]"_s, // 1200 × 172800 pixels: too tall to draw
        u"/MediaBox [0 0 612 792]"_s,
        u"/MediaBox [0 0 0 0]"_s, // read by the PDF engine as a letter page
    });
    QList<std::pair<int, int>> progress;
    const std::optional<PdfPages::RenderResult> result = PdfPages::render(pdf, [&](int done, int total) {
        progress.append({done, total});
    });
    ASSERT_TRUE(result);
    EXPECT_EQ(result->pageCount, 4);
    ASSERT_EQ(result->pages.size(), 3);
    EXPECT_NEAR(result->pages[0].h, 463.64, 0.01);
    EXPECT_EQ(imageOf(result->pages[0]).size(), QSize(1200, 927));
    EXPECT_NEAR(result->pages[1].h, 776.47, 0.01);
    EXPECT_NEAR(result->pages[2].h, 776.47, 0.01);
    EXPECT_EQ(progress, (QList<std::pair<int, int>>{{1, 4}, {3, 4}, {4, 4}}));
}

TEST_F(PdfPagesTest, RefusesWhatIsNotAPdf)
{
    EXPECT_FALSE(PdfPages::render(QByteArray("그냥 글")));
    EXPECT_FALSE(PdfPages::render({}));
    EXPECT_FALSE(PdfPages::render(writtenPdf(2).left(200))); // cut short
}

// A one-page PDF locked with a user password by qpdf (256-bit AES).
TEST_F(PdfPagesTest, SaysWhenAPdfNeedsAPassword)
{
    QFile file(QStringLiteral(BW_SOURCE_DIR "/tests/fixtures/unreadable-files/password.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<PdfPages::RenderResult> locked = PdfPages::render(file.readAll());
    ASSERT_TRUE(locked);
    EXPECT_TRUE(locked->needsPassword);
    EXPECT_TRUE(locked->pages.isEmpty());
    const std::optional<PdfPages::RenderResult> open = PdfPages::render(writtenPdf(1));
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->needsPassword);

    QTemporaryDir dir;
    QString error;
    const std::unique_ptr<ModelContext> context = ModelContext::open(dir.filePath(u"Test.store"_s), &error);
    ASSERT_TRUE(context) << error.toStdString();
    const PdfImport::Result result = PdfImport::createNotes(locked, u"잠긴 문서"_s, *context, QDateTime());
    EXPECT_EQ(
        result.message, u"암호가 걸린 PDF는 가져올 수 없습니다. 암호 없이 저장한 PDF를 가져와 주세요"_s);
    EXPECT_TRUE(result.notes.isEmpty());
    EXPECT_TRUE(context->fetch<Note>().isEmpty());
    EXPECT_EQ(PdfImport::createNotes(std::nullopt, u"x"_s, *context, QDateTime()).message,
        u"PDF를 열지 못했습니다"_s);
}

TEST_F(PdfPagesTest, RendersAtMostSixtyPagesInTheBackground)
{
    QFutureWatcher<std::optional<PdfPages::RenderResult>> watcher;
    QSignalSpy finished(&watcher, &QFutureWatcherBase::finished);
    QList<int> values;
    QObject::connect(&watcher, &QFutureWatcherBase::progressValueChanged, &watcher,
        [&values](int value) { values.append(value); });
    watcher.setFuture(PdfPages::renderInBackground(writtenPdf(75, QPageSize(QPageSize::A6))));
    ASSERT_TRUE(finished.wait(60'000));
    const std::optional<PdfPages::RenderResult> result = watcher.result();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->pageCount, 75);
    EXPECT_EQ(result->pages.size(), 60);
    EXPECT_EQ(watcher.progressMaximum(), 60);
    ASSERT_FALSE(values.isEmpty());
    EXPECT_EQ(values.last(), 60);
}
