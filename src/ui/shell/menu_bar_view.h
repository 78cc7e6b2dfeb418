#pragma once

#include "ui/shell/shell_environment.h"

#include <QWidget>

class QAbstractButton;

// The small window under the tray icon: today's date and the two buttons that open the main
// window and quit the program. 300 wide.
class MenuBarView : public QWidget
{
    Q_OBJECT

public:
    explicit MenuBarView(const ShellEnvironment &environment, QWidget *parent = nullptr);

    QAbstractButton *openButton() const { return m_open; }
    QAbstractButton *quitButton() const { return m_quit; }

Q_SIGNALS:
    void openMainWindowRequested();
    void quitRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QAbstractButton *m_open;
    QAbstractButton *m_quit;
};
