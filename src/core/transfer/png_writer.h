#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>

// Writes ink as an 8-bit RGB PNG on opaque white, with no QImage of its own in between: the ink is
// laid over white row by row, and the rows are deflated by hand in the fixed codes, runs of a
// repeated byte or pixel as copies (plain white rows cost next to nothing). The pixels are those of
// drawing the ink over a white RGB image with QPainter. Safe on any thread.
namespace PngWriter {

// The image, premultiplied ARGB as the ink renderer draws it, over white; none for a null image or
// when zlib fails.
std::optional<QByteArray> inkOnWhite(const QImage &ink);

} // namespace PngWriter
