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
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(m_text.toUpper()), fm.height()};
}

QSize SectionLabel::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void SectionLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(m_color.value_or(ThemeScope::of(this).muted));
    const QString shown = p.fontMetrics().elidedText(m_text.toUpper(), Qt::ElideRight, width());
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
}
