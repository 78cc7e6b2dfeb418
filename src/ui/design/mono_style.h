#pragma once

#include <QProxyStyle>

// The Mono look of the standard widgets the screens do not draw themselves: the menu bar and its
// menus, scroll bars, and the spin boxes and combo boxes (date and time pickers among them).
// Colours are the tokens of the widget's theme (ThemeScope), so they follow light and dark drawing
// like every Mono control; text is in the interface face. Scroll bars are thin, without arrow
// buttons: a rounded handle on the background. Spin and combo boxes look like the Mono text fields:
// a rounded `line` outline, the text 10 in from the left and clear of the arrows, which stand in a
// column of their own; a combo box's text ends in "…" where the box is too narrow for it. A checked
// tool button on a dark surface is filled in `line`. A combo box's pop-up list is in the box's own
// type, the one Qt sizes the list by. Inside a scrolling form, the wheel over a spin or combo box
// that does not have the keyboard scrolls the form instead of changing the value (the wheel gives
// them no focus). Everything else is Fusion's.
// The program sets it as the application's style.
class MonoStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Across a scroll bar, in pixels.
    static constexpr int scrollBarExtent = 10;

    MonoStyle();

    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
        const QWidget *widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
        const QWidget *widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
        const QWidget *widget) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
