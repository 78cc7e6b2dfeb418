#include "ui/design/popover_frame.h"

#include "ui/design/theme_scope.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr qreal radius = 8;

} // namespace

PopoverFrame::PopoverFrame(QWidget *content, QWidget *window, QWidget *anchorWidget, Anchor anchor)
    : QFrame(window)
    , m_content(content)
    , m_anchorWidget(anchorWidget)
    , m_anchor(std::move(anchor))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(content);
    setAttribute(Qt::WA_DeleteOnClose);
    qApp->installEventFilter(this);
}

PopoverFrame *PopoverFrame::present(QWidget *content, QWidget *anchorWidget, const QRect &anchor)
{
    return present(content, anchorWidget, [anchor] { return anchor; });
}

PopoverFrame *PopoverFrame::present(QWidget *content, QWidget *anchorWidget, Anchor anchor)
{
    auto *frame = new PopoverFrame(content, anchorWidget->window(), anchorWidget, std::move(anchor));
    frame->adjustSize();
    frame->place();
    frame->show();
    frame->raise();
    content->setFocus(Qt::PopupFocusReason);
    return frame;
}

QPoint PopoverFrame::placement(const QSize &size, const QRect &anchor, const QRect &window)
{
    const QRect inside = window.adjusted(margin, margin, -margin, -margin);
    const auto clampX = [&](int x) {
        return std::clamp(x, inside.left(), std::max(inside.left(), inside.right() + 1 - size.width()));
    };
    const auto clampY = [&](int y) {
        return std::clamp(y, inside.top(), std::max(inside.top(), inside.bottom() + 1 - size.height()));
    };
    // Of an anchor partly scrolled out of sight, the part in the window counts.
    const QRect target = anchor.intersected(window).isEmpty() ? anchor : anchor.intersected(window);
    const int right = target.right() + 1 + gap;
    const int left = target.left() - gap - size.width();
    const int below = target.bottom() + 1 + gap;
    const int above = target.top() - gap - size.height();
    // An anchor wholly out of sight (scrolled away, or left outside by a smaller window) leaves a
    // side that seems to have room beyond the window's edge: the panel then stands at the edge
    // nearest to it, still inside.
    if (right + size.width() <= inside.right() + 1)
        return {clampX(right), clampY(target.top())};
    if (left >= inside.left())
        return {clampX(left), clampY(target.top())};
    if (below + size.height() <= inside.bottom() + 1)
        return {clampX(target.left()), clampY(below)};
    if (above >= inside.top())
        return {clampX(target.left()), clampY(above)};
    const bool rightIsWider = inside.right() - target.right() >= target.left() - inside.left();
    return {clampX(rightIsWider ? right : left), clampY(target.top())};
}

void PopoverFrame::place()
{
    m_placePending = false;
    QWidget *window = parentWidget();
    if (!m_anchorWidget || !window)
        return;
    const QRect anchor = m_anchor();
    // An anchor that is gone (its block was removed) leaves the panel where it stands.
    if (anchor.isNull())
        return;
    const QRect target(m_anchorWidget->mapTo(window, anchor.topLeft()), anchor.size());
    move(placement(size(), target, window->rect()));
}

void PopoverFrame::placeLater()
{
    if (m_placePending)
        return;
    m_placePending = true;
    QMetaObject::invokeMethod(this, &PopoverFrame::place, Qt::QueuedConnection);
}

void PopoverFrame::dismiss()
{
    if (m_closing)
        return;
    m_closing = true;
    qApp->removeEventFilter(this);
    hide();
    Q_EMIT closed();
    deleteLater();
}

bool PopoverFrame::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Move)
        && (watched == parentWidget() || watched == m_anchorWidget)) {
        // A window made smaller, or an anchor laid out anew, keeps the panel beside its anchor and
        // inside the window.
        placeLater();
    } else if (event->type() == QEvent::MouseButtonPress) {
        auto *widget = qobject_cast<QWidget *>(watched);
        const auto *press = static_cast<QMouseEvent *>(event);
        // Only a press in our own window counts; a dialog the content opened is another window.
        if (widget && widget->window() == window()
            && !rect().contains(mapFromGlobal(press->globalPosition().toPoint())))
            dismiss();
    } else if (event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && (widget == this || isAncestorOf(widget))) {
            dismiss();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void PopoverFrame::paintEvent(QPaintEvent *)
{
    const Theme theme = ThemeScope::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(outline, theme.bg);
    painter.setPen(QPen(theme.line, 1));
    painter.drawPath(outline);
}
