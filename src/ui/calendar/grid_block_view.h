#pragma once

#include "core/calendar/time_grid_model.h"
#include "ui/design/theme.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

// How one entry of the hour grid is drawn: a card with a coloured bar along its left edge, a title
// and, when the card is tall enough, a line with its time range and where it comes from.
namespace GridBlockView {

struct Style
{
    QString title;
    QString subtitle;
    QColor tint; // the bar
    QColor fill; // the card
    bool operator==(const Style &) const = default;
};

// The texts and colours of a card `height` pixels tall.
Style style(const GridEntry &entry, double height, const Theme &theme);
// Up to 2 title lines above 40 pixels, else 1.
int titleLines(double height);
// The second line shows above 30 pixels.
bool showsSubtitle(double height);

// The lines a card `height` pixels tall shows: of what the rules above allow, the lines that fit
// whole between its insets, never one its bottom edge would cut. The first title line always
// shows, then the subtitle, then the title's second line.
struct Lines
{
    int titles = 1;
    bool subtitle = false;
    bool operator==(const Lines &) const = default;
};
Lines fittingLines(double height);

// The title font, and the title lines as drawn in `card`: each fits the card's width, the last
// ending in an ellipsis when the title is cut.
QFont titleFont();
QFont subtitleFont();
QStringList titleText(const QString &title, const QRectF &card);

// Draws the card filling `card`.
void paint(QPainter &painter, const QRectF &card, const GridEntry &entry, const Theme &theme);

} // namespace GridBlockView
