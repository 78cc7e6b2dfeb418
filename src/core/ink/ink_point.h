#pragma once

// One control point of a stroke's path, in path coordinates (the stroke's transform maps them to
// drawing coordinates: note units, y downwards). Single precision keeps the stored drawing small;
// a point from a mouse has opacity 1, force 1, azimuth 0 and altitude π/2.
struct InkPoint
{
    float x = 0;
    float y = 0;
    // Seconds since the stroke began.
    float timeOffset = 0;
    // The nib's size at this point, in path units.
    float width = 1;
    float height = 1;
    float opacity = 1;
    float force = 1;
    // Radians; the altitude starts upright (π/2).
    float azimuth = 0;
    float altitude = 1.57079637f;

    bool operator==(const InkPoint &) const = default;
};
