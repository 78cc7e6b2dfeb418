#pragma once

#include "ui/design/dot.h"

#include <QAbstractButton>
#include <QColor>

// A colour well of the handwriting toolbar: an 18-point disc with 2 points of space around it,
// ringed 2 points wide in the highlight colour while its colour is the pen colour. A disc about as
// light as the bar behind it (black ink on a dark bar) gets a hairline in `line` so it shows.
class InkSwatch : public QAbstractButton
{
    Q_OBJECT

public:
    explicit InkSwatch(const QColor &color, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // Whether a disc of `color` on `background` is drawn with the hairline.
    static bool needsOutline(const QColor &color, const QColor &background);
    // Paints a disc of `color` filling `disc`, with the hairline where it needs one on the Window
    // colour of `palette`.
    static void paintDisc(
        QPainter &painter, const QRectF &disc, const QColor &color, const QPalette &palette);

    QSize sizeHint() const override { return {22, 22}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    bool m_selected = false;
};

// The pen colour's dot of the collapsed bar: a Dot with the swatches' hairline rule.
class InkDot : public Dot
{
    Q_OBJECT

public:
    using Dot::Dot;

protected:
    void paintEvent(QPaintEvent *event) override;
};
