/*
 * Shows one day as a time grid under an all-day strip, with an agenda beside it when there is
 * room. A change of the selected date goes through followSelection() to the feed's range, and the
 * feed's rebuilt signal brings the data back to show(), which hands it to the views.
 * setLayoutClass() creates and drops the agenda on its own, so m_agenda may be null at any time.
 */
#include "ui/calendar/day_screen.h"

#include "core/calendar/all_day_strip.h"
#include "core/calendar/calendar_range_feed.h"
#include "core/store/dates.h"
#include "ui/calendar/all_day_strip_view.h"
#include "ui/calendar/day_agenda_panel.h"
#include "ui/calendar/time_grid.h"
#include "ui/design/hairline.h"
#include "ui/state/app_state.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

DayScreen::DayScreen(const ShellEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_feed(new CalendarRangeFeed(*environment.context, *environment.lists, *environment.calendar, this))
    , m_strip(new AllDayStripView(environment, AllDayStripView::Kind::day, gutter, this))
    , m_stripLine(new Hairline(Qt::Horizontal, this))
    , m_grid(new TimeGrid(environment, gutter, this))
    , m_divider(new Hairline(Qt::Vertical, this))
    , m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    auto *timeline = new QVBoxLayout;
    timeline->setContentsMargins(0, 0, 0, 0);
    timeline->setSpacing(0);
    timeline->addWidget(m_strip);
    timeline->addWidget(m_stripLine);
    timeline->addWidget(m_grid, 1);
    m_row->addLayout(timeline, 1);
    m_row->addWidget(m_divider);
    setFocusProxy(m_grid);

    // Connected before followSelection() sets the first range below, so that the first rebuild is
    // not missed.
    connect(m_feed, &CalendarRangeFeed::rebuilt, this, [this] { show(m_feed->data()); });
    connect(environment.appState, &AppState::selectedDateChanged, this, &DayScreen::followSelection);
    setLayoutClass(m_layout);
    followSelection();
}

DayScreen::~DayScreen() = default;

DayAgendaPanel *DayScreen::agenda() const
{
    return m_agenda;
}

void DayScreen::setLayoutClass(LayoutClass layout)
{
    m_layout = layout;
    // Relies on the order of LayoutClass: medium and whatever follows it get the agenda.
    const bool side = layout >= LayoutClass::medium;
    m_divider->setVisible(side);
    if (!side) {
        if (m_agenda) {
            // Hiding writes what the note still holds; the next agenda starts afresh.
            m_agenda->hide();
            m_agenda->deleteLater();
            // Cleared at once, as the deletion comes later: show() then skips the old agenda and a
            // wider layout makes a new one.
            m_agenda = nullptr;
        }
        return;
    }
    if (!m_agenda) {
        m_agenda = new DayAgendaPanel(m_environment, this);
        m_row->addWidget(m_agenda);
        // An agenda made later on takes the data the feed already holds, since a change of layout
        // causes no rebuild. During construction there is no day yet and show() fills it.
        if (m_day.isValid())
            m_agenda->setDay(m_day, m_feed->data().dayWithoutNotes(m_day));
    }
    m_agenda->setFixedWidth(layout == LayoutClass::wide ? wideAgendaWidth : mediumAgendaWidth);
}

void DayScreen::followSelection()
{
    // A selected date may carry a time of day: the day always starts at its midnight.
    const QDateTime day = Dates::startOfDay(m_environment.appState->selectedDate());
    if (day == m_day)
        return;
    // Set before the range, because show() slices the data by m_day. The range runs from this
    // midnight to the next.
    m_day = day;
    m_feed->setRange(day, Dates::addingDays(day, 1));
}

void DayScreen::show(const RangeData &data)
{
    const DayData slice = data.dayWithoutNotes(m_day);
    const QList<AllDayStrip::Item> chips = AllDayStrip::items(slice);
    m_strip->setDays({m_day}, {chips});
    // The strip and its line go together, so a day without all-day items leaves no stray rule
    // above the grid.
    m_strip->setVisible(!chips.isEmpty());
    m_stripLine->setVisible(!chips.isEmpty());
    m_grid->setDays({m_day}, data);
    if (m_agenda)
        m_agenda->setDay(m_day, slice);
}
