/*
 * Resolves the stored appearance, accent and surface codes and the desktop's scheme into a Theme
 * and pushes it onto registered root widgets. A relevant settings change and a desktop change both
 * end in refresh(), which recomputes the theme of each live root by that root's own scheme and
 * then emits themeChanged().
 */
#include "ui/design/theme_provider.h"

#include "core/store/defaults.h"
#include "platform/api/system_color_scheme.h"
#include "ui/design/theme_scope.h"

#include <QWidget>

ThemeProvider::ThemeProvider(Defaults *defaults, SystemColorScheme *system, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_system(system)
{
    if (m_defaults)
        connect(m_defaults, &Defaults::changed, this, &ThemeProvider::onSettingChanged);
    if (m_system)
        connect(m_system, &SystemColorScheme::changed, this, &ThemeProvider::refresh);
}

bool ThemeProvider::isDark(Scheme scheme) const
{
    if (scheme == Scheme::appearance && m_defaults) {
        switch (m_defaults->value(Settings::appearance)) {
        case 1:
            return false;
        case 2:
            return true;
        default:
            break;
        }
    }
    // Reached for Scheme::system, without a settings object, and for codes other than 1 and 2.
    // With no system object either, the result is light.
    return m_system && m_system->prefersDark();
}

AccentChoice ThemeProvider::accent() const
{
    const qint64 code
        = m_defaults ? m_defaults->value(Settings::accentChoice) : Settings::accentChoice.fallback;
    return accentChoiceFromCode(code).value_or(AccentChoice::green);
}

SurfaceTheme ThemeProvider::surface() const
{
    const qint64 code
        = m_defaults ? m_defaults->value(Settings::surfaceTheme) : Settings::surfaceTheme.fallback;
    return surfaceThemeFromCode(code).value_or(SurfaceTheme::mono);
}

Theme ThemeProvider::theme(Scheme scheme) const
{
    return Theme::make(isDark(scheme), accent(), surface());
}

void ThemeProvider::install(QWidget *root, Scheme scheme)
{
    // A root is listed once, so a repeated install changes its scheme instead of theming it twice
    // on each refresh.
    auto it
        = std::find_if(m_roots.begin(), m_roots.end(), [root](const Root &r) { return r.widget == root; });
    if (it == m_roots.end())
        m_roots.append({root, scheme});
    else
        it->scheme = scheme;
    ThemeScope::set(root, theme(scheme));
}

void ThemeProvider::onSettingChanged(const QString &key)
{
    if (key == Settings::appearance.key || key == Settings::accentChoice.key
        || key == Settings::surfaceTheme.key)
        refresh();
}

void ThemeProvider::refresh()
{
    // The QPointer of a destroyed root reads null. Such entries must go first, because
    // ThemeScope::set() dereferences the widget it is given.
    m_roots.removeIf([](const Root &r) { return r.widget.isNull(); });
    for (const Root &r : std::as_const(m_roots))
        ThemeScope::set(r.widget, theme(r.scheme));
    Q_EMIT themeChanged();
}
