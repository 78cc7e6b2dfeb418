#pragma once

class QAbstractButton;
class QWidget;

// The main button of a sheet, pressed by Return as a dialog's default button is.
namespace DefaultButton {

// Return or Enter that reaches `sheet` (no field of it took the key: a line field passes it on, a
// text box keeps it for a new line) presses `button` while it is shown and enabled, after the
// syllable an input method is composing has gone into its field. Call it once per sheet; the tie
// ends with the sheet.
void set(QWidget *sheet, QAbstractButton *button);

} // namespace DefaultButton
