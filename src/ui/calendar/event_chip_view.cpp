/*
 * Measures and paints one chip line: font() decides the size, lineHeight() measures it, and
 * paint() uses both, so a caller that stacks rows by lineHeight() gets lines that match what is
 * drawn.
 */
#include "ui/calendar/event_chip_view.h"

#include "core/store/task_item.h"
#include "ui/design/design_font.h"
#include "ui/design/project_color.h"

#include <QFontMetricsF>
#include <QPainter>

namespace EventChipView {

QFont font()
{
    return DesignFont::body(11);
}

double lineHeight()
{
    return QFontMetricsF(font()).height();
}

QColor barColor(const MonthGrid::Chip &chip, const Theme &theme)
{
    switch (chip.bar) {
    case MonthGrid::Chip::Bar::text:
        return theme.text;
    case MonthGrid::Chip::Bar::danger:
        return theme.danger;
    case MonthGrid::Chip::Bar::muted:
        return theme.muted;
    case MonthGrid::Chip::Bar::accent:
        return theme.accent;
    case MonthGrid::Chip::Bar::project:
        return chip.project ? ProjectColors::display(chip.project->colorHex(), theme) : theme.accent;
    }
    return theme.text;
}

void paint(QPainter &painter, const QRectF &row, const MonthGrid::Chip &chip, const Theme &theme, Title title)
{
    const double height = lineHeight();
    painter.fillRect(QRectF(row.left(), row.top() + (height - 10) / 2, 2, 10), barColor(chip, theme));
    painter.setFont(font());
    painter.setPen(chip.muted ? theme.muted : theme.text);
    // The title starts at 6, past the 2-wide bar and a gap of 4. The clamp keeps a row narrower
    // than 6 from giving a negative width.
    const QRectF box(row.left() + 6, row.top(), std::max(0.0, row.width() - 6), height);
    if (title == Title::picture)
        DesignFont::drawLinePicture(painter, box, chip.title);
    else
        DesignFont::drawLine(painter, box, chip.title);
}

} // namespace EventChipView
