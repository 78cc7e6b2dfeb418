#include "ui/focus/focus_screen.h"

#include "ui/design/clear_scroll.h"
#include "ui/design/hairline.h"
#include "ui/design/mono_button.h"
#include "ui/design/theme_scope.h"
#include "ui/focus/focus_side_pane.h"
#include "ui/focus/focus_timer_pane.h"

#include <QBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>

namespace {

// Fills its room with the theme's `side` surface.
class SideColumn : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(viewport());
        p.fillRect(viewport()->rect(), ThemeScope::of(this).side);
    }
};

} // namespace

FocusScreen::FocusScreen(const ShellEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_timerPane(new FocusTimerPane(environment, ringSize(LayoutClass::wide), this))
    , m_sidePane(new FocusSidePane(environment))
    , m_sideColumn(new SideColumn(this))
    , m_timerColumn(new QScrollArea(this))
{
    ClearScroll::hold(m_sideColumn, m_sidePane);
    // A window too short for the ring and the rows around it scrolls them rather than piling
    // them on top of each other.
    ClearScroll::hold(m_timerColumn, m_timerPane);

    auto *row = new QHBoxLayout(this);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_timerColumn, 1);
    row->addWidget(new Hairline(Qt::Vertical, this));
    row->addWidget(m_sideColumn);
    // Coming to the tab puts the keyboard on the timer's own button (Space toggles it anywhere).
    setFocusProxy(m_timerPane->startButton());
    applyLayout(LayoutClass::wide);
}

int FocusScreen::ringSize(LayoutClass layout)
{
    return layout <= LayoutClass::narrow ? 280 : 360;
}

int FocusScreen::sideWidth(LayoutClass layout)
{
    return layout <= LayoutClass::narrow ? 300 : 360;
}

void FocusScreen::applyLayout(LayoutClass layout)
{
    m_timerPane->setRingSize(ringSize(layout));
    m_sideColumn->setFixedWidth(sideWidth(layout));
}

void FocusScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The screen spans the whole window, so its own width gives the window's class.
    applyLayout(LayoutClasses::forWidth(event->size().width()));
}

void FocusScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), ThemeScope::of(this).bg);
}
