/*
 * Draws a fixed square button whose symbol, colours, tooltip and accessible name all follow one
 * flag. A click does not flip that flag: the owner calls setActive, so the button shows the state
 * it is told. The symbol colour is looked up at each paint, while the outline's is stored and
 * renewed by refresh.
 */
#include "ui/voice/mic_button.h"

#include "ui/design/icons.h"
#include "ui/design/mono_border.h"
#include "ui/design/theme_scope.h"

#include <QEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

MicButton::MicButton(int side, QWidget *parent)
    : QAbstractButton(parent)
    , m_side(side)
    , m_border(MonoBorder::apply(this, 5))
{
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    refresh();
}

void MicButton::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    refresh();
}

QString MicButton::symbol() const
{
    return m_active ? u"stop.fill"_s : u"mic"_s;
}

QColor MicButton::symbolColor() const
{
    const Theme theme = ThemeScope::of(this);
    return m_active ? theme.danger : theme.text;
}

void MicButton::refresh()
{
    const QString name = m_active ? u"받아쓰기 끝내기"_s : u"말로 입력"_s;
    setToolTip(name);
    setAccessibleName(name);
    // The outline gets a colour of its own while active; idle clears it again.
    m_border->setColor(m_active ? std::optional<QColor>(ThemeScope::of(this).danger) : std::nullopt);
    QWidget::update();
}

void MicButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The symbol takes half the side and is centred: a side of 28 gives a symbol of 14 with 7
    // around it.
    const qreal symbolSide = m_side * 0.5;
    const QRectF square((width() - symbolSide) / 2, (height() - symbolSide) / 2, symbolSide, symbolSide);
    Icons::paint(painter, square, symbol(), symbolColor());
}

void MicButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refresh();
}
