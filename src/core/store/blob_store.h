#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

// Content-addressed storage of large byte values beside the object store: each blob is the file
// "blobs/<first two hex digits>/<key>.bin", its key the lowercase hex SHA-256 of its bytes.
// Safe to call from any thread; it reports no errors except from putDownloaded.
namespace BlobStore {

// "BlobStore.didDownload": announced (by the sync engine) after downloaded blobs are stored.
inline constexpr const char *didDownload = "BlobStore.didDownload";

// "<app support>/blobs".
QString directory();
QString id(const QByteArray &bytes);
// Exactly 64 characters of 0-9 and a-f.
bool isValidID(const QString &key);
// The file of a valid key; the empty text for any other. Never looks at the disk.
QString url(const QString &key);
// Reads a blob; empty when the key is invalid or the file is missing or unreadable.
QByteArray read(const QString &key);
// Stores the bytes unless their file already holds them (a damaged file is replaced), and always
// gives their key (even if writing failed).
QString put(const QByteArray &bytes);
// Stores downloaded bytes only when their own key is exactly `key`; true when written.
bool putDownloaded(const QString &key, const QByteArray &bytes);
// Deletes every blob file whose key is not kept; other files and the folders stay.
void removeUnused(const QSet<QString> &keeping);

} // namespace BlobStore
