#pragma once

#include <QPropertyAnimation>
#include <QWidget>

class Hairline;

// A side panel at the right edge of a screen over a dimmed rest of the screen. It covers its
// parent (the screen) and follows its size; the panel keeps its width and the dimmed area takes
// what is left. A click on the dimmed area, the close button or Escape emits closeRequested();
// the panel never hides itself: the owner calls slideOut() (or hide()) in answer.
class OverlayPanel : public QWidget
{
    Q_OBJECT

public:
    // Takes `content` as the panel's content, exactly `panelWidth` pixels wide.
    OverlayPanel(QWidget *content, int panelWidth, QWidget *parent);

    QWidget *content() const { return m_content; }
    int panelWidth() const { return m_panelWidth; }
    // The dimmed area, the panel's hairline edge and the content, in this widget's coordinates.
    QRect dimRect() const;
    QRect contentRect() const;

    // The dimming over the screen: black at 40 % in a dark theme, at 8 % in a light one.
    static QColor dimColor(bool dark);

    // Shows the overlay, moving it in from the right edge.
    void slideIn();
    // Moves the overlay out to the right edge, then hides it.
    void slideOut();

Q_SIGNALS:
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_content;
    int m_panelWidth;
    Hairline *m_edge;
    QWidget *m_sheet; // the `bg` plate behind the content
    QWidget *m_close;
    QPropertyAnimation m_slide;
    bool m_pressedOnDim = false;
};
