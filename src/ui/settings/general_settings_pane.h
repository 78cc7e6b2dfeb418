#pragma once

#include "ui/state/shell_environment.h"

#include <QAbstractButton>
#include <QWidget>

class AccentPicker;
class MonoSegmented;
class MonoToggle;
class QMenu;
class ThemePicker;

// The start screen as a menu: the stored screen's name and " ▾" in an outline; a click opens the
// six screens, and choosing one stores it.
class StartScreenMenu : public QAbstractButton
{
    Q_OBJECT

public:
    explicit StartScreenMenu(QWidget *parent = nullptr);

    QMenu *menu() const { return m_menu; }
    // A StartScreen code; one outside 0 to 5 shows an empty name.
    void setCode(qint64 code);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void picked(qint64 code);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QMenu *m_menu;
};

// The look of every window (scheme, surface palette, accent), the start screen, the first day of
// the week and the tray window.
class GeneralSettingsPane : public QWidget
{
    Q_OBJECT

public:
    explicit GeneralSettingsPane(const ShellEnvironment &environment, QWidget *parent = nullptr);

    MonoSegmented *appearance() const { return m_appearance; }
    ThemePicker *themes() const { return m_themes; }
    AccentPicker *accents() const { return m_accents; }
    StartScreenMenu *startScreen() const { return m_startScreen; }
    MonoSegmented *firstWeekday() const { return m_firstWeekday; }
    MonoToggle *trayWindow() const { return m_trayWindow; }

private:
    MonoSegmented *m_appearance;
    ThemePicker *m_themes;
    AccentPicker *m_accents;
    StartScreenMenu *m_startScreen;
    MonoSegmented *m_firstWeekday;
    MonoToggle *m_trayWindow;
};
