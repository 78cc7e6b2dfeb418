#pragma once

#include "ui/ink/ink_popover.h"

#include <QColor>

class QColorDialog;

// The add-colour panel of the handwriting toolbar: "펜 색 추가", a colour picker titled "색"
// without opacity, and "취소" and "추가" (also on Return).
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
    QColorDialog *m_picker; // child
};
