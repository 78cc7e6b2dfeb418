#pragma once

#include "ui/design/theme.h"

#include <QColor>
#include <QList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

// A row of segments of which one is selected, outlined in `line` with 1-pixel separators. The
// selected segment is a `text` plate with `bg` title, or a plate in its active colour with a white
// title. Values are compared as QVariants; a selection that matches no item highlights nothing.
// Keyboard: Tab focuses the row, Left/Right/Home/End pick a neighbour.
class MonoSegmented : public QWidget
{
    Q_OBJECT

public:
    struct Item
    {
        QVariant value;
        QString title;
    };
    // The plate colour of a selected value, or nothing for the standard `text` plate.
    using ActiveColor = std::function<std::optional<QColor>(const QVariant &value)>;

    explicit MonoSegmented(const QList<Item> &items = {}, QWidget *parent = nullptr);

    QList<Item> items() const { return m_items; }
    void setItems(const QList<Item> &items);
    QVariant selection() const { return m_selection; }
    // Does not emit selectionChanged().
    void setSelection(const QVariant &value);
    // Monospaced titles at mono(fontSize − 1) instead of body(fontSize).
    void setMono(bool mono);
    // The design size of the titles (default 12).
    void setFontSize(double designSize);
    void setActiveColor(ActiveColor activeColor);

    // The segment at `pos`, or -1.
    int segmentAt(const QPoint &pos) const;
    // The segment rectangles, in item order, in this widget's coordinates.
    QList<QRect> segmentRects() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    // The user picked a segment (by click or key).
    void selectionChanged(const QVariant &value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QFont titleFont(bool selected) const;
    int selectedIndex() const;
    void pick(int index);

    QList<Item> m_items;
    QVariant m_selection;
    bool m_mono = false;
    double m_fontSize = 12;
    ActiveColor m_activeColor;
    int m_hovered = -1;
    int m_pressed = -1;
};
