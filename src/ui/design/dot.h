#pragma once

#include <QColor>
#include <QWidget>

// A filled circle of a given colour and diameter (in logical pixels), such as a calendar's or a
// project's colour. It ignores the theme.
class Dot : public QWidget
{
    Q_OBJECT

public:
    Dot(const QColor &color, qreal size, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal diameter() const { return m_size; }

    // Paints a dot filling `rect` (for item delegates).
    static void paint(QPainter &painter, const QRectF &rect, const QColor &color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    qreal m_size;
};
