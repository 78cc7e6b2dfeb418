/*
 * Copies a file to a destination in pieces of 1 MiB, sending each failure through one helper that
 * stores the reason and yields false.
 */
#include "core/transfer/file_share.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace FileShare {
namespace {

// The result is false in every case, so a caller can report and leave in one statement; a null
// `error` drops the reason.
bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

bool saveCopy(const QString &file, const QString &destination, QString *error)
{
    if (QFileInfo(destination).isDir())
        return fail(error, u"같은 이름의 폴더가 있습니다: "_s + destination);
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly))
        return fail(error, source.errorString());
    QSaveFile target(destination);
    if (!target.open(QIODevice::WriteOnly))
        return fail(error, target.errorString());
    // In pieces, as a backup can be larger than is worth holding in memory twice.
    QByteArray chunk(1024 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 read = source.read(chunk.data(), chunk.size());
        if (read < 0) {
            target.cancelWriting();
            return fail(error, source.errorString());
        }
        // Zero means the end of the file, so an empty source writes nothing and still commits an
        // empty destination.
        if (read == 0)
            break;
        if (target.write(chunk.constData(), read) != read) {
            target.cancelWriting();
            return fail(error, target.errorString());
        }
    }
    // Data still buffered is written out here, so a full disk may first show up at this point.
    if (!target.commit())
        return fail(error, target.errorString());
    return true;
}

} // namespace FileShare
