#pragma once

class QScrollArea;
class QWidget;

// Scroll areas that show their content on the surface behind them, as the screens' columns and
// the sheets' forms do.
namespace ClearScroll {

// Puts `content` into `scroll` as a column that follows its width: resized with it, without a
// frame or a sideways bar, and with neither the content nor the viewport filling its background.
void hold(QScrollArea *scroll, QWidget *content);

} // namespace ClearScroll
