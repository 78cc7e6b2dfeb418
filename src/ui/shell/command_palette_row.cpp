#include "ui/shell/command_palette_row.h"

#include "ui/design/design_font.h"
#include "ui/design/theme_scope.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int sidePadding = 16;
constexpr int verticalPadding = 7;
constexpr int spacing = 10;
constexpr int glyphBox = 16;

QFont titleFont(bool active)
{
    return DesignFont::body(13, active ? QFont::Medium : QFont::Normal);
}

} // namespace

CommandPaletteRow::CommandPaletteRow(
    const QString &glyph, const QString &title, const QString &detail, QWidget *parent)
    : QWidget(parent)
    , m_glyph(glyph)
    , m_title(title)
    , m_detail(detail)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CommandPaletteRow::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    update();
}

QSize CommandPaletteRow::sizeHint() const
{
    const int text = std::max({DesignFont::lineHeight(titleFont(true)),
        DesignFont::lineHeight(DesignFont::mono(12)), DesignFont::lineHeight(DesignFont::mono(10))});
    return {sidePadding * 2 + glyphBox + spacing + 120, verticalPadding * 2 + text};
}

QSize CommandPaletteRow::minimumSizeHint() const
{
    return sizeHint();
}

void CommandPaletteRow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        Q_EMIT clicked();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CommandPaletteRow::paintEvent(QPaintEvent *)
{
    const Theme theme = ThemeScope::of(this);
    QPainter painter(this);
    if (m_active)
        painter.fillRect(rect(), theme.sel);
    const QRect inner = rect().adjusted(sidePadding, verticalPadding, -sidePadding, -verticalPadding);

    painter.setPen(theme.muted);
    painter.setFont(DesignFont::mono(12));
    painter.drawText(QRect(inner.left(), inner.top(), glyphBox, inner.height()), Qt::AlignCenter, m_glyph);

    const QFont detailFont = DesignFont::mono(10);
    const int detailWidth = m_detail.isEmpty() ? 0 : DesignFont::textWidth(detailFont, m_detail);
    painter.setFont(detailFont);
    painter.drawText(QRect(inner.right() + 1 - detailWidth, inner.top(), detailWidth, inner.height()),
        Qt::AlignRight | Qt::AlignVCenter, m_detail);

    // The title takes what is left and ends in an ellipsis when it does not fit on its line.
    const int titleLeft = inner.left() + glyphBox + spacing;
    const int titleRight = inner.right() + 1 - (detailWidth ? detailWidth + spacing : 0);
    const QFont font = titleFont(m_active);
    painter.setFont(font);
    painter.setPen(theme.text);
    const QString shown = QFontMetrics(font).elidedText(m_title, Qt::ElideRight, titleRight - titleLeft);
    painter.drawText(QRect(titleLeft, inner.top(), titleRight - titleLeft, inner.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}
