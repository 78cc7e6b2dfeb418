/*
 * Covers a screen with one widget that paints the dimming on its left and holds the sheet, edge
 * line and close button on its right. slideIn() and slideOut() animate the position of the whole
 * overlay, dimming included, while an event filter on the parent keeps the sizes equal. The parent
 * must therefore not be null. Requests to close are only signalled; the overlay hides once a slide
 * has ended off to the right.
 */
#include "ui/design/overlay_panel.h"

#include "ui/design/focus_ring.h"
#include "ui/design/hairline.h"
#include "ui/design/theme_scope.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int slideMs = 220;
constexpr int glyphSize = 11;
constexpr int glyphPadding = 10;

// The panel's close button: a thin cross in `muted`, 10 pixels of room around it.
class CloseButton : public QAbstractButton
{
public:
    explicit CloseButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        setToolTip(u"닫기"_s);
        setAccessibleName(u"닫기"_s);
        setFixedSize(sizeHint());
    }

    QSize sizeHint() const override { return {glyphSize + 2 * glyphPadding, glyphSize + 2 * glyphPadding}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const Theme theme = ThemeScope::of(this);
        // The cross spans 8 × 8, leaving 1.5 on each side for the round caps, which reach 0.7 past
        // the line ends.
        const QRectF glyph(glyphPadding + 1.5, glyphPadding + 1.5, glyphSize - 3, glyphSize - 3);
        p.setPen(QPen(isDown() || underMouse() ? theme.text : theme.muted, 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(glyph.topLeft(), glyph.bottomRight());
        p.drawLine(glyph.topRight(), glyph.bottomLeft());
        if (FocusRing::shown(this))
            FocusRing::paint(p, QRectF(rect()).adjusted(4, 4, -4, -4), 4, theme);
    }
};

} // namespace

OverlayPanel::OverlayPanel(QWidget *content, int panelWidth, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_panelWidth(panelWidth)
    , m_edge(new Hairline(Qt::Vertical, this))
    , m_sheet(new QWidget(this))
    , m_close(new CloseButton(this))
    , m_slide(this, "pos", this)
{
    setFocusPolicy(Qt::StrongFocus);
    m_sheet->setAutoFillBackground(true);
    m_sheet->setBackgroundRole(QPalette::Window);
    auto *layout = new QVBoxLayout(m_sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    // The button overlaps the sheet's top right corner, so it must be above it to be seen and
    // clicked.
    m_close->raise();
    connect(static_cast<QAbstractButton *>(m_close), &QAbstractButton::clicked, this,
        &OverlayPanel::closeRequested);

    m_slide.setDuration(slideMs);
    m_slide.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_slide, &QPropertyAnimation::finished, this, [this] {
        // Both slides finish here, but slideIn() ends at x = 0 and stays shown. A slide stopped
        // midway does not emit finished(), so reopening during a slide out does not hide the
        // overlay.
        if (m_slide.endValue().toPoint().x() > 0)
            hide();
    });

    parent->installEventFilter(this);
    setGeometry(parent->rect());
}

QRect OverlayPanel::dimRect() const
{
    // At 1000 wide with a 360 panel, the content starts at 640, the edge line takes 639 and the
    // dimming is the 639 pixels before it. A screen narrower than the panel gives an empty area.
    return QRect(0, 0, std::max(0, width() - m_panelWidth - 1), height());
}

QRect OverlayPanel::contentRect() const
{
    return QRect(width() - m_panelWidth, 0, m_panelWidth, height());
}

QColor OverlayPanel::dimColor(bool dark)
{
    return QColor::fromRgbF(0, 0, 0, dark ? 0.40f : 0.08f);
}

void OverlayPanel::slideIn()
{
    m_slide.stop();
    const QWidget *screen = parentWidget();
    m_slide.setStartValue(QPoint(screen->width(), 0));
    m_slide.setEndValue(QPoint(0, 0));
    // Moved out before show(), so it does not appear at its old place first.
    move(screen->width(), 0);
    raise();
    show();
    // Focus inside the overlay is what brings Escape to keyPressEvent().
    setFocus(Qt::OtherFocusReason);
    m_slide.start();
}

void OverlayPanel::slideOut()
{
    m_slide.stop();
    // Starting from the current position lets a slide in that is cut short turn back without a
    // jump.
    m_slide.setStartValue(pos());
    m_slide.setEndValue(QPoint(parentWidget()->width(), 0));
    m_slide.start();
}

bool OverlayPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Only the size changes, so a slide under way keeps its position.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        resize(parentWidget()->size());
    return QWidget::eventFilter(watched, event);
}

void OverlayPanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT closeRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OverlayPanel::mousePressEvent(QMouseEvent *event)
{
    // Clicks inside the panel that its content leaves alone stop here too.
    m_pressedOnDim = event->button() == Qt::LeftButton && dimRect().contains(event->position().toPoint());
    event->accept();
}

void OverlayPanel::mouseReleaseEvent(QMouseEvent *event)
{
    // Both press and release must be on the dimming: a drag out of the panel, such as a text
    // selection, does not close it.
    const bool click = m_pressedOnDim && dimRect().contains(event->position().toPoint());
    m_pressedOnDim = false;
    event->accept();
    if (click)
        Q_EMIT closeRequested();
}

void OverlayPanel::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(dimRect(), dimColor(ThemeScope::of(this).isDark));
}

void OverlayPanel::resizeEvent(QResizeEvent *)
{
    const QRect panel = contentRect();
    m_edge->setGeometry(panel.left() - 1, 0, 1, height());
    m_sheet->setGeometry(panel);
    // QRect::right() is left + width - 1, so the + 1 sets the button flush with the panel's right
    // edge.
    m_close->move(panel.right() + 1 - m_close->width(), 0);
}
