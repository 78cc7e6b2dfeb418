/*
 * Paints a progress circle with the time and a caption centred inside. The setters store a value
 * and ask for a repaint only when it differs from the last one, and paintEvent() draws the whole
 * picture from those stored values.
 */
#include "ui/focus/progress_ring.h"

#include "ui/design/design_font.h"
#include "ui/design/section_label.h"
#include "ui/design/theme_scope.h"

#include <QPainter>
#include <algorithm>

ProgressRing::ProgressRing(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(m_side, m_side);
    // It paints its whole square, so a tick repaints nothing behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ProgressRing::setRingSize(int side)
{
    if (side == m_side)
        return;
    m_side = side;
    setFixedSize(side, side);
    update();
}

void ProgressRing::setProgress(double progress)
{
    // Clamping comes before the comparison, so values beyond 1 count as the same full ring.
    progress = std::clamp(progress, 0.0, 1.0);
    if (progress == m_progress)
        return;
    m_progress = progress;
    update();
}

void ProgressRing::setTime(const QString &time)
{
    if (time == m_time)
        return;
    m_time = time;
    update();
}

void ProgressRing::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
}

QFont ProgressRing::timeFont() const
{
    // The type scales with the ring: a side of 360 gives a size of 83.88 and a spacing of -3.24
    // pixels.
    QFont font = DesignFont::mono(0.233 * m_side, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, m_side * -0.009);
    return font;
}

void ProgressRing::paintEvent(QPaintEvent *)
{
    const Theme t = ThemeScope::of(this);
    QPainter p(this);
    p.fillRect(rect(), t.bg);
    p.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its outline, so half its width is taken off each side to keep the stroke
    // within the widget.
    const QRectF circle
        = QRectF(rect()).adjusted(lineWidth / 2.0, lineWidth / 2.0, -lineWidth / 2.0, -lineWidth / 2.0);
    p.setPen(QPen(t.line, lineWidth));
    p.drawEllipse(circle);
    // A progress of 0.25 spans -1440 sixteenths, a quarter turn clockwise from twelve o'clock.
    if (m_progress > 0) {
        QPen arc(t.accent, lineWidth);
        // Qt's default square cap would extend the arc beyond its true ends.
        arc.setCapStyle(Qt::FlatCap);
        p.setPen(arc);
        // Qt counts sixteenths of a degree, counter-clockwise from three o'clock.
        p.drawArc(circle, 90 * 16, -qRound(m_progress * 360 * 16));
    }

    const QFont time = timeFont();
    const QFont caption = SectionLabel::font();
    const int timeHeight = QFontMetrics(time).height();
    const int captionHeight = QFontMetrics(caption).height();
    constexpr int spacing = 6;
    // Centres the time, the gap and the caption as one block.
    const int top = (height() - timeHeight - spacing - captionHeight) / 2;
    p.setFont(time);
    p.setPen(t.text);
    p.drawText(QRect(0, top, width(), timeHeight), Qt::AlignCenter, m_time);
    p.setFont(caption);
    p.setPen(t.muted);
    p.drawText(
        QRect(0, top + timeHeight + spacing, width(), captionHeight), Qt::AlignCenter, m_caption.toUpper());
}
