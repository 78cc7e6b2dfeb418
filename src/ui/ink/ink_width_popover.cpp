/*
 * Converts widths in points to whole slider steps and back, because QSlider holds integers.
 */
#include "ui/ink/ink_width_popover.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

constexpr double stepsPerPoint = 100;

int steps(double width)
{
    // Rounded rather than cut: 2.3 * 100 falls just below 230 in floating point, and a bare cast
    // would give 229.
    return int(std::lround(width * stepsPerPoint));
}

} // namespace

InkWidthPopover::InkWidthPopover(QWidget *parent)
    : InkPopover(parent)
    , m_caption(new QLabel(this))
    , m_slider(new QSlider(Qt::Horizontal, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(8);
    QFont caption = m_caption->font();
    caption.setPixelSize(11);
    m_caption->setFont(caption);
    m_caption->setTextFormat(Qt::PlainText);
    layout->addWidget(m_caption);
    m_slider->setFixedWidth(220);
    layout->addWidget(m_slider);
    connect(m_slider, &QSlider::valueChanged, this,
        [this](int value) { Q_EMIT widthChosen(value / stepsPerPoint); });
}

void InkWidthPopover::setState(const QString &caption, WidthRange range, double width)
{
    m_caption->setText(caption);
    // Must stand before setRange(), which can itself push the old value into the new range and
    // emit valueChanged; unblocked, that would go out as widthChosen, as if the user had moved the
    // slider.
    const QSignalBlocker quiet(m_slider);
    m_slider->setRange(steps(range.lower), steps(range.upper));
    // A restored width outside the range shows at the nearer end.
    m_slider->setValue(
        std::isfinite(width) ? steps(std::clamp(width, range.lower, range.upper)) : m_slider->minimum());
}

QString InkWidthPopover::caption() const
{
    return m_caption->text();
}
