#pragma once

#include <QFont>
#include <QStringList>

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

// Font families in order of preference, as fontconfig names them.
QStringList bodyFamilies();
QStringList monoFamilies();

} // namespace DesignFont
