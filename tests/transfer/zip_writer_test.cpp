/*
 * Tests ZipWriter from two sides: Python reads whole archives back through readWithPython, and the
 * raw bytes are compared at fixed offsets. Entries go in through add or addStored; a writer in
 * memory hands over its archive from finish, while one on a device sends entries out as they are
 * added and needs end to write the directory. Refusals matter as much as successes: a rejected
 * entry must leave the archive byte for byte as it was. Contents are fixed text, long runs or
 * seeded noise, so results repeat from run to run.
 */
#include "core/transfer/zip_format.h"
#include "core/transfer/zip_writer.h"
#include "python_zip_reader.h"
#include "qstring_printing.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Reads in zip's little-endian order whatever the host's order or the alignment of the offset. The
// range is unchecked, so at + 2 must not pass the end of the bytes.
quint16 u16(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// The same for four bytes: 50 4B 03 04 reads as 0x04034B50.
quint32 u32(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

QByteArray noise(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The fixed seed makes calls of the same size return equal bytes. Noise hardly compresses, so
    // it takes deflate through input it cannot shrink.
    QRandomGenerator generator(7);
    for (char &c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

} // namespace

TEST(ZipWriter, AnIndependentReaderGetsEveryEntryBack)
{
    // Four jamo of three bytes each, 12 bytes in UTF-8, against 6 for the two composed syllables
    // the reader must report.
    const QString decomposed = u"노트"_s.normalized(QString::NormalizationForm_D);
    // The last entry repeats the first one's path with other contents: both must come back, in
    // order, neither replacing the other. Empty contents are tried with both methods.
    const struct
    {
        QString path;
        QByteArray data;
        ZipWriter::Method method;
        QString readName;
    } entries[] = {
        {u"백업/노트/회의.md"_s, "# 회의\n본문\n"_ba, ZipWriter::Method::stored, u"백업/노트/회의.md"_s},
        {u"백업/"_s + decomposed + u"/자모.md"_s, "jamo"_ba, ZipWriter::Method::deflated,
            u"백업/노트/자모.md"_s},
        {u"백업/손글씨/🎨 그림.png"_s, noise(5000), ZipWriter::Method::stored, u"백업/손글씨/🎨 그림.png"_s},
        {u"백업/빈 파일.md"_s, QByteArray(), ZipWriter::Method::stored, u"백업/빈 파일.md"_s},
        {u"백업/빈 압축.md"_s, QByteArray(), ZipWriter::Method::deflated, u"백업/빈 압축.md"_s},
        {u"백업/반복.txt"_s, QByteArray(300000, 'a') + "끝"_ba, ZipWriter::Method::deflated,
            u"백업/반복.txt"_s},
        {u"백업/잡음.bin"_s, noise(70000), ZipWriter::Method::deflated, u"백업/잡음.bin"_s},
        {u"백업/노트/회의.md"_s, "두 번째"_ba, ZipWriter::Method::stored, u"백업/노트/회의.md"_s},
    };
    ZipWriter writer;
    for (const auto &e : entries)
        ASSERT_TRUE(writer.add(e.path, e.data, e.method));
    const QByteArray archive = writer.finish();
    // Stored plainly, the run alone would take 300,000 bytes, well over this bound of 175,000. The
    // slack leaves room for headers and for noise that deflate cannot shrink.
    EXPECT_LT(archive.size(), 100000 + 70000 + 5000); // the long run of "a" was compressed

    const std::optional<QList<ReadEntry>> read = readWithPython(archive);
    ASSERT_TRUE(read) << "python3 is needed to read the archive back";
    // Has to stop the test on a mismatch, because the loop indexes entries by the reader's count.
    ASSERT_EQ(read->size(), std::size(entries));
    for (qsizetype i = 0; i < read->size(); ++i) {
        const auto &e = entries[i];
        const ReadEntry &r = read->at(i);
        SCOPED_TRACE(e.readName.toStdString());
        EXPECT_EQ(r.name, e.readName);
        // The enum's values are themselves the method numbers written into the archive, so they
        // cannot be renumbered freely.
        EXPECT_EQ(r.method, int(e.method));
        // Bit 11 marks the name as UTF-8. The exact comparison also requires bit 3 to be clear, so
        // sizes and CRC stand in the local header and not in a descriptor after the data.
        EXPECT_EQ(r.flags, 0x0800);
        EXPECT_EQ(r.data, e.data);
    }
}

TEST(ZipWriter, AnEmptyArchiveIsTheEndRecordAlone)
{
    const QByteArray archive = ZipWriter().finish();
    EXPECT_EQ(archive, QByteArray::fromHex("504b0506000000000000000000000000000000000000"));
    const std::optional<QList<ReadEntry>> read = readWithPython(archive);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isEmpty());
}

TEST(ZipWriter, HeadersHoldTheFixedFieldsAndTheOffsets)
{
    ZipWriter writer;
    ASSERT_TRUE(writer.add(u"a.md"_s, "hello"_ba));
    ASSERT_TRUE(writer.add(u"노트"_s.normalized(QString::NormalizationForm_D), QByteArray()));
    const QByteArray archive = writer.finish();

    // First local header at 0: version 20, UTF-8 flag, stored, time 0, date 0x0021.
    EXPECT_EQ(u32(archive, 0), 0x04034B50u);
    EXPECT_EQ(u16(archive, 4), 20);
    EXPECT_EQ(u16(archive, 6), 0x0800);
    EXPECT_EQ(u16(archive, 8), 0);
    // The date packs year - 1980, month and day: (0 << 9) | (1 << 5) | 1 = 0x0021, 1 January 1980.
    // A constant date keeps equal input giving equal archives.
    EXPECT_EQ(archive.mid(10, 4), QByteArray::fromHex("00002100"));
    EXPECT_EQ(u32(archive, 14), ZipFormat::crc32("hello"_ba));
    EXPECT_EQ(u32(archive, 18), 5u);
    EXPECT_EQ(u32(archive, 22), 5u);
    EXPECT_EQ(u16(archive, 26), 4);
    // Contents directly after the name show that there is no extra field.
    EXPECT_EQ(archive.mid(30, 9), "a.mdhello"_ba);

    // The second entry starts right after the first: 30 + name + contents. Its jamo name is stored
    // composed, two syllables of three bytes each; empty contents have CRC 0 and sizes 0.
    const qsizetype second = 30 + 4 + 5;
    EXPECT_EQ(u32(archive, second), 0x04034B50u);
    EXPECT_EQ(u32(archive, second + 14), 0u);
    EXPECT_EQ(u32(archive, second + 18), 0u);
    EXPECT_EQ(u16(archive, second + 26), 6);
    EXPECT_EQ(archive.mid(second + 30, 6), u"노트"_s.toUtf8());

    // The end record names two entries, the directory's size and where it starts.
    const qsizetype directory = second + 30 + 6;
    // The end record takes the last 22 bytes because the archive carries no comment. Here the
    // directory starts at 39 + 36 = 75 and is 102 bytes long, so the end record starts at 177.
    const qsizetype end = archive.size() - 22;
    EXPECT_EQ(u32(archive, end), 0x06054B50u);
    EXPECT_EQ(u16(archive, end + 8), 2);
    EXPECT_EQ(u16(archive, end + 10), 2);
    EXPECT_EQ(u32(archive, end + 12), quint32(end - directory));
    EXPECT_EQ(u32(archive, end + 16), quint32(directory));
    EXPECT_EQ(end - directory, 46 + 4 + 46 + 6);
    // Each central record says it was made on Unix, version 2.0, as a private regular file, so
    // that archivers take its UTF-8 name as UTF-8. The second points back at its local header.
    for (const qsizetype record : {directory, directory + 46 + 4}) {
        EXPECT_EQ(u32(archive, record), 0x02014B50u);
        // High byte 3 is the Unix host, low byte 0x14 is 20, for version 2.0.
        EXPECT_EQ(u16(archive, record + 4), 0x0314);
        EXPECT_EQ(u16(archive, record + 8), 0x0800);
        // The Unix mode sits in the upper 16 bits: 0100000 for a regular file, 0600 for reading
        // and writing by the owner.
        EXPECT_EQ(u32(archive, record + 38), 0100600u << 16);
    }
    EXPECT_EQ(u32(archive, directory + 46 + 4 + 42), quint32(second));

    // Finishing does not use the writer up: a second call gives the same bytes.
    EXPECT_EQ(writer.finish(), archive);
    EXPECT_EQ(writer.entryCount(), 2);
}

TEST(ZipWriter, OnADeviceItWritesTheSameArchiveAsInMemory)
{
    const QByteArray png = noise(5000);
    ZipWriter memory;
    ASSERT_TRUE(memory.add(u"백업/노트/회의.md"_s, "# 회의\n"_ba));
    ASSERT_TRUE(memory.add(u"백업/반복.txt"_s, QByteArray(3000, 'a'), ZipWriter::Method::deflated));
    ASSERT_TRUE(memory.add(u"백업/손글씨/그림.png"_s, png));

    QByteArray streamed;
    QBuffer device(&streamed);
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    ZipWriter writer(&device);
    ASSERT_TRUE(writer.add(u"백업/노트/회의.md"_s, "# 회의\n"_ba));
    ASSERT_TRUE(writer.add(u"백업/반복.txt"_s, QByteArray(3000, 'a'), ZipWriter::Method::deflated));
    // Its checksum made beforehand, as a pool thread makes it.
    ASSERT_TRUE(writer.addStored(u"백업/손글씨/그림.png"_s, png, ZipFormat::crc32(png)));
    // Only the central directory waits for the end.
    EXPECT_EQ(streamed, memory.finish().left(streamed.size()));
    ASSERT_TRUE(writer.end());
    EXPECT_EQ(writer.entryCount(), 3);
    EXPECT_EQ(streamed, memory.finish());
    const std::optional<QList<ReadEntry>> read = readWithPython(streamed);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 3);
    EXPECT_EQ(read->at(2).data, png);
}

TEST(ZipWriter, ADeviceThatRefusesTheBytesSaysWhy)
{
    QByteArray bytes;
    QBuffer device(&bytes);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    ZipWriter writer(&device);
    QString error;
    EXPECT_FALSE(writer.add(u"a.md"_s, "hello"_ba, ZipWriter::Method::stored, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(writer.entryCount(), 0);
    // Cleared so that the next check proves end reports a message of its own, not the one left by
    // add.
    error.clear();
    EXPECT_FALSE(writer.end(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(bytes.isEmpty());
}

TEST(ZipWriter, Crc32)
{
    const struct
    {
        QByteArray data;
        quint32 crc;
    } cases[] = {
        {QByteArray(), 0},
        {"123456789"_ba, 0xCBF43926},
        {"The quick brown fox jumps over the lazy dog"_ba, 0x414FA339},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data.toStdString());
        EXPECT_EQ(ZipFormat::crc32(c.data), c.crc);
    }
}

TEST(ZipWriter, RefusesWhatNeedsZip64AndStaysUnchanged)
{
    ZipWriter writer;
    ASSERT_TRUE(writer.add(u"first"_s, "1"_ba));
    // Kept as the reference for the last check, where a writer with the same first entry has
    // refused another.
    const QByteArray before = writer.finish();

    QString error;
    EXPECT_FALSE(writer.add(QString(65536, u'a'), "x"_ba, ZipWriter::Method::stored, &error));
    EXPECT_TRUE(error.startsWith(u"zip 항목 이름이 너무 깁니다"_s)) << error.toStdString();
    // 21,846 three-byte syllables are 65,538 bytes.
    EXPECT_FALSE(writer.add(QString(21846, u'가'), "x"_ba));
    // The length field has 16 bits: 65,535 one-byte characters just fit, while 65,536 would wrap
    // to 0.
    EXPECT_TRUE(writer.add(QString(65535, u'a'), QByteArray()));
    EXPECT_EQ(writer.entryCount(), 2);

    ZipWriter full;
    for (int i = 0; i < ZipWriter::maxEntries; ++i)
        ASSERT_TRUE(full.add(QString::number(i), QByteArray()));
    const QByteArray fullArchive = full.finish();
    error.clear();
    EXPECT_FALSE(full.add(u"one more"_s, QByteArray(), ZipWriter::Method::stored, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(full.finish(), fullArchive);
    // The count field holds 65,535 at most, which is why one more entry is refused.
    EXPECT_EQ(u16(fullArchive, fullArchive.size() - 22 + 10), 0xFFFF);

    ZipWriter unchanged;
    ASSERT_TRUE(unchanged.add(u"first"_s, "1"_ba));
    EXPECT_FALSE(unchanged.add(QString(65536, u'a'), "x"_ba));
    EXPECT_EQ(unchanged.finish(), before);
}
