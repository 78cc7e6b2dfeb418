/*
 * Lays out the calendar tab as a column of header row, access notice and one period view, and
 * keeps it in step with the app state. Clicks in the header only write to AppState; its change
 * signals then come back to redraw the titles and to replace the period view. A resize is first
 * reduced to a layout class, and only a change of class reaches the header and the month or day
 * view. Both classes run their update once by hand while being built, because the signals report
 * changes only.
 */
#include "ui/calendar/calendar_screen.h"

#include "core/calendar/calendar_service.h"
#include "core/calendar/calendar_settings.h"
#include "core/calendar/calendar_titles.h"
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "platform/api/clock.h"
#include "platform/api/day_watch.h"
#include "ui/calendar/calendar_access_notice.h"
#include "ui/calendar/day_screen.h"
#include "ui/calendar/month_screen.h"
#include "ui/calendar/week_screen.h"
#include "ui/design/design_font.h"
#include "ui/design/mono_border.h"
#include "ui/design/mono_segmented.h"
#include "ui/design/screen_header_row.h"
#include "ui/design/theme_scope.h"
#include "ui/design/wrapped_text.h"
#include "ui/state/app_state.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One button of the navigation control: its title at body(12), 10 × 3 pixels of room around it.
class NavButton : public QAbstractButton
{
public:
    NavButton(const QString &title, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(title);
        setFont(DesignFont::body(12));
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override
    {
        // The room is added for both sides at once: a title 24 wide and 15 high gives a button of
        // 44 × 21.
        return {DesignFont::textWidth(font(), text()) + 20, DesignFont::lineHeight(font()) + 6};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Theme theme = ThemeScope::of(this);
        QPainter painter(this);
        if (isDown())
            painter.fillRect(rect(), theme.sel);
        painter.setPen(theme.text);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// A 1-pixel rule between the navigation buttons.
class Divider : public QWidget
{
public:
    explicit Divider(QWidget *parent)
        : QWidget(parent)
    {
        setFixedWidth(1);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), ThemeScope::of(this).line); }
};

// The colour legend of the month view: what the bars of observances, public holidays and tasks are.
class Legend : public QWidget
{
public:
    explicit Legend(QWidget *parent)
        : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        // Each entry is a 2-pixel bar, a 4-pixel gap and its label, with 12 pixels between
        // entries. Labels of 30, 30 and 24 give 36 + 36 + 30 + 24 = 126.
        int width = 0;
        for (const Item &item : items())
            width += 2 + 4 + DesignFont::textWidth(DesignFont::mono(10), item.label);
        return {width + 12 * 2, DesignFont::lineHeight(DesignFont::mono(10))};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Theme theme = ThemeScope::of(this);
        QPainter painter(this);
        const QFont font = DesignFont::mono(10);
        painter.setFont(font);
        double x = 0;
        // Walks the entries with the same measures as sizeHint(); a change to one needs the other,
        // or the last label is cut off.
        for (const Item &item : items()) {
            painter.fillRect(QRectF(x, (height() - 10) / 2.0, 2, 10), item.color(theme));
            x += 6;
            const int width = DesignFont::textWidth(font, item.label);
            painter.setPen(theme.muted);
            painter.drawText(QRectF(x, 0, width, height()), Qt::AlignLeft | Qt::AlignVCenter, item.label);
            x += width + 12;
        }
    }

private:
    struct Item
    {
        QString label;
        // A plain function instead of a stored colour, so each paint takes the colour from the
        // theme in force at that moment.
        QColor (*color)(const Theme &);
    };
    static QList<Item> items()
    {
        return {{u"기념일"_s, [](const Theme &t) { return t.muted; }},
            {u"공휴일"_s, [](const Theme &t) { return t.danger; }},
            {u"할 일"_s, [](const Theme &t) { return t.accent; }}};
    }
};

WrappedLabel *titleLabel(QWidget *parent)
{
    auto *label = new WrappedLabel(QString(), parent);
    label->setMaxLines(1);
    return label;
}

} // namespace

CalendarHeaderRow::CalendarHeaderRow(const ShellEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_titleRow(new QHBoxLayout)
    , m_title(titleLabel(this))
    , m_subtitle(titleLabel(this))
    , m_ordinal(titleLabel(this))
    , m_modes(new MonoSegmented({}, this))
    , m_legend(new Legend(this))
    , m_today(new NavButton(u"오늘"_s, this))
    , m_previous(new NavButton(u"‹"_s, this))
    , m_next(new NavButton(u"›"_s, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *row = new ScreenHeaderRow(this);
    column->addWidget(row);

    auto *title = new QWidget(row);
    // The layout was made without a parent in the initialiser list. It belongs to this widget from
    // here on, and the labels added below move from the header into it.
    title->setLayout(m_titleRow);
    m_titleRow->setContentsMargins(0, 0, 0, 0);
    m_titleRow->setSpacing(8);
    m_titleRow->addWidget(m_title, 0, Qt::AlignVCenter);
    m_titleRow->addWidget(m_subtitle, 0, Qt::AlignVCenter);
    m_titleRow->addWidget(m_ordinal, 0, Qt::AlignVCenter);
    row->addWidget(title);

    QList<MonoSegmented::Item> modes;
    // Each segment carries its mode as an int. The selection handler casts it back and render()
    // selects by it, so the three places must agree.
    for (const CalendarMode mode : CalendarModes::all)
        modes.append({int(mode), CalendarModes::label(mode)});
    m_modes->setItems(modes);
    m_modes->setFontSize(12);
    row->addWidget(m_modes);
    row->row()->addSpacing(4);
    row->addStretch(1);
    row->addWidget(m_legend);

    auto *nav = new QWidget(row);
    auto *navRow = new QHBoxLayout(nav);
    navRow->setContentsMargins(0, 0, 0, 0);
    navRow->setSpacing(0);
    navRow->addWidget(m_today);
    navRow->addWidget(new Divider(nav));
    navRow->addWidget(m_previous);
    navRow->addWidget(new Divider(nav));
    navRow->addWidget(m_next);
    // Fixed in both directions, so the border stays tight around the buttons and the stretch
    // before the legend takes the spare width.
    nav->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    MonoBorder::apply(nav, 5);
    row->addWidget(nav);

    AppState *state = environment.appState;
    connect(m_modes, &MonoSegmented::selectionChanged, state,
        [state](const QVariant &mode) { state->setCalendarMode(CalendarMode(mode.toInt())); });
    // The clock is read at the click, not when the header is built, so the button still leads to
    // today after midnight has passed.
    connect(m_today, &QAbstractButton::clicked, state,
        [this, state] { state->setSelectedDate(Dates::startOfDay(m_environment.clock->now())); });
    connect(m_previous, &QAbstractButton::clicked, state, [state] { state->step(-1); });
    connect(m_next, &QAbstractButton::clicked, state, [state] { state->step(1); });
    connect(state, &AppState::selectedDateChanged, this, &CalendarHeaderRow::render);
    connect(state, &AppState::calendarModeChanged, this, &CalendarHeaderRow::render);
    // The day view's title counts from today.
    connect(environment.day, &DayWatch::dayChanged, this, &CalendarHeaderRow::render);
    // Defaults reports every changed key; of those, only the first weekday matters here, as it
    // decides the range shown in week mode.
    connect(environment.defaults, &Defaults::changed, this, [this](const QString &key) {
        if (key == Settings::firstWeekday.key)
            render();
    });
    render();
}

void CalendarHeaderRow::setLayoutClass(LayoutClass layout)
{
    // Stored before rendering, because render() decides from it whether the legend shows.
    m_layout = layout;
    render();
}

QStringList CalendarHeaderRow::titleTexts() const
{
    QStringList texts;
    // isHidden() tells only whether a label was hidden itself. The texts are therefore right even
    // while the whole header is not on screen, where isVisible() would be false for each label.
    for (const WrappedLabel *label : {m_title, m_subtitle, m_ordinal}) {
        if (!label->isHidden())
            texts << label->text();
    }
    return texts;
}

bool CalendarHeaderRow::showsLegend() const
{
    return !m_legend->isHidden();
}

// Reads mode and date afresh from the app state, so any signal can lead here without passing
// arguments. The modes share the same three labels, so each case must set the fonts, texts and
// visibility it depends on; whatever it leaves out stays as the previous mode had it.
void CalendarHeaderRow::render()
{
    const CalendarMode mode = m_environment.appState->calendarMode();
    const QDateTime date = m_environment.appState->selectedDate();
    m_modes->setSelection(int(mode));
    // The comparison relies on the layout classes being declared from narrow to wide.
    m_legend->setVisible(mode == CalendarMode::month && m_layout >= LayoutClass::medium);
    // Both tones are reset first because day mode turns the subtitle to the text tone, which would
    // otherwise stay on in week mode.
    m_title->setTone(WrappedLabel::Tone::text);
    m_subtitle->setTone(WrappedLabel::Tone::muted);
    switch (mode) {
    case CalendarMode::month:
        m_title->setFont(DesignFont::body(15, QFont::DemiBold));
        m_title->setText(CalendarTitles::month(date));
        m_subtitle->hide();
        m_ordinal->hide();
        break;
    case CalendarMode::week: {
        const CalendarTitles::Week week
            = CalendarTitles::week(date, CalendarSettings::firstWeekday(*m_environment.defaults));
        m_title->setFont(DesignFont::body(15, QFont::DemiBold));
        m_title->setText(week.range);
        m_subtitle->setFont(DesignFont::mono(11));
        m_subtitle->setText(week.number);
        m_subtitle->show();
        m_ordinal->hide();
        break;
    }
    case CalendarMode::day: {
        // The current time goes in beside the selected date, since the ordinal is counted from
        // today.
        const CalendarTitles::Day day = CalendarTitles::day(date, m_environment.clock->now());
        m_title->setFont(DesignFont::body(22, QFont::Bold));
        m_title->setText(day.number);
        m_subtitle->setFont(DesignFont::body(15, QFont::DemiBold));
        m_subtitle->setTone(WrappedLabel::Tone::text);
        m_subtitle->setText(day.name);
        m_subtitle->show();
        m_ordinal->setFont(DesignFont::mono(10));
        m_ordinal->setTone(WrappedLabel::Tone::accent);
        m_ordinal->setText(day.ordinal);
        m_ordinal->show();
        break;
    }
    }
}

CalendarScreen::CalendarScreen(const ShellEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_column(new QVBoxLayout(this))
    , m_header(new CalendarHeaderRow(environment, this))
    , m_notice(new CalendarAccessNotice(*environment.calendar, this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addWidget(m_header);
    m_column->addWidget(m_notice);
    connect(m_notice, &CalendarAccessNotice::settingsRequested, this, &CalendarScreen::settingsRequested);
    connect(environment.appState, &AppState::calendarModeChanged, this, &CalendarScreen::showMode);
    // No mode change has been signalled yet, so the first view is made by hand.
    showMode(environment.appState->calendarMode());
}

// Replaces the period view with a new one, even when the mode is the one already shown. What the
// old view held in its widgets is lost; what must last belongs in the app state.
void CalendarScreen::showMode(CalendarMode mode)
{
    // A view that held the keyboard hands it on to the next one.
    const bool focused = m_period && m_period->isAncestorOf(QApplication::focusWidget());
    // The focus is looked up before this point because hiding the view takes the keyboard from it.
    // The old view is deleted only back in the event loop, so a mode change set off from inside it
    // does not destroy an object whose code is still running.
    if (m_period) {
        m_column->removeWidget(m_period);
        m_period->hide();
        m_period->deleteLater();
    }
    switch (mode) {
    case CalendarMode::month:
        m_period = new MonthScreen(m_environment, this);
        break;
    case CalendarMode::week:
        m_period = new WeekScreen(m_environment, this);
        break;
    case CalendarMode::day:
        m_period = new DayScreen(m_environment, this);
        break;
    }
    // The stretch gives the view all the height that the header and the notice leave.
    m_column->addWidget(m_period, 1);
    // Coming to the tab puts the keyboard on the view of the calendar.
    setFocusProxy(m_period);
    // A new view has seen no change of layout class yet, so it is handed the current one at once.
    applyLayout();
    if (focused) {
        // A child added to a visible parent is not shown until the layout gets to it, and a hidden
        // widget cannot take the focus right away.
        m_period->show();
        m_period->setFocus(Qt::OtherFocusReason);
    }
}

void CalendarScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const LayoutClass layout = LayoutClasses::forWidth(event->size().width());
    // Most steps of a drag stay within one class and end here. The class starts as wide, which
    // showMode() has already passed on, so a first resize to a wide window has nothing to do.
    if (layout == m_layout)
        return;
    m_layout = layout;
    applyLayout();
}

void CalendarScreen::applyLayout()
{
    m_header->setLayoutClass(m_layout);
    // The week view matches neither cast and is left alone: it gets no layout class.
    if (auto *month = qobject_cast<MonthScreen *>(m_period))
        month->setLayoutClass(m_layout);
    else if (auto *day = qobject_cast<DayScreen *>(m_period))
        day->setLayoutClass(m_layout);
}

void CalendarScreen::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), ThemeScope::of(this).bg);
}
