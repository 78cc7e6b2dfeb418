#include "platform/platform.h"

#include "platform/vdir_calendar_store.h"

#include <QDesktopServices>
#include <QFileInfo>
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

void openAccountsSettings()
{
    const QString root = VdirCalendarStore::standardRoot();
    if (QFileInfo(root).isDir())
        QDesktopServices::openUrl(QUrl::fromLocalFile(root));
}

} // namespace Platform
