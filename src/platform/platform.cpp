#include "platform/platform.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

std::optional<bool> &installedOverride()
{
    static std::optional<bool> value;
    return value;
}

void openAddress(const char *address)
{
    const QUrl url(QString::fromLatin1(address), QUrl::StrictMode);
    if (!url.isValid())
        return;
    QDesktopServices::openUrl(url);
}

} // namespace

namespace Platform {

bool isInstalledApp()
{
    if (installedOverride())
        return *installedOverride();
    const QDir bin(QCoreApplication::applicationDirPath());
    if (bin.dirName() != u"bin")
        return false;
    QDir prefix = bin;
    if (!prefix.cdUp())
        return false;
    return QFileInfo::exists(prefix.filePath(QString::fromLatin1(installMarker)));
}

void setInstalledAppOverride(std::optional<bool> installed)
{
    installedOverride() = installed;
}

void openCalendarPrivacySettings()
{
    openAddress(calendarPrivacySettingsAddress);
}

void openAccountsSettings()
{
    const QString root
        = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/calendars"_s;
    if (QFileInfo(root).isDir())
        QDesktopServices::openUrl(QUrl::fromLocalFile(root));
}

} // namespace Platform
