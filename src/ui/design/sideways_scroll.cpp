/*
 * Scrolls one strip widget sideways with both scroll bars hidden, and overlays a fade at each end
 * that has more to show. The horizontal scroll bar still holds the position and range: wheel
 * events are forwarded to it, and its signals, like a resize, lead to placeFades. The fades'
 * hidden state is in turn what fadesLeft and fadesRight report.
 */
#include "ui/design/sideways_scroll.h"

#include "ui/design/theme_scope.h"

#include <QCoreApplication>
#include <QLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

// A band over one end of the strip, from clear to the surface colour at the strip's edge.
class SidewaysScroll::EdgeFade : public QWidget
{
public:
    EdgeFade(Qt::Edge edge, QWidget *parent)
        : QWidget(parent)
        , m_edge(edge)
    {
        // The fade lies over the strip's controls, so clicks must pass through to them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    void setSurface(QColor Theme::*surface)
    {
        m_surface = surface;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QColor solid = ThemeScope::of(this).*m_surface;
        QColor clear = solid;
        clear.setAlpha(0);
        const bool left = m_edge == Qt::LeftEdge;
        // The ramp runs from the inner side outwards: a left fade 24 wide is clear at x 24 and
        // solid at x 0.
        QLinearGradient ramp(QPointF(left ? width() : 0, 0), QPointF(left ? 0 : width(), 0));
        ramp.setColorAt(0, clear);
        ramp.setColorAt(1, solid);
        QPainter(this).fillRect(rect(), ramp);
    }

private:
    Qt::Edge m_edge;
    // A pointer to a Theme member, not a colour, so each paint reads the current theme.
    QColor Theme::*m_surface = &Theme::bg;
};

SidewaysScroll::SidewaysScroll(QWidget *parent)
    : QScrollArea(parent)
    , m_left(new EdgeFade(Qt::LeftEdge, this))
    , m_right(new EdgeFade(Qt::RightEdge, this))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    QScrollBar *bar = horizontalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, &SidewaysScroll::placeFades);
    connect(bar, &QScrollBar::valueChanged, this, &SidewaysScroll::placeFades);
}

void SidewaysScroll::setStrip(QWidget *content)
{
    content->setAutoFillBackground(false);
    setWidget(content);
}

void SidewaysScroll::setSurface(QColor Theme::*surface)
{
    m_left->setSurface(surface);
    m_right->setSurface(surface);
}

void SidewaysScroll::reveal(QWidget *control)
{
    reveal(control, control->rect());
}

void SidewaysScroll::reveal(QWidget *control, const QRect &part)
{
    // A control just added is not laid out yet, nor the strip widened for it.
    if (QLayout *layout = widget() ? widget()->layout() : nullptr)
        layout->activate();
    // Makes the scroll area update the strip's size and the bar's range now; otherwise
    // ensureVisible would work with the old range.
    QEvent relayout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &relayout);
    if (!widget() || !widget()->isAncestorOf(control))
        return;
    const QPoint centre = control->mapTo(widget(), part.center());
    // The margins are measured from the centre: a part 40 wide asks for 20 + 24 = 44 pixels on
    // either side.
    ensureVisible(centre.x(), centre.y(), part.width() / 2 + fadeWidth, part.height() / 2);
}

bool SidewaysScroll::fadesLeft() const
{
    // isHidden reads the fade's own flag, so the answer holds even while the whole strip is not on
    // screen.
    return !m_left->isHidden();
}

bool SidewaysScroll::fadesRight() const
{
    return !m_right->isHidden();
}

void SidewaysScroll::wheelEvent(QWheelEvent *event)
{
    // A wheel turned up or down moves the strip along as one turned sideways does.
    QCoreApplication::sendEvent(horizontalScrollBar(), event);
}

void SidewaysScroll::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    placeFades();
}

void SidewaysScroll::placeFades()
{
    const QRect view = viewport()->geometry();
    // Half the view is the limit, so the fades never overlap: a view 30 wide gives each 15.
    const int width = std::min(fadeWidth, view.width() / 2);
    m_left->setGeometry(view.left(), view.top(), width, view.height());
    m_right->setGeometry(view.right() + 1 - width, view.top(), width, view.height());
    const QScrollBar *bar = horizontalScrollBar();
    m_left->setVisible(bar->value() > bar->minimum());
    m_right->setVisible(bar->value() < bar->maximum());
}
