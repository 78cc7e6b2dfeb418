#pragma once

#include <QFrame>
#include <QPointer>
#include <functional>

// A small panel floating over the window beside what it belongs to (a block, a row), drawn inside
// that window so that it is part of the window's picture. A press elsewhere in the window or
// Escape closes it; it then emits closed() and deletes itself. Presses in other windows (a dialog
// the content opened) leave it open.
class PopoverFrame : public QFrame
{
    Q_OBJECT

public:
    // Where the anchor is now, in the anchor widget's coordinates.
    using Anchor = std::function<QRect()>;

    // Room kept between the panel and the window's edges, and between the panel and its anchor.
    static constexpr int margin = 8;
    static constexpr int gap = 6;

    // Takes `content` and shows it beside `anchor`, a rectangle in `anchorWidget`'s coordinates.
    static PopoverFrame *present(QWidget *content, QWidget *anchorWidget, const QRect &anchor);
    // The same for an anchor that moves inside its widget (a block on a grid laid out anew): the
    // panel asks for it each time it is placed, and follows it when the window or the widget is
    // resized.
    static PopoverFrame *present(QWidget *content, QWidget *anchorWidget, Anchor anchor);

    // Where a panel of `size` goes beside `anchor` in a window of `window` (both in the window's
    // coordinates), `margin` inside the window's edges: to the right of the anchor, else to its
    // left, top edges level; else below it, else above it, left edges level. When no side has
    // room it stands on the side with the most, covering the anchor as little as it can. The panel
    // is always wholly inside the window when it fits: beside an anchor out of sight it stands at
    // the window's edge nearest to the anchor.
    static QPoint placement(const QSize &size, const QRect &anchor, const QRect &window);

    QWidget *content() const { return m_content; }
    // Closes it as a press elsewhere would.
    void dismiss();

Q_SIGNALS:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    PopoverFrame(QWidget *content, QWidget *window, QWidget *anchorWidget, Anchor anchor);
    void place();
    // Places the panel again once the layouts the event starts have run.
    void placeLater();

    QWidget *m_content;
    QPointer<QWidget> m_anchorWidget;
    Anchor m_anchor;
    bool m_closing = false;
    bool m_placePending = false;
};
