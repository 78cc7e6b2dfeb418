/*
 * Makes folders and files that only their owner can use, and refuses a symbolic link at the path
 * itself. Whole contents go through a temporary file and a rename; openInPlace instead empties the
 * target at once and leaves the writing to its caller.
 */
#include "core/store/private_files.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace PrivateFiles {

bool makePrivateDirectory(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return false;
    if (!info.exists() && !QDir().mkpath(path))
        return false;
    // Looks the path up afresh, since info may still hold what it read before mkpath.
    if (!QFileInfo(path).isDir())
        return false;
    return QFile::setPermissions(
        path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString scratchDirectory(const QString &name)
{
    const QString base
        = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + u"/Brindlewick"_s;
    const QString path = base + u'/' + name;
    // The base comes first: left to mkpath as a missing parent, it would not get the private mode.
    if (!makePrivateDirectory(base) || !makePrivateDirectory(path))
        return {};
    return path;
}

bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (QFileInfo(path).isSymLink())
        return fail(u"심볼릭 링크에는 쓰지 않습니다"_s);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // Set before the first byte is written, so the contents are never under a wider mode.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size())
        return fail(file.errorString());
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

bool openInPlace(QFile &file, QString *error)
{
    if (QFileInfo(file.fileName()).isSymLink()) {
        if (error)
            *error = u"심볼릭 링크에는 쓰지 않습니다"_s;
        return false;
    }
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // A file already there keeps its mode when opened: it is made private all the same.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate, owner) && file.setPermissions(owner))
        return true;
    if (error)
        *error = file.errorString();
    // The file may be open with only the mode refused; the reason is copied first, as remove()
    // resets it.
    if (file.isOpen())
        file.remove();
    return false;
}

} // namespace PrivateFiles
