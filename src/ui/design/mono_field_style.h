#pragma once

class QFont;
class QLineEdit;
class MonoBorder;

// The look of the Mono text fields: no bezel or background of their own, text at body(13) (or
// monospaced at mono(12)), an inset of 10 × 5 pixels and a 6-pixel-radius outline in `line`
// (`muted` while the field has focus). Works for password fields too.
namespace MonoFieldStyle {

// Styles `field` and returns its outline (a child of the field).
MonoBorder *apply(QLineEdit *field, bool mono = false);
// The plain look of a field set into a row: no frame, no background and no outline, text in
// `font`.
void plain(QLineEdit *field, const QFont &font);

} // namespace MonoFieldStyle
