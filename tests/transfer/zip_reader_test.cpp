/*
 * Tests ZipReader on archives held in memory, from the entries and texts it returns to the errors
 * it reports. Well-formed archives come from the program's own ZipWriter; those with wrong or
 * unusual fields come from ZipBuilder, and a few made by other archivers are read from fixture
 * files. Most tests walk a table of named cases, with SCOPED_TRACE putting the case into a failure
 * message. A rule runs through them: a read that fails returns an error and no entries, even if
 * earlier entries were good.
 */
#include "core/transfer/zip_reader.h"
#include "core/transfer/zip_writer.h"
#include "qstring_printing.h"
#include "zip_builder.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;
using ZipReader::ZipError;
using Kind = ZipError::Kind;

void PrintTo(const ZipError &e, std::ostream *os)
{
    *os << e.description().toStdString();
}

namespace {

// The paths in the order the reader returned them, so comparing this list checks order and count
// along with the names.
QStringList paths(const ZipReader::Result &result)
{
    QStringList list;
    for (const ZipReader::Entry &entry : result.entries)
        list.append(entry.path);
    return list;
}

// Returns the file instead of queuing it, so a test can override fields before passing it to
// archiveOf.
ZipBuilder::File file(const QByteArray &name, const QByteArray &data, int method = 8)
{
    ZipBuilder::File f;
    f.name = name;
    f.data = data;
    f.method = method;
    return f;
}

// A well-formed archive of the program's own writer, every entry deflated.
QByteArray written(std::initializer_list<std::pair<QString, QByteArray>> files,
    ZipWriter::Method method = ZipWriter::Method::deflated)
{
    // The writer derives sizes and checksums itself, so archives from here are consistent; use
    // ZipBuilder where a field has to be wrong.
    ZipWriter writer;
    for (const auto &[path, data] : files)
        writer.add(path, data, method);
    return writer.finish();
}

ZipBuilder archiveOf(std::initializer_list<ZipBuilder::File> files)
{
    ZipBuilder builder;
    for (const ZipBuilder::File &f : files)
        builder.files.append(f);
    return builder;
}

} // namespace

TEST(ZipReader, ReadsStoredAndDeflatedEntriesInDirectoryOrder)
{
    // The Korean text is repeated 200 times so that deflate has something to shrink and the reader
    // must expand it in full.
    const QByteArray text = QByteArray("# 회의록\n\n").repeated(200);
    ZipWriter writer;
    writer.add(u"Export/회의록 0123456789abcdef0123456789abcdef.md"_s, text, ZipWriter::Method::deflated);
    writer.add(u"Export/표.csv"_s, "이름,날짜\n", ZipWriter::Method::stored);
    writer.add(u"빈 파일.txt"_s, "", ZipWriter::Method::deflated);
    const ZipReader::Result result = ZipReader::entries(writer.finish());
    ASSERT_FALSE(result.error);
    ASSERT_EQ(paths(result),
        QStringList(
            {u"Export/회의록 0123456789abcdef0123456789abcdef.md"_s, u"Export/표.csv"_s, u"빈 파일.txt"_s}));
    EXPECT_EQ(result.entries[0].data, text);
    EXPECT_EQ(result.entries[1].data, "이름,날짜\n");
    EXPECT_EQ(result.entries[2].data, QByteArray());
    // No time was given to the writer, and such entries read back as the first moment a DOS date
    // can express.
    EXPECT_EQ(result.entries[0].modified, QDateTime(QDate(1980, 1, 1), QTime(0, 0)));
}

TEST(ZipReader, FindsTheEndRecord)
{
    // The smallest possible archive: a 4-byte signature and 18 zero bytes, which mean no entries,
    // a directory of size 0 and no comment.
    const QByteArray endOnly = ZipBuilder::u32(0x06054b50) + QByteArray(18, '\0');
    ASSERT_EQ(endOnly.size(), 22);

    ZipBuilder commented;
    commented.add("a.md", "a");
    // An end record of no entries inside the comment stands higher than the real one, but the
    // comment does not end where its length says.
    commented.comment = "note " + endOnly + " end";
    ZipBuilder longComment;
    longComment.add("a.md", "a");
    // The comment length is a 16-bit field, so 65535 is the largest it can declare and the
    // farthest the end record can lie from the end of the file.
    longComment.comment = QByteArray(65535, 'c');

    // Two cases pull against each other. A record followed by an undeclared byte is still
    // accepted, yet when the comment holds a record followed by " end", the real one, whose length
    // reaches the end of the file exactly, must win. One byte less than a whole record, or 65536
    // bytes behind it, means no zip at all.
    const struct
    {
        const char *name;
        QByteArray archive;
        std::optional<ZipError> error;
        QStringList paths;
    } cases[] = {
        {"21 bytes", endOnly.first(21), ZipError{Kind::notZip, {}}, {}},
        {"only an end record", endOnly, std::nullopt, {}},
        {"an end record inside the comment", commented.build(), std::nullopt, {u"a.md"_s}},
        {"the longest comment", longComment.build(), std::nullopt, {u"a.md"_s}},
        {"no end record", QByteArray("PK\3\4") + QByteArray(100, 'x'), ZipError{Kind::notZip, {}}, {}},
        {"end record beyond the comment's reach", endOnly + QByteArray(65536, 'c'),
            ZipError{Kind::notZip, {}}, {}},
        {"bytes after the end record", endOnly + "x", std::nullopt, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ZipReader::Result result = ZipReader::entries(c.archive);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(paths(result), c.paths);
    }
}

// Names and contents are free bytes, so they can look like zip structures. In the first name the
// last 20 bytes split as a locator would: 4 of signature, 4 of disk number, 8 of offset and 4 of
// disk count. The offset's highest byte is 0x98, which puts it past 2^63. The literal is in two
// pieces because the "d" of "disk" would otherwise be read as part of the \x07 escape.
TEST(ZipReader, ReadsBackNamesAndDataThatHoldEndRecordSignatures)
{
    using B = ZipBuilder;
    // The writer's last central record ends with its name, right before the end record, so the
    // last 20 bytes of that name stand where a ZIP64 locator would. Here its offset is past 2^63.
    const QByteArray hugeOffset = "notes/PK\x06\x07"
                                  "diskab\xEA\xB0\x80\xEB\x82\x98.txt";
    // A whole ZIP64 end record and its locator, pointing at that record, which says the archive
    // has no entries: the end of a one-entry archive whose 105 stored bytes put it at offset 257.
    const quint64 planted = 257;
    // The name is 56 + 20 = 76 bytes. Its copy in the directory starts after the local header,
    // name, data and fixed central header: 30 + 76 + 105 + 46 = 257, the offset the planted
    // locator gives. Changing the length of the name or data means recomputing `planted`. Its
    // bytes are all ASCII, so they survive the trip through QString.
    const QByteArray plantedEnd = B::u32(0x06064b50) + B::u64(44) + B::u16(45) + B::u16(45) + B::u32(0)
        + B::u32(0) + B::u64(0) + B::u64(0) + B::u64(0) + B::u64(planted) + B::u32(0x07064b50) + B::u32(0)
        + B::u64(planted) + B::u32(1);
    const QByteArray endRecord = B::u32(0x06054b50) + QByteArray(18, '\0');

    const struct
    {
        const char *name;
        QByteArray entryName;
        QByteArray data;
    } cases[] = {
        {"a locator signature at the end of the name", hugeOffset, "x"},
        {"a ZIP64 end record and its locator in the name", plantedEnd, QByteArray(105, 'd')},
        {"an end record at the end of the name", "a" + endRecord, "x"},
        {"end records in the data", "a.md", endRecord + plantedEnd + endRecord},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QString::fromUtf8(c.entryName);
        ZipWriter writer;
        // Stored, not deflated, so that the signatures in the data appear in the archive as they
        // are.
        EXPECT_TRUE(writer.add(path, c.data, ZipWriter::Method::stored));
        const ZipReader::Result result = ZipReader::entries(writer.finish());
        EXPECT_EQ(result.error, std::nullopt);
        EXPECT_EQ(paths(result), QStringList({path}));
        // EXPECT lets the test go on after a failure, so the size is checked before the entry is
        // indexed.
        if (result.entries.size() == 1) {
            EXPECT_EQ(result.entries[0].data, c.data);
        }
    }
}

TEST(ZipReader, ReadsNames)
{
    // 0xC7 and 0xD1 are both lead bytes in UTF-8 with no continuation byte behind them, so each
    // becomes one replacement character.
    ZipBuilder::File legacy = file("\xC7\xD1.md", "x"); // "한" in the legacy Korean code page
    ZipBuilder::File legacyFlagged = legacy;
    // Bit 11 declares the name to be UTF-8. The result is expected to be the same with and without
    // it.
    legacyFlagged.flags = 1 << 11;
    const ZipReader::Result result = ZipReader::entries(
        archiveOf({file("a/", ""), file("a\\b.md", "b"), legacy, legacyFlagged, file("노트/제목.md", "c")})
            .build());
    ASSERT_FALSE(result.error);
    const QString replaced = QString(QChar::ReplacementCharacter);
    // Five files give four paths: the folder entry "a/" is left out, and the backslash in "a\b.md"
    // is turned into a slash.
    EXPECT_EQ(paths(result),
        QStringList({u"a/b.md"_s, replaced.repeated(2) + u".md"_s, replaced.repeated(2) + u".md"_s,
            u"노트/제목.md"_s}));
}

TEST(ZipReader, ReadsModificationTimes)
{
    ZipBuilder::File undated = file("undated.md", "x");
    // Day and month 0 do not exist, so the time is expected to be invalid even though the clock
    // part is a good one.
    undated.date = 0;
    undated.time = 0x7A3C;
    ZipBuilder::File rolled = file("rolled.md", "x");
    rolled.date = (44 << 9) | (13 << 5) | 1; // month 13 of 2024 is January 2025
    rolled.time = 0;
    const ZipReader::Result result
        = ZipReader::entries(archiveOf({file("dated.md", "x"), undated, rolled}).build());
    ASSERT_FALSE(result.error);
    ASSERT_EQ(result.entries.size(), 3);
    // The builder's default stamp, decoded: 28 two-second steps make the 56 seconds.
    EXPECT_EQ(result.entries[0].modified, QDateTime(QDate(2024, 1, 1), QTime(15, 17, 56)));
    EXPECT_FALSE(result.entries[1].modified.isValid());
    EXPECT_EQ(result.entries[2].modified, QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
}

TEST(ZipReader, ExpandsNestedArchivesTwoLevelsDown)
{
    // Export-1.zip is the first level and Inner.ZIP the second. Deep.zip would be a third, so it
    // stays an ordinary entry with its bytes untouched.
    const QByteArray deepest = written({{u"y.md"_s, "y"}});
    const QByteArray inner = written({{u"x.md"_s, "x"}, {u"Deep.zip"_s, deepest}}, ZipWriter::Method::stored);
    const QByteArray outer = written({{u"Page.md"_s, "p"}, {u"Inner.ZIP"_s, inner}});
    const ZipReader::Result result = ZipReader::entries(written(
        {{u"first.md"_s, "1"}, {u"Export-1.zip"_s, outer}, {u"last.md"_s, "2"}}, ZipWriter::Method::stored));
    ASSERT_FALSE(result.error);
    // The entries of a nested archive take its place in the order, between first.md and last.md,
    // under its name without the extension, which is matched in either case.
    EXPECT_EQ(paths(result),
        QStringList({u"first.md"_s, u"Export-1/Page.md"_s, u"Export-1/Inner/x.md"_s,
            u"Export-1/Inner/Deep.zip"_s, u"last.md"_s}));
    EXPECT_EQ(result.entries[3].data, deepest);

    // A broken archive inside fails the whole read.
    const ZipReader::Result failed = ZipReader::entries(
        written({{u"first.md"_s, "1"}, {u"Export-1.zip"_s, "these bytes hold no archive at all"}}));
    // The inner failure is reported with its own kind, and the good first.md is dropped with the
    // rest.
    EXPECT_EQ(failed.error, (ZipError{Kind::notZip, {}}));
    EXPECT_TRUE(failed.entries.isEmpty());
}

TEST(ZipReader, RefusesParentStepsMadeByNesting)
{
    // A nested archive's entries stand behind its name less ".zip", so "...zip" leads them out.
    const QByteArray evil = written({{u"evil.txt"_s, "x"}});
    // A good entry comes first, so the refused cases also show that entries already read are not
    // handed out.
    const auto inside = [&](const QString &name) { return written({{u"ok.md"_s, "ok"}, {name, evil}}); };
    // What counts is the whole path step left after removing ".zip": "...zip" leaves "..", which
    // is refused, while "..a.zip" leaves "..a", "a...zip" leaves "a.." and "..zip" leaves a single
    // dot, none of which leads upwards.
    const struct
    {
        const char *name;
        QByteArray archive;
        bool refused;
    } cases[] = {
        {"at the top", inside(u"...zip"_s), true},
        {"in a folder", inside(u"docs/...zip"_s), true},
        {"upper case", inside(u"docs/...ZIP"_s), true},
        {"with backslashes", inside(u"docs\\...zip"_s), true},
        {"one level down", written({{u"Export.zip"_s, inside(u"...zip"_s)}}), true},
        {"a name that only begins with dots", inside(u"..a.zip"_s), false},
        {"a name that only ends with dots", inside(u"a...zip"_s), false},
        {"two dots alone", inside(u"..zip"_s), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ZipReader::Result result = ZipReader::entries(c.archive);
        if (c.refused) {
            EXPECT_EQ(result.error, (ZipError{Kind::corrupt, {}}));
            EXPECT_TRUE(result.entries.isEmpty());
        } else {
            EXPECT_FALSE(result.error);
            EXPECT_EQ(result.entries.size(), 2);
        }
        for (const ZipReader::Entry &entry : result.entries)
            EXPECT_FALSE(entry.path.split(u'/').contains(u".."_s)) << entry.path.toStdString();
    }
}

TEST(ZipReader, ReadsZip64SizesAndOffsets)
{
    ZipBuilder::File big = file("big.md", QByteArray("zip64 ").repeated(1000));
    big.zip64 = true;
    ZipBuilder::File plain = file("plain.md", "plain", 0);
    // One classic and one ZIP64 entry share the directory, so the reader has to decide for each
    // entry where its sizes and offset stand.
    ZipBuilder builder = archiveOf({plain, big});
    builder.zip64End = true;
    const ZipReader::Result result = ZipReader::entries(builder.build());
    ASSERT_FALSE(result.error);
    EXPECT_EQ(paths(result), QStringList({u"plain.md"_s, u"big.md"_s}));
    EXPECT_EQ(result.entries[1].data, big.data);

    // A locator that points nowhere valid leaves the classic values standing.
    ZipBuilder classic = archiveOf({plain});
    QByteArray stray = classic.build();
    // The end record without a comment is the last 22 bytes, so the locator lands right before it,
    // where a reader looks for one. Its offset of 999999 lies far beyond this small archive, and
    // inserting after the directory leaves the classic offsets correct.
    stray.insert(stray.size() - 22,
        ZipBuilder::u32(0x07064b50) + ZipBuilder::u32(0) + ZipBuilder::u64(999999) + ZipBuilder::u32(1));
    const ZipReader::Result strayResult = ZipReader::entries(stray);
    ASSERT_FALSE(strayResult.error);
    EXPECT_EQ(paths(strayResult), QStringList({u"plain.md"_s}));
}

TEST(ZipReader, RefusesWhatItCannotReadWhole)
{
    // A mebibyte of zeros deflates to a tiny stream, so the declared size is what has to be
    // distrusted, not the size of the archive.
    const QByteArray zeros(1 << 20, '\0');
    ZipBuilder::File method12 = file("a.md", "a", 12);
    ZipBuilder::File hugeDeclared = file("bomb.bin", zeros);
    hugeDeclared.uncompressedSize = 0xFFFFFFFF;
    ZipBuilder::File zip64Huge = file("bomb.bin", zeros);
    zip64Huge.zip64 = true;
    zip64Huge.uncompressedSize = quint64(1) << 40;
    ZipBuilder::File overflowing = file("bomb.bin", zeros);
    overflowing.zip64 = true;
    // As a signed 64-bit number this size would be negative and could slip under a plain upper
    // limit.
    overflowing.uncompressedSize = quint64(1) << 63;
    ZipBuilder::File expandsPastSize = file("bomb.bin", zeros);
    // The stream really expands to 1048576 bytes, so reading has to stop at the declared 1000 and
    // fail.
    expandsPastSize.uncompressedSize = 1000;
    ZipBuilder::File endsEarly = file("short.md", "short");
    // "short" has 5 bytes, one fewer than declared.
    endsEarly.uncompressedSize = 6;
    ZipBuilder::File emptyDeclared = file("empty.md", "");
    // A declared size of 0 with a stream behind it is accepted as an empty entry; the checksum is
    // that of no data, so it agrees.
    emptyDeclared.raw = ZipBuilder::deflated("ignored");
    ZipBuilder::File badCrcStored = file("a.md", "a", 0);
    badCrcStored.crc = 1;
    ZipBuilder::File badCrcDeflated = file("a.md", "abc");
    badCrcDeflated.crc = 1;
    ZipBuilder::File garbage = file("a.md", "abc");
    // The first byte selects the reserved deflate block type 3, so the stream is invalid from its
    // first bits.
    garbage.raw = QByteArray("\xFF\xFF\xFF\xFF", 4);

    const ZipError corrupt{Kind::corrupt, {}};
    // Method 12 is reported as unsupported, along with its number, because the user can act on
    // that; the other failures are plain damage. Parent steps are refused at the start, middle and
    // end of a path, with either kind of slash.
    const struct
    {
        const char *name;
        ZipBuilder archive;
        std::optional<ZipError> error;
    } cases[] = {
        {"method 12", archiveOf({file("ok.md", "ok"), method12}), ZipError{Kind::unsupported, 12}},
        {"declared size above the entry limit", archiveOf({hugeDeclared}), corrupt},
        {"ZIP64 size of a terabyte", archiveOf({zip64Huge}), corrupt},
        {"ZIP64 size beyond 2^63", archiveOf({overflowing}), corrupt},
        {"stream longer than declared", archiveOf({expandsPastSize}), corrupt},
        {"stream shorter than declared", archiveOf({endsEarly}), corrupt},
        {"declared empty", archiveOf({emptyDeclared}), std::nullopt},
        {"stored CRC mismatch", archiveOf({badCrcStored}), corrupt},
        {"deflated CRC mismatch", archiveOf({badCrcDeflated}), corrupt},
        {"not a deflate stream", archiveOf({garbage}), corrupt},
        {"parent step", archiveOf({file("ok.md", "ok"), file("../evil.md", "x")}), corrupt},
        {"parent step inside", archiveOf({file("a/../../evil.md", "x")}), corrupt},
        {"parent step with backslashes", archiveOf({file("..\\evil.md", "x")}), corrupt},
        {"parent step at the end", archiveOf({file("a/..", "x")}), corrupt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ZipReader::Result result = ZipReader::entries(c.archive.build());
        EXPECT_EQ(result.error, c.error);
        if (c.error) {
            EXPECT_TRUE(result.entries.isEmpty());
        }
    }
}

// Archives as the archivers of the system make them (zip, 7z and Python's zipfile), each of one
// small note; each says why it cannot be read and what to do.
TEST(ZipReader, NamesWhyAnArchiveCannotBeRead)
{
    // The advice shared by the messages about compression methods; its leading space separates it
    // from the sentence before.
    const QString recompress = u" 기본(Deflate) 방식으로 다시 압축해 주세요"_s;
    const struct
    {
        const char *file;
        // The second value is the method number from the archive, and it chooses the wording: 99
        // marks AES, so that message names it, while the plain password message goes with 0.
        ZipError error;
        QString description;
    } cases[] = {
        {"zipcrypto.zip", {Kind::encrypted, 0},
            u"암호가 걸린 zip은 가져올 수 없습니다. 암호를 풀어 다시 압축해 주세요"_s},
        {"aes.zip", {Kind::encrypted, 99},
            u"AES로 암호가 걸린 zip은 가져올 수 없습니다. 암호를 풀어 다시 압축해 주세요"_s},
        {"lzma.zip", {Kind::unsupported, 14}, u"LZMA 압축은 지원하지 않습니다."_s + recompress},
        {"bzip2.zip", {Kind::unsupported, 12}, u"bzip2 압축은 지원하지 않습니다."_s + recompress},
        {"deflate64.zip", {Kind::unsupported, 9}, u"Deflate64 압축은 지원하지 않습니다."_s + recompress},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        QFile file(
            QStringLiteral(BW_SOURCE_DIR "/tests/fixtures/unreadable-files/") + QString::fromUtf8(c.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const ZipReader::Result result = ZipReader::entries(file.readAll());
        EXPECT_EQ(result.error, c.error);
        // value_or keeps an unexpectedly successful read from dereferencing an empty optional; the
        // comparison then fails with a message.
        EXPECT_EQ(result.error.value_or(ZipError{}).description(), c.description);
    }

    // Descriptions are built straight from the error here, with no archive behind them. Method 93
    // has a name to show, while 77 has none and appears as a number.
    const struct
    {
        ZipError error;
        QString description;
    } others[] = {
        {{Kind::unsupported, 93}, u"Zstandard 압축은 지원하지 않습니다."_s + recompress},
        {{Kind::unsupported, 77}, u"지원하지 않는 압축 방식입니다 (압축 방식 77)."_s + recompress},
        {{Kind::notZip, 0}, u"zip 파일이 아닙니다"_s},
        {{Kind::corrupt, 0}, u"zip 파일이 손상되었습니다"_s},
    };
    for (const auto &c : others)
        EXPECT_EQ(c.error.description(), c.description);
}

TEST(ZipReader, BoundsWhatOneReadHolds)
{
    const QByteArray kilobyte(1000, 'k');
    // At most 1000 bytes for one entry and 2500 for everything held in one read.
    const ZipReader::Limits limits{1000, 2500};
    // About 100 bytes each: the entries inside are deflated.
    const QByteArray nestedOne = written({{u"a.md"_s, kilobyte}});
    const QByteArray nestedTwo = written({{u"a.md"_s, kilobyte}, {u"b.md"_s, kilobyte}});
    // Two entries come to 2000 bytes and fit, three come to 3000 and do not. With nesting, x.md
    // and nestedOne hold 2000 bytes plus about 100 for the inner archive, while nestedTwo brings
    // the contents to 3000. The total must therefore run on through nested archives; starting
    // again at 0 inside each would let the last case pass.
    const struct
    {
        const char *name;
        QByteArray archive;
        bool fits;
    } cases[] = {
        {"two entries within the total", written({{u"a.md"_s, kilobyte}, {u"b.md"_s, kilobyte}}), true},
        {"an entry above the entry limit", written({{u"a.md"_s, kilobyte + "k"}}), false},
        {"three entries above the total",
            written({{u"a.md"_s, kilobyte}, {u"b.md"_s, kilobyte}, {u"c.md"_s, kilobyte}}), false},
        {"a nested archive within the total", written({{u"x.md"_s, kilobyte}, {u"n.zip"_s, nestedOne}}),
            true},
        {"nested entries above the total", written({{u"x.md"_s, kilobyte}, {u"n.zip"_s, nestedTwo}}), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ZipReader::Result result = ZipReader::entries(c.archive, limits);
        EXPECT_EQ(!result.error, c.fits);
        if (!c.fits) {
            EXPECT_EQ(result.error, (ZipError{Kind::corrupt, {}}));
        }
    }
}

TEST(ZipReader, RefusesEveryTruncationAndDamage)
{
    const QByteArray archive = written({{u"Export/a.md"_s, QByteArray("첫 페이지\n").repeated(50)},
        {u"Export/b.csv"_s, "Name,Date\nx,2024-01-01\n"}});
    ASSERT_FALSE(ZipReader::entries(archive).error);
    // Cut anywhere: the end record is gone, or what it points to is.
    for (qsizetype length = 0; length < archive.size(); ++length) {
        SCOPED_TRACE(length);
        // Starts with the empty array and stops one byte short of the whole archive. The kind of
        // error is left open, since it depends on where the cut falls.
        const ZipReader::Result cut = ZipReader::entries(archive.first(length));
        EXPECT_TRUE(cut.error);
        EXPECT_TRUE(cut.entries.isEmpty());
    }
    // Bytes taken out of the middle leave the directory pointing at the wrong places.
    for (qsizetype at : {qsizetype(0), qsizetype(10), qsizetype(40), archive.size() / 2}) {
        SCOPED_TRACE(at);
        QByteArray damaged = archive;
        // The end record at the tail stays whole, so the data is still recognised as a zip and the
        // expected error is corrupt, not notZip.
        damaged.remove(at, 7);
        EXPECT_EQ(ZipReader::entries(damaged).error, (ZipError{Kind::corrupt, {}}));
    }
}

TEST(ZipReader, TellsAZipByItsFirstTwoBytes)
{
    // Besides the two letters, more than four bytes are needed: "PK\3\4" alone is refused and the
    // same with one more byte is accepted. "PKxyz" passes although it is no archive, so a true
    // result does not promise that entries can read the data.
    const struct
    {
        // The explicit length matters where the data ends in a zero byte, at which the plain
        // constructor would stop.
        QByteArray data;
        bool zip;
    } cases[] = {
        {QByteArray("PK\3\4", 4), false},
        {QByteArray("PK\3\4\0", 5), true},
        {QByteArray("PKxyz"), true},
        {QByteArray("%PDF-1.7"), false},
        {QByteArray(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data.toHex().toStdString());
        EXPECT_EQ(ZipReader::isZip(c.data), c.zip);
    }
}
