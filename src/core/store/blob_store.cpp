/*
 * Keeps blobs as files named by the SHA-256 of their bytes, so equal bytes share one file. Both
 * put functions write through writeBlob, which prepares the folders first; url is where a key
 * becomes a path, and it gives an empty path for a malformed key. removeUnused clears out blobs
 * whose keys are no longer wanted.
 */
#include "core/store/blob_store.h"

#include "core/store/persistence_controller.h"
#include "core/store/private_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The blob folder and the key's subfolder, never through a symbolic link.
bool prepareFolderOf(const QString &key)
{
    const QString root = BlobStore::directory();
    // The root comes first because the subfolder lies inside it; if it fails, the subfolder is not
    // tried.
    return PrivateFiles::makePrivateDirectory(root)
        && PrivateFiles::makePrivateDirectory(root + u'/' + key.left(2));
}

bool writeBlob(const QString &key, const QByteArray &bytes)
{
    return prepareFolderOf(key) && PrivateFiles::writeAtomically(BlobStore::url(key), bytes);
}

} // namespace

namespace BlobStore {

QString directory()
{
    return PersistenceController::appSupportDirectory() + u"/blobs"_s;
}

QString id(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

bool isValidID(const QString &key)
{
    // Only the lower-case hex that id() produces passes, so no slash or dot from a key can reach a
    // path.
    if (key.size() != 64)
        return false;
    for (const QChar c : key)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

QString url(const QString &key)
{
    if (!isValidID(key))
        return {};
    return directory() + u'/' + key.left(2) + u'/' + key + u".bin"_s;
}

QByteArray read(const QString &key)
{
    const QString path = url(key);
    // An empty result can mean a malformed key, a file that would not open, or a blob of no bytes.
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString put(const QByteArray &bytes)
{
    const QString key = id(bytes);
    // A file already holding these bytes stays as it is; a missing one, or one whose bytes no
    // longer match its key (cut short, overwritten), is written afresh.
    const QFileInfo file(url(key));
    // Existence and size are checked first, so the whole file is read only when its length already
    // fits.
    if (!file.exists() || file.size() != bytes.size() || read(key) != bytes)
        writeBlob(key, bytes);
    return key;
}

bool putDownloaded(const QString &key, const QByteArray &bytes)
{
    if (id(bytes) != key || url(key).isEmpty())
        return false;
    return writeBlob(key, bytes);
}

// `keeping` must name every blob still wanted: any other .bin file in the subfolders is deleted.
void removeUnused(const QSet<QString> &keeping)
{
    const QDir root(directory());
    if (QFileInfo(root.path()).isSymLink())
        return;
    const auto folders
        = root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &folder : folders) {
        const QDir sub(folder.filePath());
        const auto files = sub.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
        for (const QFileInfo &file : files) {
            const QString name = file.fileName();
            if (!name.endsWith(u".bin"_s))
                continue;
            // Dropping the four characters of ".bin" leaves the key.
            if (!keeping.contains(name.chopped(4)))
                QFile::remove(file.filePath());
        }
    }
}

} // namespace BlobStore
