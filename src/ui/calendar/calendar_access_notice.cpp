/*
 * Shows a one-row notice with a message and a button while the calendar is not fully accessible.
 * The service's status drives everything: follow() sets both texts from it and hides the row at
 * full access, and press() reads it again to choose between asking for access and signalling that
 * the settings are wanted.
 */
#include "ui/calendar/calendar_access_notice.h"

#include "core/calendar/calendar_service.h"
#include "platform/api/platform_texts.h"
#include "ui/design/design_font.h"
#include "ui/design/hairline.h"
#include "ui/design/mono_button.h"
#include "ui/design/section_label.h"
#include "ui/design/wrapped_text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Status = CalendarStore::Status;

QString CalendarAccessNotice::message(Status status)
{
    switch (status) {
    case Status::notDetermined:
        // Only the calendar folders are read here; an online calendar reaches them through a
        // synchroniser, which the calendar settings explain.
        return u"캘린더 접근을 허용하면 이 컴퓨터의 캘린더 폴더에 있는 일정이 표시됩니다. 온라인 캘린더를 잇는 방법은 "_s
            + PlatformTexts::calendarAccessPlace() + u"에 있습니다."_s;
    case Status::writeOnly:
        return u"'일정 추가만' 허용되어 있어 일정을 읽을 수 없습니다. "_s
            + PlatformTexts::calendarAccessPlace() + u"에서 '전체 접근'으로 바꿔 주세요."_s;
    // Covers every other status. Full access gets this text too, but follow() hides the row then.
    default:
        return u"캘린더 접근이 꺼져 있습니다. "_s + PlatformTexts::calendarAccessPlace()
            + u"에서 허용해 주세요."_s;
    }
}

QString CalendarAccessNotice::buttonTitle(Status status)
{
    // Must agree with press(): the status that offers to allow access is the one in which a press
    // asks for it.
    return status == Status::notDetermined ? u"허용"_s : u"설정 열기"_s;
}

CalendarAccessNotice::CalendarAccessNotice(CalendarService &calendar, QWidget *parent)
    : QWidget(parent)
    , m_calendar(calendar)
    , m_message(new WrappedLabel(QString(), this))
    , m_button(
          new MonoButton(QString(), MonoButtonStyle{.filled = false, .mono = false, .compact = true}, this))
{
    auto *column = new QVBoxLayout(this);
    // The outer column has no margins, so the hairline runs the full width while the row keeps its
    // own inset.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(20, 8, 20, 8);
    row->setSpacing(10);
    row->addWidget(new SectionLabel(u"Calendar"_s, this), 0, Qt::AlignVCenter);
    m_message->setFont(DesignFont::body(12));
    m_message->setTone(WrappedLabel::Tone::muted);
    // The stretch of 1 gives the message all spare width; the label and button keep theirs.
    row->addWidget(m_message, 1, Qt::AlignVCenter);
    row->addWidget(m_button, 0, Qt::AlignVCenter);
    column->addLayout(row);
    column->addWidget(new Hairline(Qt::Horizontal, this));
    connect(m_button, &QAbstractButton::clicked, this, &CalendarAccessNotice::press);
    connect(&m_calendar, &CalendarService::statusChanged, this, &CalendarAccessNotice::follow);
    // The signal tells only of later changes, so the present status is applied once here. Until
    // then the message and the button have no text.
    follow(m_calendar.status());
}

QString CalendarAccessNotice::messageText() const
{
    return m_message->text();
}

void CalendarAccessNotice::follow(Status status)
{
    m_message->setText(message(status));
    m_button->setText(buttonTitle(status));
    // The two titles differ in length, so the layout has to ask the button for its size again.
    m_button->updateGeometry();
    // Never shown as a window of its own before it is placed in one.
    if (status == Status::fullAccess)
        hide();
    else if (parentWidget())
        show();
}

void CalendarAccessNotice::press()
{
    // The answer arrives later and shows through the status.
    if (m_calendar.status() == Status::notDetermined)
        m_calendar.requestAccess();
    else
        Q_EMIT settingsRequested();
}
