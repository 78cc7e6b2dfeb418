#pragma once

#include "core/calendar/month_grid.h"
#include "ui/design/theme.h"

#include <QColor>
#include <QFont>
#include <QRectF>

class QPainter;

// The one-line chip of the month cells and the all-day strips: a 2 × 10 bar in its colour and the
// title at body(11), muted or in the text colour, cut with an ellipsis.
namespace EventChipView {

QFont font();
// The height of one chip line.
double lineHeight();
QColor barColor(const MonthGrid::Chip &chip, const Theme &theme);
// How a chip's title is drawn: laid out, or as a picture kept for later paints (for the many chips
// of the month grid, see DesignFont::drawLinePicture).
enum class Title { laidOut, picture };
// Draws the chip along the top of `row`.
void paint(QPainter &painter, const QRectF &row, const MonthGrid::Chip &chip, const Theme &theme,
    Title title = Title::laidOut);

} // namespace EventChipView
