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
    if (!makePrivateDirectory(base) || !makePrivateDirectory(path))
        return {};
    return path;
}

bool writeAtomically(const QString &path, const QByteArray &bytes)
{
    if (QFileInfo(path).isSymLink())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

} // namespace PrivateFiles
