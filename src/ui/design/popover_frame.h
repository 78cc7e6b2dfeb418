#pragma once

#include <QFrame>
#include <QPointer>

// A small panel floating over the window beside what it belongs to (a block, a row), drawn inside
// that window so that it is part of the window's picture. A press elsewhere in the window or
// Escape closes it; it then emits closed() and deletes itself. Presses in other windows (a dialog
// the content opened) leave it open.
class PopoverFrame : public QFrame
{
    Q_OBJECT

public:
    // Takes `content` and shows it beside `anchor`, a rectangle in `anchorWidget`'s coordinates:
    // to its right when there is room in the window, else to its left, top edges level and kept
    // inside the window, also when the window is made smaller later.
    static PopoverFrame *present(QWidget *content, QWidget *anchorWidget, const QRect &anchor);

    QWidget *content() const { return m_content; }
    // Closes it as a press elsewhere would.
    void dismiss();

Q_SIGNALS:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    PopoverFrame(QWidget *content, QWidget *window);
    void place(QWidget *anchorWidget, const QRect &anchor);
    void keepInside();

    QWidget *m_content;
    bool m_closing = false;
};
