/*
 * Blends two colours channel by channel.
 */
#include "ui/design/color_mix.h"

namespace ColorMix {

QColor mix(const QColor &from, const QColor &to, qreal t)
{
    // Not clamped here; from 0.2 to 0.6, t = 0.25 gives 0.3.
    const auto lerp = [t](float a, float b) { return a + (b - a) * static_cast<float>(t); };
    return QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()),
        lerp(from.blueF(), to.blueF()), lerp(from.alphaF(), to.alphaF()));
}

} // namespace ColorMix
