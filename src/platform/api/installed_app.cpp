/*
 * Decides whether the program runs installed from where its executable lies, unless an override is
 * set.
 */
#include "platform/api/installed_app.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

std::optional<bool> &installedOverride()
{
    static std::optional<bool> value;
    return value;
}

} // namespace

namespace Platform {

bool isInstalledApp()
{
    // This asks whether an override is set, not what it says: a set false is returned as well.
    if (installedOverride())
        return *installedOverride();
    const QDir bin(QCoreApplication::applicationDirPath());
    if (bin.dirName() != u"bin")
        return false;
    QDir prefix = bin;
    if (!prefix.cdUp())
        return false;
    // For an executable in /usr/bin the marker is sought at /usr/share/brindlewick/installed.
    return QFileInfo::exists(prefix.filePath(QString::fromLatin1(installMarker)));
}

void setInstalledAppOverride(std::optional<bool> installed)
{
    installedOverride() = installed;
}

} // namespace Platform
