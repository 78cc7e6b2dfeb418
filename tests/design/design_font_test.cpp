/*
 * Checks the interface fonts by what they really put on screen. Single characters are laid out to
 * see which face carries them and whether it has ink, and lines are painted into images whose
 * inked areas are compared with Qt's own box drawing. The remaining tests compare cached or
 * derived widths with fresh font metrics, and check how a line is shortened part by part.
 */
#include "ui/design/design_font.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Stays without a family and not visible when the layout yields no glyphs.
struct DrawnGlyph
{
    QString family;
    bool visible = false;
};

// What `character` is drawn with in `font`, after Qt's fallback: the family of the face that
// carries it and whether that face's glyph has any ink. A face that maps a character to an empty
// outline is taken as carrying it, so the character then shows as a blank.
DrawnGlyph drawn(const QFont &font, const QString &character)
{
    // Glyph runs exist only once a line has been created between beginLayout and endLayout.
    QTextLayout layout(character, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    DrawnGlyph result;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        result.family = raw.familyName();
        for (const quint32 glyph : run.glyphIndexes())
            result.visible = result.visible || (glyph != 0 && !raw.pathForGlyph(glyph).isEmpty());
    }
    return result;
}

} // namespace

TEST(DesignFont, EverySymbolTheInterfaceShowsHasInk)
{
    // The marks the palette, the tray window, the footers, the rows and user text commonly carry.
    const QString symbols = u"•·…→←↑↓↵⇧␣◷◐▤▦↻⚙☑☐❚▶–—×‹›"_s;
    const struct
    {
        const char *name;
        QFont font;
    } faces[] = {
        {"body regular", DesignFont::body(13)},
        {"body medium", DesignFont::body(13, QFont::Medium)},
        {"body semibold", DesignFont::body(12, QFont::DemiBold)},
        {"body bold", DesignFont::body(16, QFont::Bold)},
        {"mono", DesignFont::mono(10)},
        {"mono bold", DesignFont::mono(11, QFont::Bold)},
    };
    for (const auto &face : faces) {
        SCOPED_TRACE(face.name);
        // Stepping by QChar works because each of these symbols fits one UTF-16 unit; a character
        // beyond U+FFFF would be split into two halves.
        for (const QChar c : symbols) {
            const DrawnGlyph glyph = drawn(face.font, QString(c));
            EXPECT_TRUE(glyph.visible)
                << QString(c).toStdString() << " U+" << QString::number(c.unicode(), 16).toStdString()
                << " is blank in " << glyph.family.toStdString();
        }
    }
}

TEST(DesignFont, KoreanTextIsSetInANanumFace)
{
    for (const QFont &font :
        {DesignFont::body(13), DesignFont::body(12, QFont::DemiBold), DesignFont::mono(11)}) {
        const DrawnGlyph glyph = drawn(font, u"일"_s);
        EXPECT_TRUE(glyph.visible);
        // Compares only the start of the name, so body and mono may use different Nanum faces.
        EXPECT_TRUE(glyph.family.startsWith(u"Nanum"_s)) << glyph.family.toStdString();
    }
}

namespace {

// The smallest rectangle holding every painted pixel of `image`; empty for none.
QRect ink(const QImage &image)
{
    // Starts as a null rectangle, and uniting with one gives the other operand, so the first
    // painted pixel sets the box.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Faint edge pixels from antialiasing count too, which makes the box as wide as
            // anything visible.
            if (qAlpha(image.pixel(x, y)) > 0)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Runs a paint function on a transparent image with the body font and a black pen already set, so
// two ways of drawing the same text differ only in the calls they make.
template <class Paint> QImage painted(Paint paint)
{
    QImage image(400, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(DesignFont::body(13));
    painter.setPen(Qt::black);
    paint(painter);
    return image;
}

} // namespace

TEST(DesignFont, DrawsALineWhereABoxWouldAndElidesItAtTheBoxEdge)
{
    const struct
    {
        const char *name;
        QString text;
        QRectF box;
        bool elided;
    } cases[] = {
        {"fits", u"할 일 추가 Project"_s, QRectF(10, 8, 300, 30), false},
        {"fits a box of its own height", u"회의록"_s,
            QRectF(4, 2, 200, DesignFont::lineHeight(DesignFont::body(13))), false},
        {"too long", u"다음 주 출시 일정과 개인금융부 예산을 검토합니다 (long)"_s, QRectF(10, 8, 120, 30),
            true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QRect drawn = ink(painted([&](QPainter &p) { DesignFont::drawLine(p, c.box, c.text); }));
        // The reference: Qt centres the elided text vertically in the same box. Each edge may
        // differ by one pixel, which leaves room for rounding of the baseline.
        const QRect boxed = ink(painted([&](QPainter &p) {
            p.drawText(c.box, Qt::AlignLeft | Qt::AlignVCenter,
                p.fontMetrics().elidedText(c.text, Qt::ElideRight, int(c.box.width())));
        }));
        // Two blank images would agree on each edge, so the comparison means something only when
        // there is ink.
        ASSERT_FALSE(drawn.isEmpty());
        EXPECT_LE(std::abs(drawn.top() - boxed.top()), 1);
        EXPECT_LE(std::abs(drawn.bottom() - boxed.bottom()), 1);
        EXPECT_LE(std::abs(drawn.left() - boxed.left()), 1);
        EXPECT_LE(std::abs(drawn.right() - boxed.right()), 1);
        EXPECT_LE(drawn.right(), c.box.right()) << "nothing drawn past the box";
        if (c.elided) {
            // For the long text the box ends at 10 + 120 = 130, so its ink has to end between 110
            // and 130.
            EXPECT_GE(drawn.right(), c.box.right() - 20) << "a long line fills the box up to its ellipsis";
        }
    }
}

TEST(DesignFont, MeasuresEachTextInItsOwnFontAsOftenAsAsked)
{
    // Measured twice over, in fonts that set the same text at different widths: each answer is
    // the font's own, never one kept for another font or another text.
    const QList<QFont> fonts{DesignFont::body(13), DesignFont::body(13, QFont::DemiBold),
        DesignFont::mono(11), DesignFont::body(20)};
    // The first two texts differ only in their last character, so an answer looked up by anything
    // less than the whole text would show.
    const QStringList texts{u"05/14 · 2/5 · 개인금융부"_s, u"05/14 · 2/5 · 개인금융"_s, u"DAILY"_s};
    for (int pass = 0; pass < 2; ++pass) {
        for (const QFont &font : fonts) {
            for (const QString &text : texts) {
                SCOPED_TRACE(qPrintable(font.key() + u" "_s + text));
                // Widths are rounded up to whole pixels, so an advance of 41.2 counts as 42 and
                // the text is not cut short by the fraction.
                EXPECT_EQ(DesignFont::textWidth(font, text),
                    int(std::ceil(QFontMetricsF(font).horizontalAdvance(text))));
            }
        }
    }
    EXPECT_GT(DesignFont::textWidth(DesignFont::body(20), texts[0]),
        DesignFont::textWidth(DesignFont::body(13), texts[0]));
}

TEST(DesignFont, KeepsTheLeadingPartsThatFitAWidth)
{
    const QFont font = DesignFont::mono(10);
    const QString line = u"v1.2 (34) · Linux / iPadOS / iOS"_s;
    const auto width = [&font](const QString &text) { return DesignFont::textWidth(font, text); };
    // The limits are measured in the same font instead of written as numbers, so the cases hold
    // for any metrics. One pixel too few drops a whole part together with its separator. The first
    // part is kept even when it does not fit, so the result can be wider than the width asked for.
    const struct
    {
        const char *name;
        int width;
        QString shown;
    } cases[] = {
        {"room for all", width(line), line},
        {"a pixel short of all", width(line) - 1, u"v1.2 (34) · Linux / iPadOS"_s},
        {"room for the first two", width(u"v1.2 (34) · Linux / iPadOS"_s) - 1, u"v1.2 (34) · Linux"_s},
        {"room for less than the first", 10, u"v1.2 (34) · Linux"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DesignFont::leadingParts(font, line, u" / "_s, c.width), c.shown);
    }
    EXPECT_EQ(DesignFont::leadingParts(font, u"한 줄"_s, u" / "_s, 0), u"한 줄"_s) << "no separator";
}
