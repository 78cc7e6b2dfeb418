#include "ui/design/kept_picture.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

using namespace Qt::StringLiterals;

namespace KeptPicture {

void draw(QPainter &painter, const QPoint &topLeft, const QSize &size, const QString &key,
    const std::function<void(QPainter &)> &draw, const QColor &ground)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QString kept
        = u"%1|%2x%3@%4|%5"_s.arg(key).arg(size.width()).arg(size.height()).arg(ratio).arg(ground.rgba());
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
