/*
 * Covers its parent with a dimmed sheet and a centred card while an analysis runs. start() fits
 * and shows the sheet, then starts an endless animation for the turning arc and a one-second timer
 * for the elapsed count; stop() halts both and hides it. The cancel button just emits a signal, so
 * the sheet stays up until stop() is called.
 */
#include "ui/diet/analysis_overlay.h"

#include "platform/api/clock.h"
#include "ui/design/design_font.h"
#include "ui/design/mono_button.h"
#include "ui/design/theme_scope.h"
#include "ui/design/tone_label.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Tone = ToneLabel::Tone;

namespace {

// A turning arc in `muted`; the angle comes from the overlay's animation.
class Spinner : public QWidget
{
public:
    explicit Spinner(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(22, 22);
    }
    void setAngle(int angle)
    {
        m_angle = angle;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Theme theme = ThemeScope::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The pen is 2.5 wide and reaches 1.25 beyond its path, so an inset of 2 keeps the ring
        // unclipped; it is 18 across in the 22-pixel square.
        const QRectF ring = QRectF(rect()).adjusted(2, 2, -2, -2);
        p.setPen(QPen(theme.line, 2.5));
        p.drawEllipse(ring);
        p.setPen(QPen(theme.muted, 2.5, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so
        // the minus sign makes a growing angle turn clockwise. The span of 90 * 16 is a quarter
        // circle.
        p.drawArc(ring, -m_angle * 16, 90 * 16);
    }

private:
    int m_angle = 0;
};

// The card's plate in `bg` with corners of 10.
class Card : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 10, 10);
        p.fillPath(plate, ThemeScope::of(this).bg);
    }
};

} // namespace

AnalysisOverlay::AnalysisOverlay(Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_clock(clock)
    , m_tick(clock.makeTimer(Qt::PreciseTimer))
    , m_card(new Card(this))
    , m_spinner(new Spinner(m_card))
    , m_seconds(new ToneLabel(DesignFont::mono(11), Tone::muted, m_card))
    , m_cancel(new MonoButton(u"취소하고 직접 입력"_s, MonoButtonStyle{.compact = true}, m_card))
{
    auto *title = new ToneLabel(DesignFont::body(13), Tone::text, m_card);
    title->setText(u"AI가 음식과 칼로리를 살펴보는 중…"_s);
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(10);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addWidget(m_seconds, 0, Qt::AlignHCenter);
    column->addWidget(m_cancel, 0, Qt::AlignHCenter);
    connect(m_cancel, &QAbstractButton::clicked, this, &AnalysisOverlay::cancelRequested);

    auto *centre = new QVBoxLayout(this);
    centre->addWidget(m_card, 0, Qt::AlignCenter);

    // 0 and 360 draw the same arc, so the loop repeats without a jump.
    m_turn.setStartValue(0);
    m_turn.setEndValue(360);
    m_turn.setDuration(900);
    m_turn.setLoopCount(-1);
    connect(&m_turn, &QVariantAnimation::valueChanged, m_spinner,
        [spinner = static_cast<Spinner *>(m_spinner)](
            const QVariant &angle) { spinner->setAngle(angle.toInt()); });
    // Each timeout arms the next one. The figure is computed from the clock, not by counting
    // ticks, so late ticks add no error.
    connect(m_tick.get(), &ClockTimer::timeout, this, [this] {
        showSeconds();
        m_tick->start(1s);
    });
    // The parent must not be null. Its resizes are watched because no layout places the overlay in
    // it.
    parent->installEventFilter(this);
    // Without this, a child made before its parent is shown would appear along with it.
    hide();
}

AnalysisOverlay::~AnalysisOverlay() = default;

QColor AnalysisOverlay::dimColor(bool dark)
{
    QColor color(Qt::black);
    color.setAlphaF(dark ? 0.5 : 0.15);
    return color;
}

void AnalysisOverlay::start(const QDateTime &start)
{
    m_start = start;
    setGeometry(parentWidget()->rect());
    showSeconds();
    show();
    // Siblings added since construction would otherwise lie above the sheet.
    raise();
    m_turn.start();
    m_tick->start(1s);
}

void AnalysisOverlay::stop()
{
    m_tick->stop();
    m_turn.stop();
    hide();
}

void AnalysisOverlay::showSeconds()
{
    // Whole seconds, with the fraction dropped: 2999 ms shows 2. A start later than the clock's
    // present time shows 0, not a negative count.
    const qint64 seconds = std::max<qint64>(0, m_start.msecsTo(m_clock.now()) / 1000);
    m_seconds->setText(QString::number(seconds) + u"초"_s);
}

bool AnalysisOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The resize is passed on rather than consumed, so the parent still handles it.
    return QWidget::eventFilter(watched, event);
}

void AnalysisOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), dimColor(ThemeScope::of(this).isDark));
}
