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

constexpr int gap = 6;
constexpr qreal radius = 8;

} // namespace

PopoverFrame::PopoverFrame(QWidget *content, QWidget *window)
    : QFrame(window)
    , m_content(content)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(content);
    setAttribute(Qt::WA_DeleteOnClose);
    qApp->installEventFilter(this);
}

PopoverFrame *PopoverFrame::present(QWidget *content, QWidget *anchorWidget, const QRect &anchor)
{
    auto *frame = new PopoverFrame(content, anchorWidget->window());
    frame->place(anchorWidget, anchor);
    frame->show();
    frame->raise();
    content->setFocus(Qt::PopupFocusReason);
    return frame;
}

void PopoverFrame::place(QWidget *anchorWidget, const QRect &anchor)
{
    adjustSize();
    QWidget *window = parentWidget();
    const QRect target(anchorWidget->mapTo(window, anchor.topLeft()), anchor.size());
    int x = target.right() + gap;
    if (x + width() > window->width())
        x = target.left() - gap - width();
    move(x, target.top());
    keepInside();
}

void PopoverFrame::keepInside()
{
    const QWidget *window = parentWidget();
    move(std::clamp(x(), 0, std::max(0, window->width() - width())),
        std::clamp(y(), 0, std::max(0, window->height() - height())));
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
    if (event->type() == QEvent::Resize && watched == parentWidget()) {
        // A window made smaller under an open panel keeps the panel on screen.
        keepInside();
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
