#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QStringList>

// The program's symbols: line drawings of its own, kept as SVG resources and looked up by name.
// The names are those the format toolbar, the handwriting toolbar, the header, the command palette
// and the tray use ("bold", "pencil.tip", "magnifyingglass", "brindlewick" for the program's own
// glyph). Each is drawn in one
// colour of the caller's choosing. Main thread only.
class QPainter;

namespace Icons {

// Every name of the set, sorted.
QStringList names();
bool contains(const QString &name);
// The symbol in `color` on a transparent square of `side` device-independent pixels, sharp at
// `devicePixelRatio`; a null pixmap for a name not in the set.
QPixmap pixmap(const QString &name, int side, const QColor &color, qreal devicePixelRatio = 1);
// The symbol in `color` at whatever size it is asked for; a null icon for a name not in the set.
QIcon icon(const QString &name, const QColor &color);
// Draws the symbol in `color` into the largest square centred in `rect`, sharp on the painter's
// device; nothing for a name not in the set.
void paint(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color);

} // namespace Icons
