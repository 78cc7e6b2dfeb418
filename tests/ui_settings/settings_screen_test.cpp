/*
 * Checks which section the settings screen starts on, how its sidebar swaps panes and how the
 * version line is built and fitted. The plain section functions run without a fixture, while the
 * widget tests build a SettingsScreen on the shell fixture's environment. Its second constructor
 * argument picks the form: false gives the window, which has no close button, and true gives the
 * sheet, which has one. Sidebar items are reached by index in the order of the section titles,
 * from 0 for general to 7 for sync, so reordering the sections breaks these tests too.
 */
#include "core/sync/app_update.h"
#include "fixtures/shell_fixture.h"
#include "ui/design/mono_button.h"
#include "ui/design/mono_segmented.h"
#include "ui/settings/account_view.h"
#include "ui/settings/focus_settings_pane.h"
#include "ui/settings/general_settings_pane.h"
#include "ui/settings/settings_screen.h"
#include "ui/settings/shortcut_settings_pane.h"
#include "ui/settings/task_settings_pane.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

using SettingsScreenTest = ShellFixture;

TEST(SettingsSectionTest, RawValuesAndTitlesFollowTheSidebar)
{
    // Collected in the order of SettingsSections::all, so the comparison below pins the order as
    // well as the wording. The raw value of each section has to lead back to the same section.
    QStringList titles;
    for (const SettingsSection section : SettingsSections::all) {
        titles << SettingsSections::title(section);
        EXPECT_EQ(SettingsSections::fromRawValue(SettingsSections::rawValue(section)), section);
    }
    EXPECT_EQ(titles,
        (QStringList{u"일반"_s, u"캘린더 계정"_s, u"할 일"_s, u"노트"_s, u"집중"_s, u"알림"_s, u"단축키"_s,
            u"동기화"_s}));
    EXPECT_EQ(SettingsSections::fromRawValue(u"calendars"_s), SettingsSection::calendars);
    // Matching is exact: a missing plural, a different case and a null string each give nullopt
    // rather than a nearby section.
    for (const QString &raw : {u"calendar"_s, u"Sync"_s, QString()})
        EXPECT_EQ(SettingsSections::fromRawValue(raw), std::nullopt) << raw.toStdString();
}

TEST(SettingsSectionTest, OnlyTheSheetOpenedSignedOutStartsOnSync)
{
    // The first argument says whether the screen is the sheet, the second whether someone is
    // signed in. The four calls cover the whole truth table.
    EXPECT_EQ(SettingsSections::initial(true, false), SettingsSection::sync);
    EXPECT_EQ(SettingsSections::initial(true, true), SettingsSection::general);
    EXPECT_EQ(SettingsSections::initial(false, false), SettingsSection::general);
    EXPECT_EQ(SettingsSections::initial(false, true), SettingsSection::general);
}

TEST(SettingsSectionTest, TheVersionLineMarksMissingParts)
{
    // A missing version or build becomes a question mark in its own place, so the line keeps its
    // shape.
    EXPECT_EQ(SettingsSections::versionLine(u"1.2"_s, u"34"_s), u"v1.2 (34) · Linux / iPadOS / iOS"_s);
    EXPECT_EQ(SettingsSections::versionLine(u"1.2"_s, {}), u"v1.2 (?) · Linux / iPadOS / iOS"_s);
    EXPECT_EQ(SettingsSections::versionLine({}, {}), u"v? (?) · Linux / iPadOS / iOS"_s);
}

TEST_F(SettingsScreenTest, TheWindowOpensOnGeneralAndTheSignedOutSheetOnSync)
{
    SettingsScreen window(m_environment, false);
    EXPECT_EQ(window.section(), SettingsSection::general);
    EXPECT_EQ(window.closeButton(), nullptr);
    EXPECT_TRUE(qobject_cast<GeneralSettingsPane *>(window.pane()));
    EXPECT_TRUE(window.sidebarItems().at(0)->isChecked());

    SettingsScreen sheet(m_environment, true);
    EXPECT_EQ(sheet.section(), SettingsSection::sync);
    EXPECT_TRUE(sheet.sidebarItems().at(7)->isChecked());
    EXPECT_EQ(sheet.sidebarItems().at(7)->text(), u"동기화"_s);
    ASSERT_TRUE(sheet.closeButton());
    EXPECT_EQ(sheet.closeButton()->shortcut(), QKeySequence(Qt::Key_Escape));
    int closes = 0;
    // The screen only emits closeRequested; the count of 1 shows that one click asks once.
    QObject::connect(&sheet, &SettingsScreen::closeRequested, &sheet, [&] { ++closes; });
    QTest::mouseClick(sheet.closeButton(), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
}

TEST_F(SettingsScreenTest, TheSidebarSwitchesToAFreshPaneThatReadsTheStoredValues)
{
    SettingsScreen screen(m_environment, false);
    screen.show();
    const struct
    {
        int item;
        const char *pane;
    } cases[] = {
        {2, "TaskSettingsPane"},
        {4, "FocusSettingsPane"},
        {6, "ShortcutSettingsPane"},
        {0, "GeneralSettingsPane"},
    };
    // The screen starts on item 0, so the list begins elsewhere and comes back to 0 last. That way
    // each click really changes the section and has an old pane to drop.
    for (const auto &c : cases) {
        QPointer<QWidget> before = screen.pane();
        QTest::mouseClick(screen.sidebarItems().at(c.item), Qt::LeftButton);
        EXPECT_STREQ(screen.pane()->metaObject()->className(), c.pane);
        EXPECT_TRUE(screen.sidebarItems().at(c.item)->isChecked());
        // A pane released with deleteLater stays alive until its DeferredDelete event is
        // delivered. No event loop runs here, so the event is sent by hand before the QPointer is
        // checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(before) << "the old pane is gone";
    }
    // The general pane is on show when the value changes. Leaving for item 2 and returning builds
    // a new pane, which has to pick up the stored 2.
    m_defaults.set(Settings::appearance, 2);
    QTest::mouseClick(screen.sidebarItems().at(2), Qt::LeftButton);
    QTest::mouseClick(screen.sidebarItems().at(0), Qt::LeftButton);
    auto *general = qobject_cast<GeneralSettingsPane *>(screen.pane());
    ASSERT_TRUE(general);
    EXPECT_EQ(general->appearance()->selection(), QVariant(qint64(2)));
}

TEST_F(SettingsScreenTest, ALaunchKeyOpensTheNamedSection)
{
    // The arguments form a key and value pair. Defaults is declared before the screen because the
    // environment holds only a pointer to it.
    Defaults launched(m_dir.filePath(u"launched.json"_s), {u"-BWSettingsSection"_s, u"focus"_s});
    ShellEnvironment environment = m_environment;
    environment.defaults = &launched;
    // A signed-out sheet would start on sync, so getting focus shows that the launch key wins over
    // the usual choice.
    EXPECT_EQ(SettingsScreen(environment, true).section(), SettingsSection::focus);
}

TEST_F(SettingsScreenTest, TheHeaderAndSidebarShowTheFixedTexts)
{
    SettingsScreen screen(m_environment, false);
    EXPECT_EQ(screen.size(), QSize(880, 620));
    QStringList labels;
    for (const QLabel *label : screen.findChildren<QLabel *>())
        labels << label->text();
    EXPECT_TRUE(labels.contains(u"설정"_s));
    EXPECT_TRUE(labels.contains(u"Ctrl+,"_s));
    EXPECT_TRUE(SettingsScreen::versionLine().endsWith(u" · Linux / iPadOS / iOS"_s));
}

// The version line stands on one line in the sidebar: the platforms that do not fit are left out
// from the end, and the whole line is its tooltip.
TEST_F(SettingsScreenTest, TheVersionLineFitsOneLineOfTheSidebar)
{
    SettingsScreen screen(m_environment, false);
    screen.show();
    // The label's width is measured further down, so the window has to be laid out and exposed
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    const QString line = SettingsScreen::versionLine();
    const QLabel *version = nullptr;
    for (const QLabel *label : screen.findChildren<QLabel *>()) {
        // A shortened label is still a prefix of the full line, which is how it is found among the
        // others. Empty texts are skipped because an empty string is a prefix of everything.
        if (!label->text().isEmpty() && line.startsWith(label->text()) && label->text().startsWith(u'v'))
            version = label;
    }
    ASSERT_TRUE(version);
    EXPECT_TRUE(version->text().startsWith(u"v"_s + AppUpdate::currentVersion() + u" ("_s));
    EXPECT_LE(version->fontMetrics().horizontalAdvance(version->text()), version->contentsRect().width());
    EXPECT_FALSE(version->wordWrap());
    // The tooltip is set only when something was cut; a label that shows the whole line has none.
    EXPECT_EQ(version->toolTip(), version->text() == line ? QString() : line);
}

TEST_F(SettingsScreenTest, TheSyncSectionShowsTheEnginesAccountPage)
{
    SettingsScreen sheet(m_environment, true);
    auto *account = qobject_cast<AccountView *>(sheet.pane());
    ASSERT_TRUE(account);
    EXPECT_EQ(account->page(), AccountView::Page::signedOut);
    EXPECT_EQ(account->status()->text(), u"○ 로그인 안 됨"_s);
    // Nothing has been entered yet, so the form cannot be submitted.
    EXPECT_FALSE(account->submitButton()->isEnabled());
}
