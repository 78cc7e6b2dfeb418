#include "ui/design/design_font.h"

#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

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
        EXPECT_TRUE(glyph.family.startsWith(u"Nanum"_s)) << glyph.family.toStdString();
    }
}
