#pragma once

#include <QWidget>

// The thin bar of the weight and meals cards: a `sel` capsule across the width and, from its left
// end, a fill of the fraction's share (clamped to 0 ... 1) in `accent`, or in `danger` when over.
class DietProgressBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barHeight = 6;

    explicit DietProgressBar(QWidget *parent = nullptr);

    void setValue(double fraction, bool over);
    double fraction() const { return m_fraction; }
    bool isOver() const { return m_over; }
    // The width of the fill at the current size.
    int fillWidth() const;

    QSize sizeHint() const override { return {120, barHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_fraction = 0;
    bool m_over = false;
};
