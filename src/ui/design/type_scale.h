#pragma once

// Turns the size a layout was drawn for (the design size) into the size text is actually set in,
// both in logical pixels. Small sizes follow a fixed table, larger ones a factor. Pure: no setting
// changes the result.
namespace TypeScale {

// For the interface face.
double body(double designSize);
// For the monospaced face.
double mono(double designSize);

} // namespace TypeScale
