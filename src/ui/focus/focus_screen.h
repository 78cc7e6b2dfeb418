#pragma once

#include "ui/state/layout_class.h"
#include "ui/state/shell_environment.h"

#include <QWidget>

class FocusSidePane;
class FocusTimerPane;
class QScrollArea;

// The focus tab: the timer pane stretched over the free room (scrolling when the window is too
// short for it), a vertical hairline, and the side pane in a scrolling column of its own (300
// pixels wide in the narrow layout, 360 otherwise; the ring is 280 or 360).
class FocusScreen : public QWidget
{
    Q_OBJECT

public:
    explicit FocusScreen(const ShellEnvironment &environment, QWidget *parent = nullptr);

    FocusTimerPane *timerPane() const { return m_timerPane; }
    FocusSidePane *sidePane() const { return m_sidePane; }
    QScrollArea *sideColumn() const { return m_sideColumn; }
    QScrollArea *timerColumn() const { return m_timerColumn; }

    static int ringSize(LayoutClass layout);
    static int sideWidth(LayoutClass layout);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyLayout(LayoutClass layout);

    FocusTimerPane *m_timerPane;
    FocusSidePane *m_sidePane;
    QScrollArea *m_sideColumn;
    QScrollArea *m_timerColumn;
};
