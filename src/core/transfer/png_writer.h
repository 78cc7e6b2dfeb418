#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <optional>

// Writes ink as an 8-bit RGB PNG on opaque white, with no QImage of its own in between: the ink is
// laid over white row by row, a strip of rows at a time if need be, and the rows are deflated with
// zlib's fastest level. The pixels are those of drawing the ink over a white RGB image with
// QPainter. Safe on any thread.
namespace PngWriter {

// The image, premultiplied ARGB as the ink renderer draws it, over white; none for a null image or
// when zlib fails.
std::optional<QByteArray> inkOnWhite(const QImage &ink);

// A strip of an image's rows, over white and deflated on its own: strips made apart (on several
// threads) join into one image's PNG.
struct Strip
{
    QByteArray deflated; // raw deflate blocks that copy nothing from before them, ending on a byte
    quint32 adler = 1; // Adler-32 of the filtered rows
    qint64 rowBytes = 0; // the filtered rows' length
    int width = 0;
    int rows = 0;
    int dotsPerMeterX = 0;
    int dotsPerMeterY = 0;
    bool last = false; // the image's bottom strip: its block ends the stream
};
// The rows of `ink` (as inkOnWhite takes it) as a strip; `last` for the image's bottom strip. An
// empty strip (no rows) for a null image.
Strip strip(const QImage &ink, bool last);
// The PNG of the strips' rows, top to bottom; the size is theirs, the density the first one's. None
// for no strips, an empty one, strips of different widths, or a bottom strip that is not the only
// one made `last`.
std::optional<QByteArray> join(const QList<Strip> &strips);

} // namespace PngWriter
