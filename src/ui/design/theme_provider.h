#pragma once

#include "ui/design/theme.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class Defaults;
class SystemColorScheme;
class QWidget;

// Computes the theme from the settings (AppearanceSettings) and the desktop's colour scheme, and keeps the
// windows it was given themed: a change of "appearance", "accentChoice" or "surfaceTheme" (written by the
// settings screen) or of the desktop's scheme re-themes and repaints them at once.
//
// The app makes one, over its Defaults and a PortalColorScheme, and installs every window, sheet
// and popup it opens (the tray popup with Scheme::system). Views then read ThemeScope::of(this)
// and never compute colours from the settings themselves. The application palette is left to
// the desktop: without a portal it is how the desktop's scheme is read.
class ThemeProvider : public QObject
{
    Q_OBJECT

public:
    // How a window picks light or dark drawing: from "appearance" (1 light, 2 dark, any other
    // value follows the desktop), or always from the desktop (the tray popup).
    enum class Scheme { appearance, system };

    // Both are observed, not owned; they must outlive the provider's use.
    ThemeProvider(Defaults *defaults, SystemColorScheme *system, QObject *parent = nullptr);

    bool isDark(Scheme scheme = Scheme::appearance) const;
    // The stored choices; a missing or out-of-range value reads as green and mono.
    AccentChoice accent() const;
    SurfaceTheme surface() const;
    Theme theme(Scheme scheme = Scheme::appearance) const;

    // Themes `root` (a window, sheet or popup) and everything inside it now and after every
    // change, until `root` is destroyed. Installing a root again changes its scheme.
    void install(QWidget *root, Scheme scheme = Scheme::appearance);

Q_SIGNALS:
    // Emitted after the installed windows were re-themed.
    void themeChanged();

private:
    struct Root
    {
        QPointer<QWidget> widget;
        Scheme scheme;
    };

    void onSettingChanged(const QString &key);
    void refresh();

    QPointer<Defaults> m_defaults;
    QPointer<SystemColorScheme> m_system;
    QList<Root> m_roots;
};
