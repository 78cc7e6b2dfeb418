#pragma once

#include "ui/ink/ink_popover.h"

#include <QColor>

class Dot;
class InkColorField;
class QLineEdit;

// The add-colour panel of the handwriting toolbar, 240 points wide: "펜 색 추가", a colour picker
// titled "색" without opacity (a field, a hue strip and the colour as "#RRGGBB", which can be typed),
// and "취소" and "추가" (also on Return).
class InkColorPopover : public InkPopover
{
    Q_OBJECT

public:
    // Starts the picker at `color`.
    explicit InkColorPopover(const QColor &color, QWidget *parent = nullptr);

    QColor chosenColor() const;
    void setChosenColor(const QColor &color);
    // Closes the panel and reports the chosen colour.
    void add();

Q_SIGNALS:
    void added(const QColor &color);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showColor(const QColor &color);

    // Children.
    InkColorField *m_field;
    Dot *m_preview;
    QLineEdit *m_hex;
};
