#pragma once

#include "ui/design/theme.h"

#include <QAbstractButton>
#include <QVariantAnimation>

// A square check box without a label. A click emits clicked() and leaves `checked` alone: the
// owner decides the new state and calls setChecked(), which ticks the box with a short ease-out.
// The box is `boxSize` × `boxSize` logical pixels; emphasized boxes draw a stronger outline while
// not ticked.
class MonoCheckbox : public QAbstractButton
{
    Q_OBJECT

public:
    explicit MonoCheckbox(qreal boxSize = 16, QWidget *parent = nullptr);

    qreal boxSize() const { return m_boxSize; }
    void setBoxSize(qreal boxSize);
    bool isEmphasized() const { return m_emphasized; }
    void setEmphasized(bool emphasized);

    // Corner radius of a box: 3 above 13 pixels, else 2.
    static qreal cornerRadius(qreal boxSize);
    // Size of the tick mark: 0.6 of the box.
    static qreal checkmarkSize(qreal boxSize);
    // Paints a box into `box` with ticking progress `ticked` (0 empty, 1 ticked), for item
    // delegates and for the widget itself.
    static void paint(
        QPainter &painter, const QRectF &box, qreal ticked, bool emphasized, const Theme &theme);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent *event) override;

private:
    void onToggled(bool checked);

    qreal m_boxSize;
    bool m_emphasized = false;
    QVariantAnimation m_tick; // 0 → 1 as the box ticks
};
