#pragma once

#include <QColor>

namespace ColorMix {

// The colour `t` of the way from `from` to `to` (0 gives `from`, 1 gives `to`), alpha included.
QColor mix(const QColor &from, const QColor &to, qreal t);

} // namespace ColorMix
