#pragma once

#include "ui/design/theme.h"

#include <QScrollArea>

// A strip of controls that may be longer than its room (a row of chips or of tool buttons). It
// scrolls sideways without a scroll bar: under the mouse wheel turned either way, and to the
// control that takes the keyboard focus. Where more of the strip lies beyond an edge, that edge
// fades into the surface behind it, so the cut reads as "more this way".
class SidewaysScroll : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int fadeWidth = 24;

    explicit SidewaysScroll(QWidget *parent = nullptr);

    // Holds `content`, drawn on what lies behind the strip, at the strip's height.
    void setStrip(QWidget *content);
    // The surface the strip lies on, that its edges fade into: the theme's `bg` unless set.
    void setSurface(QColor Theme::*surface);

    // Scrolls the least that shows `control` (a control of the strip, also one just added) wholly,
    // clear of the fades.
    void reveal(QWidget *control);
    // The same for `part` of `control`, in its coordinates (one item of a control that draws many).
    void reveal(QWidget *control, const QRect &part);

    // Whether an edge fades now: there is more of the strip beyond it.
    bool fadesLeft() const;
    bool fadesRight() const;

protected:
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class EdgeFade;

    void placeFades();

    EdgeFade *m_left;
    EdgeFade *m_right;
};
