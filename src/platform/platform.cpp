#include "platform/platform.h"

#include "core/store/private_files.h"
#include "platform/vdir_calendar_store.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

void openAddress(const char *address)
{
    const QUrl url(QString::fromLatin1(address), QUrl::StrictMode);
    if (!url.isValid())
        return;
    QDesktopServices::openUrl(url);
}

} // namespace

namespace Platform {

void openCalendarPrivacySettings()
{
    openAddress(calendarPrivacySettingsAddress);
}

bool openAccountsSettings()
{
    // A new root is made first, private to the user, so there is a folder to connect.
    const QString root = calendarFolder();
    if (QFileInfo(root).isDir() || (!QFileInfo::exists(root) && PrivateFiles::makePrivateDirectory(root)))
        return QDesktopServices::openUrl(QUrl::fromLocalFile(root));
    return false;
}

QString calendarFolder()
{
    return VdirCalendarStore::standardRoot();
}

void openNotificationSettings()
{
    // Started directly, never through a shell.
    const QString program = QStandardPaths::findExecutable(u"gnome-control-center"_s);
    if (!program.isEmpty())
        QProcess::startDetached(program, {u"notifications"_s});
}

} // namespace Platform
