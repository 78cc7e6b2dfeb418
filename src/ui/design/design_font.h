#pragma once

#include <QFont>
#include <QStringList>

class QPainter;
class QRectF;

// The two faces of interface text, sized through TypeScale. Sizes are design sizes; the fonts are
// set in logical pixels. Both faces carry Hangul.
namespace DesignFont {

// The interface face at TypeScale::body(designSize).
QFont body(double designSize, QFont::Weight weight = QFont::Normal);
// The monospaced face at TypeScale::mono(designSize).
QFont mono(double designSize, QFont::Weight weight = QFont::Normal);

// The whole pixels `text` needs in `font` (fractional advances rounded up, so that a title
// measured with these is never cut when drawn).
int textWidth(const QFont &font, const QString &text);
int lineHeight(const QFont &font);
// The parts of `text` between its `separator`s, as many from the start as fit `width` in `font`,
// joined again: a line that leaves out whole parts at its end rather than cut one. The first part
// is always kept, even where it is wider.
QString leadingParts(const QFont &font, const QString &text, const QString &separator, int width);

// Draws `text` on one line in the painter's font, from the left edge of `box` and centred in its
// height, elided at its right edge where it is wider. The line is laid out once for its font and
// width and kept for later paints, which then cost a fraction of laying the text out again: rows
// of lists and cells of grids draw this way. Main thread only.
void drawLine(QPainter &painter, const QRectF &box, const QString &text);
// The same line, kept as a picture of its box (a transparent one, its edges smoothed in grey), so
// that a later paint of it costs a copy of its pixels: the many chips of the month grid draw this
// way.
void drawLinePicture(QPainter &painter, const QRectF &box, const QString &text);

// Font families in order of preference, as fontconfig names them.
QStringList bodyFamilies();
QStringList monoFamilies();

} // namespace DesignFont
