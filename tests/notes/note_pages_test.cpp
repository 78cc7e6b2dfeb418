/*
 * Checks the list of page images kept with a note as JSON: reading and writing it, stacking the
 * pages, caching the parsed list, and moving images from inside the JSON to the blob store. A page
 * names its picture by blob id or carries it inline as base64. The fixture provides the blob
 * store, and one test breaks it to see that no image is lost.
 */
#include "core/notes/note_pages.h"
#include "core/store/blob_store.h"
#include "fixtures/blob_store_fixture.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using NotePagesTest = BlobStoreFixture;

QByteArray json(const char *text)
{
    return QByteArray(text);
}

// Has the form of a blob id, 64 lowercase hexadecimal digits, without any blob behind it.
const QString blobA = QString(64, u'a');

} // namespace

// A list is taken whole or not at all: one element without a height or with a wrong type empties
// the result, even between two good ones. A null image counts as absent, and unknown keys are
// ignored.
TEST_F(NotePagesTest, ParsesOnlyWellFormedPageLists)
{
    const struct
    {
        const char *name;
        QByteArray data;
        QList<NotePage> pages;
    } cases[] = {
        {"robustness: no data", {}, {}},
        {"robustness: not JSON", json("페이지"), {}},
        {"robustness: not an array", json(R"({"w":600})"), {}},
        {"robustness: zero height", json(R"([{"w":600,"h":0,"blob":"x"}])"), {}},
        {"robustness: no image", json(R"([{"w":600,"h":800}])"), {}},
        {"robustness: an empty blob id", json(R"([{"w":600,"h":800,"blob":""}])"), {}},
        {"robustness: one element without h drops all",
            json(R"([{"w":600,"h":800,"blob":"a"},{"w":600,"blob":"b"},{"w":600,"h":800,"blob":"c"}])"), {}},
        {"robustness: a number for a text drops all", json(R"([{"w":600,"h":800,"blob":7}])"), {}},
        {"nominal: null image, extra key",
            json(R"([{"w":600,"h":776.5,"img":null,"blob":"b","rotation":90}])"),
            {{600, 776.5, std::nullopt, u"b"_s}}},
        {"nominal: legacy inline image", json(R"([{"w":600,"h":800,"img":"AAAA"}])"),
            {{600, 800, u"AAAA"_s, std::nullopt}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NotePages::parse(c.data), c.pages);
    }
}

TEST_F(NotePagesTest, EncodesOnlyPresentFieldsAndRoundTrips)
{
    const QList<NotePage> pages
        = {{600, 776.4705882352941, std::nullopt, blobA}, {600, 800, u"AAAA"_s, std::nullopt}};
    const QByteArray data = NotePages::encode(pages);
    // The keys come in alphabetical order and absent fields are left out. The height has to keep
    // all its digits, or the round trip below would not give an equal page.
    EXPECT_EQ(data,
        QByteArray(R"([{"blob":")" + blobA.toLatin1()
            + R"(","h":776.4705882352941,"w":600},{"h":800,"img":"AAAA","w":600}])"));
    EXPECT_EQ(NotePages::parse(data), pages);
    EXPECT_TRUE(NotePages::encode({}).isEmpty()); // an empty list is stored as no data
}

TEST_F(NotePagesTest, LaysThePagesOutInAStack)
{
    const QList<NotePage> pages = {{600, 800, std::nullopt, blobA}, {600, 400, std::nullopt, blobA}};
    // A gap of 24 stands above each page: the first begins at 24, the second at 24 + 800 + 24 =
    // 848. The bottom is 848 + 400 = 1248, with no gap after the last page.
    EXPECT_EQ(NotePages::tops(pages), (QList<double>{24, 848}));
    EXPECT_DOUBLE_EQ(NotePages::bottom(pages), 1248);
    EXPECT_TRUE(NotePages::tops({}).isEmpty());
    EXPECT_DOUBLE_EQ(NotePages::bottom({}), 0);
}

TEST_F(NotePagesTest, CachesByTheBytesOfTheData)
{
    // New ids keep these steps apart from entries that other tests may have left in the cache.
    const QUuid note = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    const QByteArray first = json(R"([{"w":600,"h":800,"blob":"a"}])");
    // Differs from the first only in one digit, so a cache that compared lengths alone would give
    // back the old height of 800.
    const QByteArray sameLength = json(R"([{"w":600,"h":900,"blob":"a"}])");
    const QByteArray otherBlob = json(R"([{"w":600,"h":900,"blob":"b"}])");
    const QByteArray longer = json(R"([{"w":600,"h":1000,"blob":"a"}])");
    const struct
    {
        const char *name;
        QUuid note;
        QByteArray data;
        QList<NotePage> pages;
    } steps[] = {
        {"first showing", note, first, {{600, 800, std::nullopt, u"a"_s}}},
        {"the same bytes again", note, first, {{600, 800, std::nullopt, u"a"_s}}},
        {"another height of the same length", note, sameLength, {{600, 900, std::nullopt, u"a"_s}}},
        {"another blob of the same length", note, otherBlob, {{600, 900, std::nullopt, u"b"_s}}},
        {"longer data", note, longer, {{600, 1000, std::nullopt, u"a"_s}}},
        {"another note, same bytes as the first", other, first, {{600, 800, std::nullopt, u"a"_s}}},
        {"no data", note, {}, {}},
    };
    // The order matters: each step meets what the earlier ones left in the cache. The last note id
    // but one is new, with bytes seen before.
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(NotePages::cached(s.note, s.data), s.pages);
    }
}

TEST_F(NotePagesTest, ListsWellFormedBlobIDs)
{
    // Still 64 characters long, but with one capital letter, which is enough to make it no valid
    // id.
    const QString upper = u"A"_s + blobA.mid(1);
    const QByteArray data = NotePages::encode(
        {{600, 1, std::nullopt, blobA}, {600, 1, std::nullopt, upper}, {600, 1, std::nullopt, blobA.left(63)},
            {600, 1, u"AAAA"_s, std::nullopt}, {600, 1, std::nullopt, blobA}});
    // The capital letter, the 63 characters and the inline image drop out. The id used by two
    // pages is listed twice, so callers get one entry per use.
    EXPECT_EQ(NotePages::blobIDs(data), (QStringList{blobA, blobA}));
}

TEST_F(NotePagesTest, MovesInlineImagesIntoTheBlobStore)
{
    // With no inline image there is nothing to move, and the empty result tells the caller that
    // the data needs no rewriting.
    EXPECT_FALSE(NotePages::migrateLegacy(NotePages::encode({{600, 800, std::nullopt, blobA}})));

    const QByteArray image("jpeg bytes");
    const QByteArray data
        = NotePages::encode({{600, 800, QString::fromLatin1(image.toBase64()), std::nullopt},
            {600, 800, u"not base64!"_s, std::nullopt}});
    const std::optional<QByteArray> migrated = NotePages::migrateLegacy(data);
    ASSERT_TRUE(migrated);
    const QList<NotePage> pages = NotePages::parse(*migrated);
    ASSERT_EQ(pages.size(), 2);
    // The inline text is replaced by the id of the decoded bytes, not of the base64, so the blob
    // can be read back as the original image.
    EXPECT_EQ(pages[0], (NotePage{600, 800, std::nullopt, BlobStore::id(image)}));
    EXPECT_EQ(BlobStore::read(BlobStore::id(image)), image);
    EXPECT_EQ(pages[1].img, u"not base64!"_s); // kept as it was
}

TEST_F(NotePagesTest, KeepsAnImageInlineWhenItsBlobCannotBeWritten)
{
    // From here on blobs cannot be written, so the move has to fail after the image has been
    // decoded.
    breakBlobStore();
    const QString inlineImage = QString::fromLatin1(QByteArray("jpeg bytes").toBase64());
    const std::optional<QByteArray> migrated
        = NotePages::migrateLegacy(NotePages::encode({{600, 800, inlineImage, std::nullopt}}));
    // A result is given although nothing moved: an inline image was found, and its page comes back
    // unchanged.
    ASSERT_TRUE(migrated);
    EXPECT_EQ(NotePages::parse(*migrated), (QList<NotePage>{{600, 800, inlineImage, std::nullopt}}));
}

TEST_F(NotePagesTest, ReadsAPageImageFromItsBlobOrElseInline)
{
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(red.save(&buffer, "PNG"));
    const QString stored = BlobStore::put(png);
    const QString inlined = QString::fromLatin1(png.toBase64());
    const QString missing = QString(64, u'b');

    // A blob id that is not empty decides alone: if it is missing or malformed, no image is given
    // even though a good one is inline. Only an absent or empty id lets the inline text be used.
    const struct
    {
        const char *name;
        std::optional<QString> blob;
        std::optional<QString> img;
        bool image;
    } cases[] = {
        {"nominal: a stored blob", stored, std::nullopt, true},
        {"nominal: inline only", std::nullopt, inlined, true},
        {"nominal: an empty blob id falls back to inline", u""_s, inlined, true},
        {"robustness: a missing blob ignores the inline image", missing, inlined, false},
        {"robustness: a path for a key", u"../blobs/x"_s, inlined, false},
        {"robustness: a key one digit too long", stored + u'0', inlined, false},
        {"robustness: inline text that is not base64", std::nullopt, u"@@@"_s, false},
        {"robustness: inline bytes that are no picture", std::nullopt, u"AAAA"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const NotePage page{600, 450, c.img, c.blob};
        const QImage image = NotePages::image(page);
        EXPECT_EQ(!image.isNull(), c.image);
        if (c.image) {
            EXPECT_EQ(image.size(), red.size());
            // 8 by 6 has the same proportions as the 40 by 30 original, so the size comes out
            // exact even if scaling keeps the aspect ratio.
            EXPECT_EQ(NotePages::image(page, QSize(8, 6)).size(), QSize(8, 6));
        }
    }
}
