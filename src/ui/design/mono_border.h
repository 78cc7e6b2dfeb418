#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

// A 1-pixel rounded outline laid over another widget, in a given colour or the theme's `line`.
// It fills nothing, takes no clicks and does not change the target's size: it is a transparent
// child of the target that follows its size and stays on top. Deleting the target deletes it.
class MonoBorder : public QWidget
{
    Q_OBJECT

public:
    // Outlines `target` with corners of `radius`; `color` holds whatever the theme.
    static MonoBorder *apply(QWidget *target, qreal radius, std::optional<QColor> color = std::nullopt);

    qreal radius() const { return m_radius; }
    std::optional<QColor> color() const { return m_color; }
    void setColor(std::optional<QColor> color);
    // While the target has keyboard focus, an outline without its own colour is drawn in `muted`.
    void setFocusHighlight(bool on);

    // The colour the outline is drawn in right now.
    QColor currentColor() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    MonoBorder(QWidget *target, qreal radius, std::optional<QColor> color);

    qreal m_radius;
    std::optional<QColor> m_color;
    bool m_focusHighlight = false;
};
