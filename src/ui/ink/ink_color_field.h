#pragma once

#include <QColor>
#include <QWidget>

// A compact colour chooser without opacity: a field of saturation (left to right) and brightness
// (top to bottom) for the chosen hue, over a strip of every hue. Clicking or dragging in either
// picks; the marks show where the colour lies.
class InkColorField : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fieldHeight = 120;
    static constexpr int stripHeight = 14;
    static constexpr int gap = 8;

    explicit InkColorField(QWidget *parent = nullptr);

    // Opaque.
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    QSize sizeHint() const override { return {212, fieldHeight + gap + stripHeight}; }

Q_SIGNALS:
    // A pick by the pointer, not a colour set from outside.
    void colorPicked(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    enum class Part { none, field, strip };

    QRectF fieldRect() const;
    QRectF stripRect() const;
    void pick(QPointF at);

    QColor m_color = Qt::black; // exactly as set or picked
    // Where the marks stand. The hue is kept apart from the colour, so that black or grey keep the
    // hue the user chose.
    double m_hue = 0;
    double m_saturation = 0;
    double m_value = 0;
    Part m_dragging = Part::none;
};
