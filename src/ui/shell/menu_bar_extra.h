#pragma once

#include "ui/state/shell_environment.h"

#include <QObject>
#include <QPointer>

class MenuBarView;
class QSystemTrayIcon;

// The tray icon and the window that drops from it. Shown while "showMenuBarExtra" is true (a change
// takes effect at once); without a tray on the desktop nothing is shown and the rest works as
// before.
class MenuBarExtra : public QObject
{
    Q_OBJECT

public:
    explicit MenuBarExtra(const ShellEnvironment &environment, QObject *parent = nullptr);
    ~MenuBarExtra() override;

    bool isIconVisible() const;
    // Shows the window under the icon, or hides it when it is shown.
    void togglePopup();
    // The window while it is shown; none while hidden.
    MenuBarView *popup() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void openMainWindowRequested();

private:
    void applySetting();
    void updateIcon();

    ShellEnvironment m_environment;
    QSystemTrayIcon *m_tray; // child
    QPointer<MenuBarView> m_popup;
};
