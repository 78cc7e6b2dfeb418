#include "platform/platform.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the desktop: records what the program asked it to open.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl &url) { urls.append(url); }
};

class PlatformLinksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const QString &scheme : {u"brindlewick"_s, u"settings"_s})
            QDesktopServices::setUrlHandler(scheme, &m_opened, "open");
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(u"brindlewick"_s);
        QDesktopServices::unsetUrlHandler(u"settings"_s);
    }

    OpenedUrls m_opened;
};

} // namespace

TEST_F(PlatformLinksTest, EachLinkOpensExactlyItsPlace)
{
    const struct
    {
        const char *name;
        void (*open)();
        QString address;
    } cases[] = {
        {"calendar access: our own calendar settings", &Platform::openCalendarPrivacySettings,
            u"brindlewick://settings/calendar"_s},
        {"accounts: the desktop's online accounts", &Platform::openAccountsSettings,
            u"settings://accounts/online"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_opened.urls.clear();
        c.open();
        EXPECT_EQ(m_opened.urls, QList<QUrl>{QUrl(c.address)});
    }
}

#include "platform_test.moc"
