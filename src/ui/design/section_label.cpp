/*
 * Draws a one-line caption in capitals, using the same font and upper-cased text for measuring as
 * for painting, so that the size hint fits what is drawn.
 */
#include "ui/design/section_label.h"

#include "ui/design/design_font.h"
#include "ui/design/theme_scope.h"

#include <QPainter>

SectionLabel::SectionLabel(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SectionLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void SectionLabel::setColor(std::optional<QColor> color)
{
    m_color = color;
    // Colour does not affect the size, so a repaint is enough.
    update();
}

QFont SectionLabel::font()
{
    QFont f = DesignFont::mono(10);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    return f;
}

QSize SectionLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    return QSize(DesignFont::textWidth(font(), m_text.toUpper()), DesignFont::lineHeight(font())).grownBy(m);
}

QSize SectionLabel::minimumSizeHint() const
{
    // Zero width lets a layout squeeze the caption below its text width; paintEvent then elides
    // it.
    return {0, sizeHint().height()};
}

void SectionLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(m_color.value_or(ThemeScope::of(this).muted));
    const QRect area = contentsRect();
    const QString upper = m_text.toUpper();
    // Text that fits by the measure sizeHint uses is drawn whole; only a narrower area leads to
    // eliding.
    const QString shown = DesignFont::textWidth(font(), upper) <= area.width()
        ? upper
        : p.fontMetrics().elidedText(upper, Qt::ElideRight, area.width());
    p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, shown);
}
