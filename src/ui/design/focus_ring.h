#pragma once

#include "ui/design/theme.h"

#include <QRectF>

class QPainter;
class QWidget;

// The keyboard-focus mark of the Mono controls: an accent outline, shown only once the user moves
// focus with the keyboard (as the standard widgets do), never after a click.
namespace FocusRing {

bool shown(const QWidget *widget);
// Strokes the ring inside `rect`, following corners of `radius`.
void paint(QPainter &painter, const QRectF &rect, qreal radius, const Theme &theme);
// The same for a capsule (ends of half the height).
void paintCapsule(QPainter &painter, const QRectF &rect, const Theme &theme);

} // namespace FocusRing
