/*
 * Joins a clickable widget to a MonoButtonStyle that does the measuring and drawing. paintEvent()
 * gathers the widget's current flags into a State and passes it on with the title, theme and
 * symbol. Setters that can change the size call updateGeometry() as well as update().
 */
#include "ui/design/mono_button.h"

#include "ui/design/focus_ring.h"
#include "ui/design/theme_scope.h"

#include <QPainter>

using namespace Qt::StringLiterals;

MonoButton::MonoButton(const QString &title, MonoButtonStyle style, QWidget *parent)
    : QAbstractButton(parent)
    , m_style(style)
{
    setText(title);
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt repaint the button when the pointer enters or leaves, so the hover look needs no
    // event handlers here.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void MonoButton::setButtonStyle(MonoButtonStyle style)
{
    m_style = style;
    updateGeometry();
    update();
}

void MonoButton::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    updateGeometry();
    update();
}

QSize MonoButton::sizeHint() const
{
    return m_style.sizeFor(text(), m_symbol);
}

QSize MonoButton::minimumSizeHint() const
{
    // Narrower than its title the button shrinks the title, then cuts it down to an ellipsis.
    return m_style.sizeFor(u"…"_s);
}

void MonoButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    MonoButtonStyle::State state;
    state.enabled = isEnabled();
    state.hovered = underMouse();
    state.pressed = isDown();
    state.focusRing = FocusRing::shown(this);
    m_style.paint(p, rect(), text(), state, ThemeScope::of(this), m_symbol);
}
