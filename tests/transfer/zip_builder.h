/*
 * Assembles a zip archive byte by byte in memory. Files are queued first, by add or by appending
 * to the list, and build then writes each local header with its data while collecting the matching
 * central directory record. The directory follows the data, then the end record, with a ZIP64
 * record and locator before it if asked for. Nothing is checked on the way, so contradictory
 * fields reach the archive as they were set.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <optional>
#include <zlib.h>

// Builds small zip archives for the reader's tests, including ones that lie: wrong checksums, sizes
// that do not match the data, ZIP64 fields, foreign methods. Each field of a file can be overridden.
struct ZipBuilder
{
    // An override changes its own field and leaves the others derived from `data`, so a test can
    // make one value wrong at a time.
    struct File
    {
        QByteArray name;
        QByteArray data; // the uncompressed bytes
        int method = 0; // 0 stored, 8 deflated; any other number stores `data` under that method
        quint16 flags = 0;
        // DOS time, with 5 bits of hours, 6 of minutes and 5 of two-second steps: 15, 17 and 28,
        // or 15:17:56. The date below holds years since 1980, month and day: 44, 1, 1, or
        // 2024-01-01.
        quint16 time = 0x7A3C;
        quint16 date = 0x5821;
        std::optional<quint32> crc; // overrides the true CRC-32
        std::optional<quint64> uncompressedSize; // overrides the declared size
        std::optional<QByteArray> raw; // overrides the bytes stored for the entry
        bool zip64 = false; // sizes and offset as 0xFFFFFFFF, the values in a ZIP64 extra field
    };

    QList<File> files;
    QByteArray comment;
    bool zip64End = false; // the classic end record holds only markers; a ZIP64 record holds the rest

    ZipBuilder &add(const QByteArray &name, const QByteArray &data, int method = 8)
    {
        File file;
        file.name = name;
        file.data = data;
        file.method = method;
        files.append(file);
        return *this;
    }

    static QByteArray deflated(const QByteArray &data)
    {
        // Negative window bits make zlib write a bare deflate stream, without its own header and
        // checksum, as zip entries require.
        z_stream stream{};
        deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        // deflateBound is an upper limit for this input, so a single deflate call with Z_FINISH
        // can write it all; the array is cut to the real length afterwards.
        QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
        stream.avail_in = uInt(data.size());
        stream.next_out = reinterpret_cast<Bytef *>(out.data());
        stream.avail_out = uInt(out.size());
        deflate(&stream, Z_FINISH);
        out.resize(qsizetype(stream.total_out));
        deflateEnd(&stream);
        return out;
    }

    QByteArray build() const
    {
        QByteArray archive;
        QByteArray directory;
        for (const File &file : files) {
            const QByteArray stored = file.raw ? *file.raw
                : file.method == 8             ? deflated(file.data)
                                               : file.data;
            // The checksum covers the uncompressed `data`, even where `raw` replaces the stored
            // bytes.
            const quint32 crc = file.crc
                ? *file.crc
                : quint32(
                    crc32(0, reinterpret_cast<const Bytef *>(file.data.constData()), uInt(file.data.size())));
            const quint64 size = file.uncompressedSize ? *file.uncompressedSize : quint64(file.data.size());
            // Taken before the local header is appended, since the directory must point at that
            // header.
            const quint64 offset = quint64(archive.size());
            QByteArray localExtra;
            QByteArray centralExtra;
            if (file.zip64) {
                // Header id 1 marks the ZIP64 field; 16 bytes hold the two sizes, and the
                // directory's 24 bytes add the offset.
                localExtra = u16(1) + u16(16) + u64(size) + u64(quint64(stored.size()));
                centralExtra = u16(1) + u16(24) + u64(size) + u64(quint64(stored.size())) + u64(offset);
            }
            const quint32 shownCompressed = file.zip64 ? 0xFFFFFFFF : quint32(stored.size());
            const quint32 shownSize = file.zip64 ? 0xFFFFFFFF : quint32(size);
            // The run of 22 bytes, from flags to name length, that local and central headers have
            // in common.
            const QByteArray common = u16(file.flags) + u16(quint16(file.method)) + u16(file.time)
                + u16(file.date) + u32(crc) + u32(shownCompressed) + u32(shownSize)
                + u16(quint16(file.name.size()));
            archive += u32(0x04034b50) + u16(20) + common + u16(quint16(localExtra.size())) + file.name
                + localExtra + stored;
            directory += u32(0x02014b50) + u16(20) + u16(20) + common + u16(quint16(centralExtra.size()))
                + u16(0) + u16(0) + u16(0) + u32(0) + u32(file.zip64 ? 0xFFFFFFFF : quint32(offset))
                + file.name + centralExtra;
        }
        const quint64 directoryOffset = quint64(archive.size());
        archive += directory;
        const auto count = quint64(files.size());
        if (zip64End) {
            const quint64 record = quint64(archive.size());
            // 44 counts the bytes of the record after this length field: 2 + 2 + 4 + 4 + 4 × 8.
            archive += u32(0x06064b50) + u64(44) + u16(45) + u16(45) + u32(0) + u32(0) + u64(count)
                + u64(count) + u64(quint64(directory.size())) + u64(directoryOffset);
            archive += u32(0x07064b50) + u32(0) + u64(record) + u32(1);
            archive += u32(0x06054b50) + u16(0) + u16(0) + u16(0xFFFF) + u16(0xFFFF) + u32(0xFFFFFFFF)
                + u32(0xFFFFFFFF);
        } else {
            archive += u32(0x06054b50) + u16(0) + u16(0) + u16(quint16(count)) + u16(quint16(count))
                + u32(quint32(directory.size())) + u32(quint32(directoryOffset));
        }
        archive += u16(quint16(comment.size())) + comment;
        return archive;
    }

    static QByteArray u16(quint16 v) { return little(v, 2); }
    static QByteArray u32(quint32 v) { return little(v, 4); }
    static QByteArray u64(quint64 v) { return little(v, 8); }

private:
    // Lowest byte first, as zip stores numbers: 0x04034b50 in 4 bytes becomes 50 4B 03 04, or
    // "PK\3\4".
    static QByteArray little(quint64 v, int width)
    {
        QByteArray bytes;
        for (int i = 0; i < width; ++i)
            bytes += char((v >> (8 * i)) & 0xFF);
        return bytes;
    }
};
