#include "ui/design/kept_picture.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <bit>

namespace KeptPicture {

namespace {

// The key is looked up, never shown: a number goes in as its four 16-bit parts.
void append(QString &key, quint64 value)
{
    for (int shift = 0; shift < 64; shift += 16)
        key.append(QChar(char16_t(value >> shift)));
}

} // namespace

void draw(QPainter &painter, const QPoint &topLeft, const QSize &size, QStringView name,
    std::initializer_list<quint64> parts, const std::function<void(QPainter &)> &draw, const QColor &ground)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The name ends at a U+0000, which no name holds, so no two names and parts read alike.
    QString kept;
    kept.reserve(name.size() + 1 + 4 * (qsizetype(parts.size()) + 3));
    kept.append(name);
    kept.append(QChar(u'\0'));
    for (const quint64 part : parts)
        append(kept, part);
    append(kept, quint64(quint32(size.width())) << 32 | quint32(size.height()));
    append(kept, std::bit_cast<quint64>(double(ratio)));
    append(kept, ground.rgba());
    QPixmap picture;
    if (!QPixmapCache::find(kept, &picture)) {
        picture = QPixmap((QSizeF(size) * ratio).toSize());
        picture.setDevicePixelRatio(ratio);
        picture.fill(ground);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        draw(p);
        p.end();
        QPixmapCache::insert(kept, picture);
    }
    painter.drawPixmap(topLeft, picture);
}

} // namespace KeptPicture
