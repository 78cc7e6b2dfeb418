#pragma once

#include "ui/state/shell_environment.h"

#include <QWidget>

class QAbstractButton;

// The settings, shown in the settings window (no close button) and as the main window's settings
// sheet (with one). Always 880 x 620.
class SettingsScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize screenSize{880, 620};

    explicit SettingsScreen(
        const ShellEnvironment &environment, bool showsClose = false, QWidget *parent = nullptr);

    // The "닫기" button; null without one.
    QAbstractButton *closeButton() const { return m_close; }

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QAbstractButton *m_close = nullptr;
};
