#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class QWidget;

// Finds in a window what a user sees as unfinished: text cut at the edge of its widget instead of
// ending in "…" or wrapping, a child reaching outside its parent's visible area, and the text of a
// label or button too faint against what lies behind it.
namespace LayoutAudit {

// Text on a label or button must stand out from its background at least this much.
constexpr double minimumContrast = 3.0;

// One run of text a widget drew, in the widget's own coordinates.
struct DrawnText
{
    QString text;
    // Where its glyphs' ink lies.
    QRectF ink;
    // The painter's clip at the time; null when the painter did not clip.
    QRectF clip;
    // The pen, with the painter's opacity in its alpha.
    QColor color;
};

// What `widget` draws by itself, its children left out.
QList<DrawnText> drawnTexts(QWidget *widget);

// The contrast ratio of two opaque colours, from 1 (the same) to 21 (black on white).
double contrast(const QColor &a, const QColor &b);

// One line per fault of `window` and of everything visible inside it, naming the widget.
QStringList faults(QWidget *window);

} // namespace LayoutAudit
