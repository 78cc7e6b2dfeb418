/*
 * Checks how stored settings and the desktop's colour scheme combine into a theme, and how that
 * theme reaches windows. The tests write raw values to Defaults or switch ManualColorScheme, then
 * ask the provider directly or look the theme up through ThemeScope on an installed window.
 * Nothing tells the provider to refresh: it has to notice each change by itself.
 */
#include "core/store/defaults.h"
#include "core/store/settings_table.h"
#include "platform/api/manual_color_scheme.h"
#include "ui/design/theme_provider.h"
#include "ui/design/theme_scope.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class ThemeProviderTest : public ::testing::Test
{
protected:
    // The order of these members matters: the settings file lies in the folder, and the provider
    // holds pointers to the settings and the colour scheme. Members are destroyed in reverse, so
    // the provider goes first.
    QTemporaryDir m_dir;
    Defaults m_defaults{m_dir.filePath(QStringLiteral("settings.json"))};
    ManualColorScheme m_system;
    ThemeProvider m_provider{&m_defaults, &m_system};
};

} // namespace

TEST_F(ThemeProviderTest, WithoutSettingsIsLightGreenMono)
{
    EXPECT_EQ(m_provider.theme(), Theme::standard());
}

TEST_F(ThemeProviderTest, AppearanceChoosesLightDarkOrTheDesktop)
{
    // 0 follows the desktop, 1 is light, 2 is dark, and the codes outside that range act like 0.
    // With 1 and a dark desktop the result stays light; with 7 and a dark desktop it is dark.
    const struct
    {
        qint64 appearance;
        bool systemDark;
        bool dark;
    } cases[] = {
        {0, false, false},
        {0, true, true},
        {1, true, false},
        {2, false, true},
        {7, true, true},
        {-1, false, false},
        {3, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.appearance);
        m_defaults.setValue(Settings::appearance.key, c.appearance);
        m_system.setDark(c.systemDark);
        EXPECT_EQ(m_provider.isDark(), c.dark);
        EXPECT_EQ(m_provider.theme().isDark, c.dark);
        // The tray popup follows the desktop whatever "appearance" says.
        EXPECT_EQ(m_provider.isDark(ThemeProvider::Scheme::system), c.systemDark);
    }
}

TEST_F(ThemeProviderTest, StoredCodesOutOfRangeReadAsGreenAndMono)
{
    // Each value is stored under both keys, since accents and surfaces share the range 0 to 9. The
    // text "3" is not converted: as a number it would have chosen the black surface.
    const struct
    {
        QVariant stored;
        AccentChoice accent;
        SurfaceTheme surface;
    } cases[] = {
        {5, AccentChoice::purple, SurfaceTheme::ocean},
        {9, AccentChoice::orange, SurfaceTheme::nord},
        {10, AccentChoice::green, SurfaceTheme::mono},
        {-1, AccentChoice::green, SurfaceTheme::mono},
        {QStringLiteral("3"), AccentChoice::green, SurfaceTheme::mono},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        m_defaults.setValue(Settings::accentChoice.key, c.stored);
        m_defaults.setValue(Settings::surfaceTheme.key, c.stored);
        EXPECT_EQ(m_provider.accent(), c.accent);
        EXPECT_EQ(m_provider.surface(), c.surface);
    }
}

TEST_F(ThemeProviderTest, InstalledWindowsFollowEveryChange)
{
    QWidget window;
    // Never installed itself, so it can get the theme only through its parent window.
    auto *child = new QWidget(&window);
    m_provider.install(&window);
    QWidget tray;
    m_provider.install(&tray, ThemeProvider::Scheme::system);
    QSignalSpy changed(&m_provider, &ThemeProvider::themeChanged);

    m_defaults.setValue(Settings::accentChoice.key, 1);
    EXPECT_EQ(
        ThemeScope::of(child).accent, Theme::make(false, AccentChoice::blue, SurfaceTheme::mono).accent);

    m_defaults.setValue(Settings::surfaceTheme.key, 3);
    m_defaults.setValue(Settings::appearance.key, 2);
    EXPECT_EQ(ThemeScope::of(child), Theme::make(true, AccentChoice::blue, SurfaceTheme::black));
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(0, 0, 0));
    // The desktop is still light here, and the tray was installed to follow it rather than the
    // dark appearance just stored.
    EXPECT_FALSE(ThemeScope::of(&tray).isDark);

    m_system.setDark(true);
    EXPECT_TRUE(ThemeScope::of(&tray).isDark);
    // One signal for each change so far: accent, surface, appearance and desktop. The last one
    // counts although the main window, fixed to dark, looks the same.
    EXPECT_EQ(changed.count(), 4);

    // Settings that are not the theme's leave it alone.
    m_defaults.setValue(QStringLiteral("startScreen"), 2);
    EXPECT_EQ(changed.count(), 4);
}

TEST_F(ThemeProviderTest, ForgetsDestroyedWindows)
{
    auto window = std::make_unique<QWidget>();
    m_provider.install(window.get());
    // Destroyed while still installed. The next change would reach a dangling pointer if the
    // provider had kept it.
    window.reset();
    m_defaults.setValue(Settings::accentChoice.key, 2);
    EXPECT_EQ(m_provider.accent(), AccentChoice::red);
}
