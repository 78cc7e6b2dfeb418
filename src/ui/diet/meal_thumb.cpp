/*
 * Decodes a photo when its bytes change and keeps the pixmap, so that painting only has to scale
 * and crop it or, when there is no pixmap, draw a symbol in its place.
 */
#include "ui/diet/meal_thumb.h"

#include "ui/design/icons.h"
#include "ui/design/theme_scope.h"

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal cornerRadius = 6;
constexpr double symbolShare = 0.35;

} // namespace

MealThumb::MealThumb(int side, QWidget *parent)
    : QWidget(parent)
    , m_side(side)
{
    setFixedSize(side, side);
}

void MealThumb::setPhoto(const std::optional<QByteArray> &bytes)
{
    if (bytes == m_bytes)
        return;
    m_bytes = bytes;
    // Dropped before decoding, so missing or empty bytes leave no earlier photo behind.
    m_picture = QPixmap();
    // Stored thumbnails are small JPEGs; anything else simply shows the placeholder.
    if (m_bytes && !m_bytes->isEmpty())
        m_picture.loadFromData(*m_bytes);
    update();
}

void MealThumb::paintEvent(QPaintEvent *)
{
    const Theme theme = ThemeScope::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    p.setClipPath(clip);
    if (!m_picture.isNull()) {
        // Expanding matches the shorter side to the square and lets the longer one overflow: a
        // 200x100 picture in a 40-pixel square becomes 80x40, is drawn from x = -20, and loses
        // both ends to the clip.
        const QSize filled = m_picture.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target(QPoint((width() - filled.width()) / 2, (height() - filled.height()) / 2), filled);
        p.drawPixmap(target, m_picture);
        return;
    }
    p.fillRect(rect(), theme.sel);
    const qreal side = m_side * symbolShare;
    Icons::paint(
        p, QRectF((width() - side) / 2, (height() - side) / 2, side, side), u"fork.knife"_s, theme.muted);
}
