#include "ui/design/mono_field_style.h"

#include "ui/design/design_font.h"
#include "ui/design/mono_border.h"

#include <QLineEdit>

namespace MonoFieldStyle {

namespace {

// QLineEdit keeps 2 × 1 pixels of its own around the text.
constexpr int ownMarginX = 2;
constexpr int ownMarginY = 1;
constexpr int insetX = 10;
constexpr int insetY = 5;
constexpr qreal radius = 6;

} // namespace

MonoBorder *apply(QLineEdit *field, bool mono)
{
    plain(field, mono ? DesignFont::mono(12) : DesignFont::body(13));
    field->setTextMargins(insetX - ownMarginX, insetY - ownMarginY, insetX - ownMarginX, insetY - ownMarginY);
    MonoBorder *border = MonoBorder::apply(field, radius);
    border->setFocusHighlight(true);
    return border;
}

void plain(QLineEdit *field, const QFont &font)
{
    field->setFrame(false);
    field->setFont(font);
    // Only Base is set here; text and placeholder colours still come from the window's theme.
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(palette);
}

} // namespace MonoFieldStyle
