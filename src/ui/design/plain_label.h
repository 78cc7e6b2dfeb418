#pragma once

#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// Labels of text that is shown as it stands, never read as rich text (outside text may hold "<").
namespace PlainLabel {

enum class Tone { normal, muted };

// A plain-text label in `font`; a muted one takes the palette's placeholder colour.
QLabel *make(const QString &text, const QFont &font, QWidget *parent, Tone tone = Tone::normal);

} // namespace PlainLabel
