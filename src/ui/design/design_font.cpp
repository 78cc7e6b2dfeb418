#include "ui/design/design_font.h"

#include "ui/design/type_scale.h"

#include <QCache>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStaticText>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A line of drawLine: its text in a font, elided to a width.
struct LineKey
{
    QFont font;
    QString text;
    double width = 0;
    bool operator==(const LineKey &other) const
    {
        return width == other.width && text == other.text && font == other.font;
    }
};

size_t qHash(const LineKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.width, key.font);
}

// The line as drawn, laid out once.
struct Line
{
    QStaticText shown;
    qreal height = 0;
};

// A line of drawLinePicture: the line in a colour, as a picture of a box at a device pixel ratio.
struct PictureKey
{
    LineKey line;
    QSizeF size;
    QRgb ink = 0;
    qreal ratio = 1;
    bool operator==(const PictureKey &other) const
    {
        return line == other.line && size == other.size && ink == other.ink && ratio == other.ratio;
    }
};

size_t qHash(const PictureKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.line, key.size.width(), key.size.height(), key.ink, key.ratio);
}

// The lines of list rows and grid cells drawn lately: they come back at every repaint and on
// every showing of a screen, and laying out Korean text costs more than drawing it, drawing it
// more than copying its pixels. The caches go with the application, before the fonts they hold.
class LaidOutLines : public QObject
{
public:
    using QObject::QObject;
    static constexpr int lineCapacity = 2000;
    // In kilobytes of pixels.
    static constexpr int pictureCapacity = 4096;
    QCache<LineKey, Line> lines{lineCapacity};
    QCache<PictureKey, QPixmap> pictures{pictureCapacity};
    // The widths of texts measured lately, by font and text (the key's width unused).
    QCache<LineKey, int> widths{lineCapacity};
    // The line height of each font measured, of which the type scale has few.
    QHash<QFont, int> heights;
};

LaidOutLines &laidOut()
{
    static QPointer<LaidOutLines> cache;
    if (!cache)
        cache = new LaidOutLines(QCoreApplication::instance());
    return *cache;
}

} // namespace

namespace DesignFont {

namespace {

QFont make(const QStringList &families, double pixelSize, QFont::Weight weight)
{
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(families == monoFamilies() ? QFont::Monospace : QFont::SansSerif);
    font.setPixelSize(static_cast<int>(std::lround(pixelSize)));
    font.setWeight(weight);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace

QStringList bodyFamilies()
{
    // Not NanumSquare: it maps marks that NanumSquare_ac lacks ("•", "⇧", "‹") to empty outlines,
    // and a family that maps a character ends the fallback, so they would show as blanks.
    return {u"NanumSquare_ac"_s, u"NanumGothic"_s};
}

QStringList monoFamilies()
{
    return {u"NanumGothicCoding"_s, u"NanumGothic"_s};
}

int textWidth(const QFont &font, const QString &text)
{
    // Rows measure their texts at every paint: each is shaped once for its font.
    const LineKey key{font, text, 0};
    if (const int *kept = laidOut().widths.object(key))
        return *kept;
    const int width = static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
    laidOut().widths.insert(key, new int(width));
    return width;
}

QString leadingParts(const QFont &font, const QString &text, const QString &separator, int width)
{
    const QStringList parts = text.split(separator);
    qsizetype shown = 1;
    while (shown < parts.size() && textWidth(font, parts.mid(0, shown + 1).join(separator)) <= width)
        ++shown;
    return parts.mid(0, shown).join(separator);
}

int lineHeight(const QFont &font)
{
    // Rows ask for it at every layout, a list of many rows as many times: each font is measured once.
    QHash<QFont, int> &heights = laidOut().heights;
    if (const auto kept = heights.constFind(font); kept != heights.cend())
        return *kept;
    const int height = static_cast<int>(std::ceil(QFontMetricsF(font).height()));
    heights.insert(font, height);
    return height;
}

void drawLine(QPainter &painter, const QRectF &box, const QString &text)
{
    const LineKey key{painter.font(), text, box.width()};
    // A copy: the cache may let an entry go as soon as another comes in.
    Line line;
    if (const Line *kept = laidOut().lines.object(key)) {
        line = *kept;
    } else {
        const QFontMetricsF metrics(key.font);
        line.shown.setText(metrics.horizontalAdvance(text) <= box.width()
                ? text
                : metrics.elidedText(text, Qt::ElideRight, box.width()));
        line.shown.setTextFormat(Qt::PlainText);
        line.shown.prepare(QTransform(), key.font);
        line.height = metrics.height();
        laidOut().lines.insert(key, new Line(line));
    }
    painter.drawStaticText(QPointF(box.left(), box.top() + (box.height() - line.height) / 2), line.shown);
}

void drawLinePicture(QPainter &painter, const QRectF &box, const QString &text)
{
    // A painter that scales or turns would blur a picture.
    if (painter.transform().type() > QTransform::TxTranslate || box.isEmpty()) {
        drawLine(painter, box, text);
        return;
    }
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QColor ink = painter.pen().color();
    const PictureKey key{{painter.font(), text, box.width()}, box.size(), ink.rgba(), ratio};
    // A copy, which shares the pixels: the cache may let an entry go as soon as another comes in.
    QPixmap picture;
    if (const QPixmap *kept = laidOut().pictures.object(key)) {
        picture = *kept;
    } else {
        const QSize pixels(int(std::ceil(box.width() * ratio)), int(std::ceil(box.height() * ratio)));
        picture = QPixmap(pixels);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter onPicture(&picture);
        onPicture.setRenderHints(painter.renderHints());
        onPicture.setFont(painter.font());
        onPicture.setPen(ink);
        drawLine(onPicture, QRectF(QPointF(0, 0), box.size()), text);
        onPicture.end();
        laidOut().pictures.insert(
            key, new QPixmap(picture), std::max(1, pixels.width() * pixels.height() * 4 / 1024));
    }
    painter.drawPixmap(box.topLeft(), picture);
}

QFont body(double designSize, QFont::Weight weight)
{
    return make(bodyFamilies(), TypeScale::body(designSize), weight);
}

QFont mono(double designSize, QFont::Weight weight)
{
    return make(monoFamilies(), TypeScale::mono(designSize), weight);
}

} // namespace DesignFont
