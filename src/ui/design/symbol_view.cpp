/*
 * Draws one named icon in a fixed square. The colour is looked up from the surrounding theme at
 * each paint, so a theme change needs just a repaint.
 */
#include "ui/design/symbol_view.h"

#include "ui/design/icons.h"
#include "ui/design/theme_scope.h"

#include <QPainter>

SymbolView::SymbolView(int side, ToneLabel::Tone tone, QWidget *parent)
    : QWidget(parent)
    , m_side(side)
    , m_tone(tone)
{
    setFixedSize(side, side);
}

void SymbolView::setSymbol(const QString &name)
{
    if (name == m_symbol)
        return;
    m_symbol = name;
    update();
}

void SymbolView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Icons::paint(p, QRectF(rect()), m_symbol, ToneLabel::color(ThemeScope::of(this), m_tone));
}
