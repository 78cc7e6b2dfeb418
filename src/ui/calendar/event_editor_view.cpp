#include "ui/calendar/event_editor_view.h"

#include "core/store/fmt.h"
#include "ui/design/mono_button.h"
#include "ui/design/mono_empty_state.h"
#include "ui/design/theme_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

EventEditorView::EventEditorView(const ShellEnvironment &, const QString &existingIdentifier,
    const QDateTime &initialStart, const QDateTime &initialEnd, bool initialAllDay, QWidget *parent)
    : QWidget(parent)
    , m_existing(existingIdentifier)
    , m_start(initialStart)
    , m_end(initialEnd)
    , m_allDay(initialAllDay)
    , m_cancel(
          new MonoButton(u"취소"_s, MonoButtonStyle{.filled = false, .mono = false, .compact = true}, this))
{
    setMinimumSize(420, 260);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    const QString title = m_existing.isEmpty() ? u"새 일정"_s : u"일정 편집"_s;
    layout->addWidget(new MonoEmptyState(
        title, Fmt::eventRange(m_start, m_end, m_allDay) + u"\n일정 편집기가 곧 이곳에 열립니다."_s, this));
    auto *bar = new QHBoxLayout;
    bar->addStretch(1);
    m_cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(m_cancel, &QAbstractButton::clicked, this, &EventEditorView::closeRequested);
    bar->addWidget(m_cancel);
    layout->addLayout(bar);
}

void EventEditorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ThemeScope::of(this).bg);
}
