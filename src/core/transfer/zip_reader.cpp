#include "core/transfer/zip_reader.h"

#include "core/store/dates.h"
#include "core/transfer/zip_format.h"

#include <QtConcurrentMap>
#include <algorithm>
#include <limits>
#include <vector>
#include <zlib.h>

using namespace Qt::StringLiterals;

namespace ZipReader {

namespace {

constexpr quint32 zip64Locator = 0x07064b50;
constexpr quint32 zip64EndOfCentralDirectory = 0x06064b50;
constexpr qint64 endRecordSize = 22;
constexpr qint64 longestComment = 65535;
constexpr qint64 zip64LocatorSize = 20;
constexpr qint64 zip64EndRecordSize = 56;
constexpr quint32 sizeMarker = 0xFFFFFFFF;
constexpr quint16 countMarker = 0xFFFF;
constexpr int maxDepth = 2;

// Ends the read from any depth of nesting; entries() turns it into the result's error.
struct Failure
{
    ZipError error;
};

ZipError corrupt()
{
    return {ZipError::Kind::corrupt, {}};
}

// Offsets and sizes are signed 64-bit; anything that does not fit makes the archive corrupt.
std::optional<qint64> signedValue(quint64 value)
{
    if (value > quint64(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return qint64(value);
}

std::optional<qint64> sum(qint64 a, qint64 b)
{
    qint64 result;
    if (__builtin_add_overflow(a, b, &result))
        return std::nullopt;
    return result;
}

// Little-endian fields of the archive. A field not wholly inside the buffer reads as 0.
class Bytes
{
public:
    explicit Bytes(QByteArrayView data)
        : m_data(data)
    { }

    qint64 size() const { return m_data.size(); }
    QByteArrayView slice(qint64 offset, qint64 length) const { return m_data.sliced(offset, length); }

    quint16 u16(qint64 offset) const { return quint16(field(offset, 2)); }
    quint32 u32(qint64 offset) const { return quint32(field(offset, 4)); }
    quint64 u64(qint64 offset) const
    {
        const std::optional<qint64> high = sum(offset, 4);
        return quint64(u32(offset)) | quint64(high ? u32(*high) : 0) << 32;
    }

private:
    quint64 field(qint64 offset, qint64 width) const
    {
        if (offset < 0 || offset > size() - width)
            return 0;
        quint64 value = 0;
        for (qint64 i = width - 1; i >= 0; --i)
            value = value << 8 | quint8(m_data[offset + i]);
        return value;
    }

    QByteArrayView m_data;
};

// One file of the central directory, as far as reading its data needs.
struct Record
{
    QString name;
    quint16 flags = 0;
    quint16 method = 0;
    quint16 time = 0;
    quint16 date = 0;
    quint32 crc = 0;
    qint64 compressedSize = 0;
    qint64 uncompressedSize = 0;
    qint64 localHeader = 0;

    // What the entry occupies once read: a stored entry is its raw bytes.
    qint64 decodedSize() const { return method == 0 ? compressedSize : uncompressedSize; }
};

// The end record at e, or none: the highest of the last 65557 offsets that holds the signature and
// whose comment reaches exactly to the end of the buffer. The signature alone may stand in a name,
// a comment or entry data. An archive with bytes after its end record (a writer's padding, a copy
// that grew) has none that reaches the end, and reads by the highest signature, as it always did.
std::optional<qint64> findEndRecord(const Bytes &bytes)
{
    const qint64 lowest = std::max<qint64>(0, bytes.size() - (endRecordSize + longestComment));
    std::optional<qint64> highest;
    for (qint64 e = bytes.size() - endRecordSize; e >= lowest; --e) {
        if (bytes.u32(e) != ZipFormat::endOfCentralDirectory)
            continue;
        if (e + endRecordSize + bytes.u16(e + 20) == bytes.size())
            return e;
        if (!highest)
            highest = e;
    }
    return highest;
}

// The ZIP64 end record for the end record at e, or none. Its locator stands right before e and
// points to a record that ends where the locator begins; anything else there is the tail of the
// central directory, whose last name may hold any bytes, the locator's signature included.
std::optional<qint64> findZip64EndRecord(const Bytes &bytes, qint64 e)
{
    const qint64 locator = e - zip64LocatorSize;
    if (locator < zip64EndRecordSize || bytes.u32(locator) != zip64Locator)
        return std::nullopt;
    const quint64 z = bytes.u64(locator + 8);
    if (z > quint64(locator - zip64EndRecordSize) || bytes.u32(qint64(z)) != zip64EndOfCentralDirectory)
        return std::nullopt;
    // The record's size counts what follows its first 12 bytes.
    if (bytes.u64(qint64(z) + 4) != quint64(locator - qint64(z) - 12))
        return std::nullopt;
    return qint64(z);
}

bool hasParentStep(const QString &name)
{
    const QList<QStringView> parts = QStringView(name).split(u'/');
    return std::any_of(parts.begin(), parts.end(), [](QStringView part) { return part == u".."; });
}

std::vector<Record> centralDirectory(const Bytes &bytes)
{
    const std::optional<qint64> end = findEndRecord(bytes);
    if (!end)
        throw Failure{{ZipError::Kind::notZip, {}}};
    const qint64 e = *end;
    quint64 count = bytes.u16(e + 10);
    quint64 directory = bytes.u32(e + 16);

    // The ZIP64 record stands in only for the fields too small for their value, which hold the
    // marker: where the classic field holds a value, that value is the archive's.
    if (const std::optional<qint64> z = findZip64EndRecord(bytes, e)) {
        if (count == countMarker)
            count = bytes.u64(*z + 32);
        if (directory == sizeMarker)
            directory = bytes.u64(*z + 48);
    }
    if (!signedValue(count))
        throw Failure{corrupt()};

    std::vector<Record> records;
    std::optional<qint64> p = signedValue(directory);
    // Each record takes at least 46 bytes, so a count larger than the buffer can hold runs out of
    // buffer long before it runs out of count.
    for (quint64 i = 0; i < count; ++i) {
        const std::optional<qint64> headerEnd = p ? sum(*p, 46) : std::nullopt;
        if (!headerEnd || *headerEnd > bytes.size() || bytes.u32(*p) != ZipFormat::centralFileHeader)
            throw Failure{corrupt()};
        Record r;
        r.flags = bytes.u16(*p + 8);
        r.method = bytes.u16(*p + 10);
        r.time = bytes.u16(*p + 12);
        r.date = bytes.u16(*p + 14);
        r.crc = bytes.u32(*p + 16);
        quint64 compressed = bytes.u32(*p + 20);
        quint64 uncompressed = bytes.u32(*p + 24);
        const qint64 nameLength = bytes.u16(*p + 28);
        const qint64 extraLength = bytes.u16(*p + 30);
        const qint64 commentLength = bytes.u16(*p + 32);
        quint64 localHeader = bytes.u32(*p + 42);

        const qint64 nameStart = *headerEnd;
        const QByteArrayView nameBytes
            = bytes.slice(nameStart, std::min(nameLength, bytes.size() - nameStart));

        const qint64 extraEnd = nameStart + nameLength + extraLength;
        for (qint64 x = nameStart + nameLength; x + 4 <= extraEnd; x += 4 + bytes.u16(x + 2)) {
            if (bytes.u16(x) != 1)
                continue;
            qint64 q = x + 4;
            for (quint64 *value : {&uncompressed, &compressed, &localHeader}) {
                if (*value == sizeMarker) {
                    *value = bytes.u64(q);
                    q += 8;
                }
            }
        }
        p = extraEnd + commentLength;

        const std::optional<qint64> compressedSize = signedValue(compressed);
        const std::optional<qint64> uncompressedSize = signedValue(uncompressed);
        const std::optional<qint64> localOffset = signedValue(localHeader);
        if (!compressedSize || !uncompressedSize || !localOffset)
            throw Failure{corrupt()};

        // Names are read as UTF-8 whatever flag bit 11 says; other encodings show U+FFFD.
        const QString name = QString::fromUtf8(nameBytes);
        if (name.endsWith(u'/'))
            continue;
        r.name = QString(name).replace(u'\\', u'/');
        r.compressedSize = *compressedSize;
        r.uncompressedSize = *uncompressedSize;
        r.localHeader = *localOffset;
        records.push_back(std::move(r));
    }
    return records;
}

// Raw DEFLATE into exactly `size` bytes: the stream must end there, neither before nor after.
QByteArray inflate(QByteArrayView raw, qint64 size)
{
    if (size == 0)
        return {};
    QByteArray out(size, Qt::Uninitialized);
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        throw Failure{corrupt()};
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(size); // the entry limit keeps sizes far below 4 GiB
    const auto *in = reinterpret_cast<const Bytef *>(raw.data());
    qint64 left = raw.size();
    int status = Z_OK;
    while (status == Z_OK) {
        if (stream.avail_in == 0 && left > 0) {
            const uInt chunk = uInt(std::min<qint64>(left, std::numeric_limits<uInt>::max()));
            stream.next_in = const_cast<Bytef *>(in);
            stream.avail_in = chunk;
            in += chunk;
            left -= chunk;
        }
        status = ::inflate(&stream, Z_NO_FLUSH);
    }
    const bool complete = status == Z_STREAM_END && qint64(stream.total_out) == size;
    inflateEnd(&stream);
    if (!complete)
        throw Failure{corrupt()};
    return out;
}

// The bytes of the entry of `r`, checked against its CRC-32.
QByteArray decode(const Bytes &bytes, const Record &r)
{
    const qint64 l = r.localHeader;
    if (l > bytes.size() - 30 || bytes.u32(l) != ZipFormat::localFileHeader)
        throw Failure{corrupt()};
    const qint64 start = l + 30 + bytes.u16(l + 26) + bytes.u16(l + 28);
    if (r.compressedSize > bytes.size() - start)
        throw Failure{corrupt()};
    const QByteArrayView raw = bytes.slice(start, r.compressedSize);

    // Bit 0: the entry is encrypted (bit 6 adds strong encryption to it).
    if (r.flags & 1 || r.method == aesMethod)
        throw Failure{{ZipError::Kind::encrypted, r.method == aesMethod ? aesMethod : quint16(0)}};
    QByteArray data;
    if (r.method == 0)
        data = raw.toByteArray();
    else if (r.method == 8)
        data = inflate(raw, r.uncompressedSize);
    else
        throw Failure{{ZipError::Kind::unsupported, r.method}};
    if (ZipFormat::crc32(data) != r.crc)
        throw Failure{corrupt()};
    return data;
}

void read(QByteArrayView archive, const QString &prefix, int depth, qint64 &budget, const Limits &limits,
    QList<Entry> &out)
{
    const Bytes bytes(archive);
    if (bytes.size() < endRecordSize)
        throw Failure{{ZipError::Kind::notZip, {}}};
    const std::vector<Record> records = centralDirectory(bytes);

    // Every name and size is weighed before the first byte is decompressed. A name is checked
    // behind its prefix: a nested archive named "...zip" makes the prefix "../" of names that have
    // no parent step of their own.
    for (const Record &r : records) {
        if (hasParentStep(prefix + r.name))
            throw Failure{corrupt()};
        if (r.decodedSize() > limits.entry || r.decodedSize() > budget)
            throw Failure{corrupt()};
        budget -= r.decodedSize();
    }

    // Entries decode independently, so they are shared out over the pool; they are taken in the
    // archive's order, so the first fault in that order is the one reported.
    struct Decoded
    {
        QByteArray data;
        std::optional<ZipError> error;
    };
    const std::vector<Decoded> decoded
        = QtConcurrent::blockingMapped<std::vector<Decoded>>(records, [&bytes](const Record &r) -> Decoded {
              try {
                  return {decode(bytes, r), std::nullopt};
              } catch (const Failure &failure) {
                  return {QByteArray(), failure.error};
              }
          });
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Record &r = records[i];
        if (decoded[i].error)
            throw Failure{*decoded[i].error};
        QByteArray data = decoded[i].data;

        const QString path = prefix + r.name;
        if (depth < maxDepth && path.toLower().endsWith(u".zip"_s)) {
            read(data, path.chopped(4) + u'/', depth + 1, budget, limits, out);
            continue;
        }
        QDateTime modified;
        if (r.date != 0) {
            // Components out of range carry over into the next unit, as the calendar reads them.
            modified = Dates::make((r.date >> 9) + 1980, (r.date >> 5) & 15, r.date & 31, r.time >> 11,
                (r.time >> 5) & 63, (r.time & 31) * 2);
        }
        out.append({path, std::move(data), modified});
    }
}

// What to do about an entry of another method: the archivers offer deflate as their usual one.
constexpr char16_t recompress[] = u"기본(Deflate) 방식으로 다시 압축해 주세요";

// The name archivers give a compression method, for the methods they offer; empty for others.
QString methodName(quint16 method)
{
    switch (method) {
    case 1:
        return u"Shrink"_s;
    case 6:
        return u"Implode"_s;
    case 9:
        return u"Deflate64"_s;
    case 12:
        return u"bzip2"_s;
    case 14:
        return u"LZMA"_s;
    case 93:
        return u"Zstandard"_s;
    case 95:
        return u"XZ"_s;
    case 98:
        return u"PPMd"_s;
    default:
        return {};
    }
}

} // namespace

QString ZipError::description() const
{
    switch (kind) {
    case Kind::unsupported:
        if (const QString name = methodName(method); !name.isEmpty())
            return name + u" 압축은 지원하지 않습니다. "_s + QString::fromUtf16(recompress);
        return u"지원하지 않는 압축 방식입니다 (압축 방식 %1). "_s.arg(method)
            + QString::fromUtf16(recompress);
    case Kind::encrypted:
        return (method == aesMethod ? u"AES로 암호가 걸린 zip은 가져올 수 없습니다."_s
                                    : u"암호가 걸린 zip은 가져올 수 없습니다."_s)
            + u" 암호를 풀어 다시 압축해 주세요"_s;
    case Kind::notZip:
        return u"zip 파일이 아닙니다"_s;
    case Kind::corrupt:
        break;
    }
    return u"zip 파일이 손상되었습니다"_s;
}

Result entries(QByteArrayView archive, const Limits &limits)
{
    Result result;
    qint64 budget = limits.total;
    try {
        read(archive, QString(), 0, budget, limits, result.entries);
    } catch (const Failure &failure) {
        result.entries.clear();
        result.error = failure.error;
    }
    return result;
}

bool isZip(QByteArrayView data)
{
    return data.size() >= 5 && data[0] == 'P' && data[1] == 'K';
}

} // namespace ZipReader
