#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// Reads a zip archive held in memory into a flat list of files: stored and deflated entries,
// ZIP64 sizes and offsets, and archives inside the archive down to two levels; encrypted entries
// and other compression methods are refused by name. It never writes and never turns an entry name
// into a path. Every declared size is bounded and every entry's CRC-32 checked, so a damaged or
// crafted archive is refused whole. Pure; callable from any thread.
namespace ZipReader {

// One file of the archive.
struct Entry
{
    // The stored name with "\" read as "/", behind "<archive name without .zip>/" for each archive
    // that holds it.
    QString path;
    QByteArray data; // decompressed
    QDateTime modified; // the stored MS-DOS time as local time; invalid when the archive has none
    bool operator==(const Entry &) const = default;
};

struct ZipError
{
    // `encrypted`: an entry is locked by a password; `unsupported`: an entry is compressed by a
    // method other than stored or deflate.
    enum class Kind { unsupported, encrypted, notZip, corrupt };
    Kind kind = Kind::corrupt;
    // The entry's compression method for `unsupported`; 99 for `encrypted` when the entry is
    // AES-encrypted (the method AES entries declare), else 0.
    quint16 method = 0;
    // The Korean text shown to the user as it stands: what is wrong and, where the user can do
    // something about it, what to do.
    QString description() const;
    bool operator==(const ZipError &) const = default;
};

// The compression method AES-encrypted entries declare; their real method is in an extra field.
inline constexpr quint16 aesMethod = 99;

// What a read may hold in memory. An entry declaring more than `entry` bytes, or entries that
// together (a nested archive and its own entries both count) declare more than `total`, make the
// archive corrupt before anything is decompressed.
struct Limits
{
    qint64 entry = qint64(512) * 1024 * 1024;
    qint64 total = qint64(2) * 1024 * 1024 * 1024;
};

// Either every entry or the error; the entries read before a failure are dropped.
struct Result
{
    QList<Entry> entries;
    std::optional<ZipError> error;
};

// Every file entry in central-directory order; the entries of a nested archive (a name ending in
// ".zip", at most two levels below the top) stand in place of that archive. Directory entries give
// nothing. A path (the name behind its nested archives' prefix) with a ".." component makes the
// archive corrupt.
Result entries(QByteArrayView archive, const Limits &limits = {});

// A quick test before a read: at least 5 bytes beginning with "PK". Reads nothing else.
bool isZip(QByteArrayView data);

} // namespace ZipReader
