/*
 * Paints one palette row and reports a left press on it. layout() alone divides the width and
 * shortens the texts; painting and the shown-text getters both go through it, so what they report
 * is what is drawn. It is worked out afresh each time, so a resize needs no extra step.
 */
#include "ui/shell/command_palette_row.h"

#include "ui/design/design_font.h"
#include "ui/design/theme_scope.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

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

CommandPaletteRow::CommandPaletteRow(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CommandPaletteRow::setTexts(const QString &glyph, const QString &title, const QString &detail)
{
    // The palette sets the texts again for each new result list; a row whose texts stay the same
    // is not repainted.
    if (glyph == m_glyph && title == m_title && detail == m_detail)
        return;
    m_glyph = glyph;
    m_title = title;
    m_detail = detail;
    update();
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
    // The height takes the tallest of the three fonts, with the title in its active weight
    // whatever the state, so highlighting a row does not change its height.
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
        // The click counts on press, not on release. Other buttons go to the base class, which
        // leaves the event for the parent.
        event->accept();
        Q_EMIT clicked();
        return;
    }
    QWidget::mousePressEvent(event);
}

CommandPaletteRow::Layout CommandPaletteRow::layout() const
{
    const QRect inner = rect().adjusted(sidePadding, verticalPadding, -sidePadding, -verticalPadding);
    Layout l;
    l.glyphArea = QRect(inner.left(), inner.top(), glyphBox, inner.height());

    const QFont detailFont = DesignFont::mono(10);
    // QRect::right() is the last column inside, hence the + 1. In a row 400 wide the glyph box
    // ends at 31, the texts start at 42, the room is 384 - 42 = 342 and a detail gets at most 171.
    const int textLeft = l.glyphArea.right() + 1 + spacing;
    const int room = std::max(0, inner.right() + 1 - textLeft);
    const int detailWidth
        = m_detail.isEmpty() ? 0 : std::min(DesignFont::textWidth(detailFont, m_detail), room / 2);
    l.detailArea = QRect(inner.right() + 1 - detailWidth, inner.top(), detailWidth, inner.height());
    l.detail = DesignFont::textWidth(detailFont, m_detail) <= detailWidth
        ? m_detail
        : QFontMetrics(detailFont).elidedText(m_detail, Qt::ElideRight, detailWidth);

    // The title takes what is left and ends in an ellipsis when it does not fit on its line.
    const int titleRight = l.detailArea.left() - (detailWidth ? spacing : 0);
    // Without a detail there is no gap to keep either. With a detail of 100 in that row, it starts
    // at 284 and the title gets 274 - 42 = 232.
    l.titleArea = QRect(textLeft, inner.top(), std::max(0, titleRight - textLeft), inner.height());
    // Measured in the font paintEvent() draws with; another weight could cut the title at the
    // wrong place.
    l.title = QFontMetrics(titleFont(m_active)).elidedText(m_title, Qt::ElideRight, l.titleArea.width());
    return l;
}

void CommandPaletteRow::paintEvent(QPaintEvent *)
{
    const Theme theme = ThemeScope::of(this);
    const Layout l = layout();
    QPainter painter(this);
    // The highlight is filled first so that the texts lie on top of it.
    if (m_active)
        painter.fillRect(rect(), theme.sel);

    painter.setPen(theme.muted);
    painter.setFont(DesignFont::mono(12));
    painter.drawText(l.glyphArea, Qt::AlignCenter, m_glyph);
    painter.setFont(DesignFont::mono(10));
    painter.drawText(l.detailArea, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, l.detail);

    painter.setFont(titleFont(m_active));
    painter.setPen(theme.text);
    painter.drawText(l.titleArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, l.title);
}
