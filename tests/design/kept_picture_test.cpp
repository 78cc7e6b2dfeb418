/*
 * Checks when KeptPicture::draw runs the drawing callback it is given and when it reuses a kept
 * picture. One painter and one counter serve a whole table of requests, so the expected counts add
 * up from row to row and the order of the rows matters.
 */
#include "ui/design/kept_picture.h"

#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <gtest/gtest.h>

namespace {

TEST(KeptPictureTest, DrawsOncePerNamePartsSizeAndGround)
{
    // The pixmap cache is shared by the whole process; a picture left there under the same key
    // would keep the first count at 0.
    QPixmapCache::clear();
    QImage target(40, 40, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    QPainter painter(&target);
    int drawn = 0;
    const auto mark = [&](QStringView name, std::initializer_list<quint64> parts, const QSize &size,
                          const QColor &ground = Qt::transparent) {
        // The callback draws with the painter it is handed, `p`, and raises the counter, so a
        // request answered from a kept picture leaves `drawn` as it was.
        KeptPicture::draw(
            painter, QPoint(), size, name, parts,
            [&](QPainter &p) {
                ++drawn;
                p.fillRect(QRect(QPoint(), size), Qt::black);
            },
            ground);
    };
    // Two rows guard the key itself. 0x1ff00ff00 and 0xff00ff00 differ only above the low 32 bits,
    // so a part cut to 32 bits would look unchanged. "chec" followed by 'k' would equal "check" if
    // name and parts were simply joined.
    const struct
    {
        const char *what;
        QStringView name;
        std::initializer_list<quint64> parts;
        QSize size;
        QColor ground;
        int drawnAfter;
    } cases[] = {
        {"first", u"check", {1, 0xff00ff00}, {14, 14}, Qt::transparent, 1},
        {"the same again", u"check", {1, 0xff00ff00}, {14, 14}, Qt::transparent, 1},
        {"another part", u"check", {0, 0xff00ff00}, {14, 14}, Qt::transparent, 2},
        {"a part of the upper half", u"check", {1, 0x1ff00ff00}, {14, 14}, Qt::transparent, 3},
        {"another size", u"check", {1, 0xff00ff00}, {14, 15}, Qt::transparent, 4},
        {"another ground", u"check", {1, 0xff00ff00}, {14, 14}, Qt::white, 5},
        {"another name", u"badge", {1, 0xff00ff00}, {14, 14}, Qt::transparent, 6},
        {"the name running into the parts", u"chec", {'k', 1, 0xff00ff00}, {14, 14}, Qt::transparent, 7},
        {"each again", u"badge", {1, 0xff00ff00}, {14, 14}, Qt::transparent, 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        mark(c.name, c.parts, c.size, c.ground);
        EXPECT_EQ(drawn, c.drawnAfter);
    }
    painter.end();
    // The black rectangles reach at most 14 by 15 pixels from the corner, so (3, 3) is covered and
    // (30, 30) keeps the white fill.
    EXPECT_EQ(target.pixel(3, 3), QColor(Qt::black).rgb()) << "the kept picture is drawn";
    EXPECT_EQ(target.pixel(30, 30), QColor(Qt::white).rgb());
}

} // namespace
