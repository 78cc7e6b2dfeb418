#pragma once

#include "core/ink/ink_tool.h"
#include "ui/ink/ink_popover.h"

class QLabel;
class QSlider;

// The width panel of the handwriting toolbar: a caption such as "펜 굵기 · 2.8pt" over a slider 220
// points long across the current tool's range, in steps of a hundredth of a point.
class InkWidthPopover : public InkPopover
{
    Q_OBJECT

public:
    explicit InkWidthPopover(QWidget *parent = nullptr);

    // Shows the state without reporting it back.
    void setState(const QString &caption, WidthRange range, double width);
    QString caption() const;
    QSlider *slider() const { return m_slider; }

Q_SIGNALS:
    // Every step of the slider.
    void widthChosen(double width);

private:
    QLabel *m_caption; // child
    QSlider *m_slider; // child
};
