/*
 * Builds a QLabel pinned to plain text, because QLabel by default guesses from the content whether
 * it is rich text.
 */
#include "ui/design/plain_label.h"

#include <QLabel>

namespace PlainLabel {

QLabel *make(const QString &text, const QFont &font, QWidget *parent, Tone tone)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    if (tone == Tone::muted)
        label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace PlainLabel
