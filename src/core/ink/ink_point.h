#pragma once

// One sampled point of a stroke, in drawing coordinates (note units, y downwards).
struct InkPoint
{
    double x = 0;
    double y = 0;
    // 0 ... 1; mouse input draws at full pressure.
    double pressure = 1;

    bool operator==(const InkPoint &) const = default;
};
