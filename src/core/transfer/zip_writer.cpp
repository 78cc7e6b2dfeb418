/*
 * Both add() and addStored() end in append(), which checks the limits, writes the local header,
 * name and contents to memory or the device, and then extends the central directory, held in
 * memory in either case. m_localSize counts the bytes written for entries, so it gives the next
 * entry's offset and finally the place where the directory begins. endRecord() turns these running
 * totals into the closing record, which finish() joins to the bytes in memory and end() writes to
 * the device.
 */
#include "core/transfer/zip_writer.h"

#include "core/transfer/zip_format.h"

#include <QIODevice>
#include <QtEndian>
#include <optional>
#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {

constexpr quint16 version = 20; // 2.0
// Made on Unix: archivers read the names of a DOS archive in a DOS code page whatever the UTF-8
// flag says, and a Unix one carries the files' mode, here a private regular file (0100600).
constexpr quint16 madeBy = 3 << 8 | version;
// The upper 16 bits of this field hold the Unix mode: 0100600 is 0x8180, so the value is
// 0x81800000.
constexpr quint32 fileAttributes = quint32(0100600) << 16;
constexpr quint16 utf8NameFlag = 0x0800;
constexpr quint16 dosTime = 0; // 00:00:00
// Seven bits of years since 1980, four of month, five of day: 0 << 9 | 1 << 5 | 1 = 0x21.
constexpr quint16 dosDate = 0x0021; // 1980-01-01
constexpr qsizetype localHeaderSize = 30;
constexpr qsizetype centralRecordSize = 46;
constexpr qsizetype endRecordSize = 22;

void put16(QByteArray &out, quint16 value)
{
    // ZIP numbers are little-endian whatever the host's order: 20 goes out as 14 00.
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Raw deflate (no zlib header), as ZIP method 8 stores it; none when zlib fails.
std::optional<QByteArray> deflated(const QByteArray &data)
{
    z_stream stream{};
    // The negative window size is what asks zlib for raw deflate; 15 alone would add the zlib
    // header and trailer.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    // Sized for the worst case, because deflate() is called just once and must reach Z_STREAM_END
    // in that call.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    const qsizetype written = qsizetype(stream.total_out);
    // Frees zlib's state before the status is tested, so the failing path releases it too.
    deflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    out.truncate(written);
    return out;
}

// The fields a local header and a central record share, in their order: from the version needed
// to extract to the extra field's length.
void putEntryFields(
    QByteArray &out, quint16 method, quint32 crc, qsizetype packed, qsizetype size, qsizetype nameSize)
{
    // These fields take 26 bytes. With the 4-byte signature they make the 30-byte local header;
    // the central record adds 2 bytes before them and 14 after, 46 in all.
    put16(out, version);
    put16(out, utf8NameFlag);
    put16(out, method);
    put16(out, dosTime);
    put16(out, dosDate);
    put32(out, crc);
    put32(out, quint32(packed));
    put32(out, quint32(size));
    put16(out, quint16(nameSize));
    put16(out, 0); // extra field length
}

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

ZipWriter::ZipWriter(QIODevice *device)
    : m_device(device)
{ }

bool ZipWriter::add(const QString &path, const QByteArray &data, Method method, QString *error)
{
    if (method == Method::stored)
        return addStored(path, data, ZipFormat::crc32(data), error);
    // zlib takes at most 4 GiB - 1 per call, the same as the size fields.
    if (data.size() > maxFieldValue)
        return fail(error, u"zip 항목이 4GB를 넘습니다: "_s + path);
    const std::optional<QByteArray> packed = deflated(data);
    if (!packed)
        return fail(error, u"zip 항목을 압축하지 못했습니다: "_s + path);
    // Size and CRC-32 describe the data before compression; append() takes the packed size from
    // the contents.
    return append(path, *packed, data.size(), ZipFormat::crc32(data), method, error);
}

bool ZipWriter::addStored(const QString &path, const QByteArray &data, quint32 crc, QString *error)
{
    return append(path, data, data.size(), crc, Method::stored, error);
}

bool ZipWriter::append(const QString &path, const QByteArray &contents, qsizetype size, quint32 crc,
    Method method, QString *error)
{
    // Composed before it is measured, so the limit applies to the bytes written: a Hangul syllable
    // split into two jamo shrinks from 6 bytes to 3.
    const QByteArray name = path.normalized(QString::NormalizationForm_C).toUtf8();
    if (m_entryCount >= maxEntries)
        return fail(error, u"zip 파일에는 항목을 65535개까지만 넣을 수 있습니다"_s);
    if (name.size() > maxNameBytes)
        return fail(error, u"zip 항목 이름이 너무 깁니다: "_s + path.left(80));
    if (size > maxFieldValue)
        return fail(error, u"zip 항목이 4GB를 넘습니다: "_s + path);
    // Taken before m_localSize moves on: the central record must point at the start of this
    // entry's local header.
    const qint64 offset = m_localSize;
    // The second sum is where the next entry or the directory would start, which has to fit 32
    // bits as well. Nothing has been changed yet, so a refusal needs no undoing.
    if (contents.size() > maxFieldValue
        || offset + localHeaderSize + name.size() + contents.size() > maxFieldValue
        || m_centralDirectory.size() + centralRecordSize + name.size() > maxFieldValue)
        return fail(error, u"zip 파일이 4GB를 넘습니다: "_s + path);

    const auto code = static_cast<quint16>(method);
    QByteArray local;
    local.reserve(localHeaderSize + name.size());
    put32(local, ZipFormat::localFileHeader);
    putEntryFields(local, code, crc, contents.size(), size, name.size());
    local.append(name);
    if (!m_device) {
        m_localData.append(local);
        m_localData.append(contents);
    } else if (m_device->write(local) != local.size() || m_device->write(contents) != contents.size()) {
        // Returns before the totals and the directory change, though the device may already hold
        // part of the entry.
        return fail(error, m_device->errorString());
    }
    m_localSize += local.size() + contents.size();

    put32(m_centralDirectory, ZipFormat::centralFileHeader);
    put16(m_centralDirectory, madeBy);
    putEntryFields(m_centralDirectory, code, crc, contents.size(), size, name.size());
    put16(m_centralDirectory, 0); // comment length
    put16(m_centralDirectory, 0); // disk number start
    put16(m_centralDirectory, 0); // internal attributes
    put32(m_centralDirectory, fileAttributes);
    put32(m_centralDirectory, quint32(offset));
    m_centralDirectory.append(name);
    ++m_entryCount;
    return true;
}

QByteArray ZipWriter::endRecord() const
{
    QByteArray record;
    put32(record, ZipFormat::endOfCentralDirectory);
    put16(record, 0); // this disk
    put16(record, 0); // disk of the central directory
    put16(record, quint16(m_entryCount)); // entries on this disk
    put16(record, quint16(m_entryCount)); // entries in all
    put32(record, quint32(m_centralDirectory.size()));
    // The directory follows the last entry directly, so its offset equals the size of all entries.
    put32(record, quint32(m_localSize));
    put16(record, 0); // comment length
    return record;
}

QByteArray ZipWriter::finish() const
{
    QByteArray archive;
    archive.reserve(m_localData.size() + m_centralDirectory.size() + endRecordSize);
    archive.append(m_localData);
    archive.append(m_centralDirectory);
    archive.append(endRecord());
    return archive;
}

bool ZipWriter::end(QString *error)
{
    const QByteArray record = endRecord();
    // A directory that is not taken whole stops here, before the end record is written.
    if (m_device->write(m_centralDirectory) != m_centralDirectory.size()
        || m_device->write(record) != record.size())
        return fail(error, m_device->errorString());
    return true;
}
