/*
 * Lays an outline over a target widget as its child. An event filter on the target keeps the
 * overlay in place: a resize copies the geometry, a new sibling raises the overlay and a focus
 * change repaints it. The colour is worked out by currentColor() at each paint, so a new theme
 * needs no update of stored colours.
 */
#include "ui/design/mono_border.h"

#include "ui/design/squircle.h"
#include "ui/design/theme_scope.h"

#include <QChildEvent>
#include <QPainter>

MonoBorder *MonoBorder::apply(QWidget *target, qreal radius, std::optional<QColor> color)
{
    return new MonoBorder(target, radius, color);
}

MonoBorder::MonoBorder(QWidget *target, qreal radius, std::optional<QColor> color)
    : QWidget(target)
    , m_radius(radius)
    , m_color(color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(target->rect());
    target->installEventFilter(this);
    raise();
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    show();
}

void MonoBorder::setColor(std::optional<QColor> color)
{
    m_color = color;
    update();
}

void MonoBorder::setFocusHighlight(bool on)
{
    m_focusHighlight = on;
    update();
}

QColor MonoBorder::currentColor() const
{
    if (m_color)
        return *m_color;
    const Theme theme = ThemeScope::of(this);
    // The parent is the target, and its focus is what counts, as the overlay itself takes none.
    return m_focusHighlight && parentWidget()->hasFocus() ? theme.muted : theme.line;
}

bool MonoBorder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget()) {
        switch (event->type()) {
        case QEvent::Resize:
            setGeometry(parentWidget()->rect());
            break;
        case QEvent::ChildAdded:
            // Stay above children added later.
            if (static_cast<QChildEvent *>(event)->child() != this)
                raise();
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            update();
            break;
        default:
            break;
        }
    }
    // The base filter returns false, so the target still handles each event itself.
    return QWidget::eventFilter(watched, event);
}

void MonoBorder::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    Squircle::strokeInside(p, rect(), m_radius, currentColor());
}
