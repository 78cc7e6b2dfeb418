#pragma once

#include "ui/design/theme.h"

#include <QAbstractButton>
#include <QVariantAnimation>

// An on/off switch: a 34 × 20 capsule, `text` when on and `line` when off, with a 16-pixel knob
// in `bg` that slides across with a short ease-out. A click (or Space) flips `checked` and emits
// toggled(); setChecked() from the owner slides the knob the same way.
class MonoToggle : public QAbstractButton
{
    Q_OBJECT

public:
    explicit MonoToggle(QWidget *parent = nullptr);

    // Paints the switch into the 34 × 20 `track` with the knob at `position` (0 off, 1 on).
    static void paint(QPainter &painter, const QRectF &track, qreal position, const Theme &theme);

    QSize sizeHint() const override { return {34, 20}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onToggled(bool on);

    QVariantAnimation m_slide; // knob position, 0 → 1 as the switch turns on
};
