#pragma once

#include <QAbstractButton>

// A quick width of the handwriting toolbar: a dot of the given diameter centred in a 24-point
// square, drawn in the text colour on a faint plate while selected and in the secondary colour
// otherwise. The whole square takes clicks.
class InkWidthDot : public QAbstractButton
{
    Q_OBJECT

public:
    InkWidthDot(double diameter, QWidget *parent = nullptr);

    double diameter() const { return m_diameter; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_diameter;
    bool m_selected = false;
};
