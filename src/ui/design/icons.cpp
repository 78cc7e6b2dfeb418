/*
 * Turns SVG resources into pictures of a single colour. Drawing goes through renderer(), which
 * loads a name once, and then tinted(), which rasterises at the device's pixel count.
 * Icons::pixmap() keeps its results in QPixmapCache, whereas Icons::paint() and the icon engine
 * rasterise at each call. They all share one static table of renderers that has no lock.
 */
#include "ui/design/icons.h"

#include <QDir>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <QtMath>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString folder = u":/icons/"_s;

// The table owns the renderer, so callers must not delete it; null means that the name could not
// be loaded.
QSvgRenderer *renderer(const QString &name)
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    auto found = renderers.find(name);
    if (found == renderers.end()) {
        auto loaded = std::make_shared<QSvgRenderer>(folder + name + u".svg"_s);
        // A failed load is stored as null too, so an unknown name costs one attempt and not one at
        // every paint.
        found = renderers.insert(name, loaded->isValid() ? loaded : nullptr);
    }
    return found->get();
}

// The drawing in black, then every drawn pixel turned `color` at its own coverage.
QImage tinted(QSvgRenderer &svg, const QSize &pixels, const QColor &color)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, which the tinting below would take for coverage.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    // SourceIn takes the colour of the fill and scales it by the alpha already there: a pixel
    // drawn at 50 % coverage ends up as `color` at half its alpha, so smooth edges survive.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}

// Draws the symbol afresh for every size and state an icon is asked for, so it stays sharp.
class TintedIconEngine : public QIconEngine
{
public:
    TintedIconEngine(const QString &name, const QColor &color)
        : m_name(name)
        , m_color(color)
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // `rect` is in logical pixels but the raster has to be in device pixels: a 16-pixel rect
        // at a ratio of 2 asks for 32.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1;
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        QSvgRenderer *svg = renderer(m_name);
        if (!svg || size.isEmpty())
            return {};
        QColor color = m_color;
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.4f);
        return QPixmap::fromImage(tinted(*svg, size, color));
    }

    // Scalable; the sizes that panels and window managers ask for are offered to those that list them.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int side : {16, 22, 24, 32, 48, 64})
            sizes.append(QSize(side, side));
        return sizes;
    }

    QIconEngine *clone() const override { return new TintedIconEngine(m_name, m_color); }
    QString key() const override { return u"brindlewick-tinted"_s; }

private:
    QString m_name;
    QColor m_color;
};

} // namespace

namespace Icons {

// Reads the resource folder and not the table of renderers, so symbols that were never drawn are
// listed too. Chopping four characters removes ".svg".
QStringList names()
{
    QStringList all;
    for (const QString &file : QDir(folder).entryList({u"*.svg"_s}, QDir::Files, QDir::Name))
        all.append(file.chopped(4));
    return all;
}

// Loads the drawing on the first call, so true means that it parsed and not merely that the file
// exists.
bool contains(const QString &name)
{
    return renderer(name) != nullptr;
}

QPixmap pixmap(const QString &name, int side, const QColor &color, qreal devicePixelRatio)
{
    QSvgRenderer *svg = renderer(name);
    if (!svg || side <= 0)
        return {};
    // Buttons paint their symbol at every hover and every repaint around them: each look is drawn
    // once and kept.
    const int pixels = qRound(side * devicePixelRatio);
    // The key has to name everything that changes the picture. The ratio stands beside the pixel
    // count because side 32 at ratio 1 and side 16 at ratio 2 both make 32 pixels, yet must be
    // drawn at different logical sizes.
    const QString key = u"bw-icon/"_s + name + u'/' + QString::number(pixels) + u'/'
        + QString::number(color.rgba(), 16) + u'/' + QString::number(devicePixelRatio);
    QPixmap out;
    if (QPixmapCache::find(key, &out))
        return out;
    out = QPixmap::fromImage(tinted(*svg, QSize(pixels, pixels), color));
    out.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, out);
    return out;
}

void paint(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color)
{
    const qreal side = std::min(rect.width(), rect.height());
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    // Rounding up avoids a raster coarser than the device: a side of 10.5 at a ratio of 1.5 is
    // 15.75 and gives 16. An empty rect gives 0 and draws nothing.
    const int pixels = qCeil(side * ratio);
    QSvgRenderer *svg = renderer(name);
    if (!svg || pixels <= 0)
        return;
    const QRectF square(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter.drawImage(square, tinted(*svg, QSize(pixels, pixels), color));
}

QIcon icon(const QString &name, const QColor &color)
{
    if (!contains(name))
        return {};
    return QIcon(new TintedIconEngine(name, color));
}

} // namespace Icons
