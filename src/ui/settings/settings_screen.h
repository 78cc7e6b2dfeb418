#pragma once

#include "ui/settings/settings_section.h"
#include "ui/state/shell_environment.h"

#include <QList>
#include <QWidget>

class QAbstractButton;
class QScrollArea;

// The settings, shown in the settings window (no close button) and as the main window's settings
// sheet (with one): a header, a sidebar of the sections and the pane of the chosen section, which
// is made afresh at every switch so that it shows what is stored. 880 x 620 where there is room;
// in a smaller window or screen the pane scrolls below the header.
class SettingsScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize screenSize{880, 620};
    static constexpr int sidebarWidth = 200;

    // The sheet opened while signed out starts on the sign-in page; otherwise the screen starts on
    // "일반".
    explicit SettingsScreen(
        const ShellEnvironment &environment, bool showsClose = false, QWidget *parent = nullptr);

    // The program's version line of the sidebar.
    static QString versionLine();

    SettingsSection section() const { return m_section; }
    void setSection(SettingsSection section);
    // Goes to a section from outside the screen. The sync section opens on its sign-in page while
    // signed out, the keyboard on the ID field.
    void showSection(SettingsSection section);
    // The pane of the current section.
    QWidget *pane() const { return m_pane; }
    // The sidebar items, in section order.
    QList<QAbstractButton *> sidebarItems() const { return m_items; }
    // The "닫기" button; null without one.
    QAbstractButton *closeButton() const { return m_close; }

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeSidebar();
    QWidget *makePane(SettingsSection section);

    ShellEnvironment m_environment;
    SettingsSection m_section;
    QList<QAbstractButton *> m_items;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_pane = nullptr;
    QAbstractButton *m_close = nullptr;
};
