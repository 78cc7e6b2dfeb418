/*
 * Splits the pane into a time-grid group built once and account rows that are thrown away and
 * rebuilt as a whole. Signals from the calendar service lead to rebuild(), which reads the service
 * afresh and asks accountBlock() for one block per account. Presses go the other way: a switch or
 * the access button calls the service, while opening a group or failing to open the folder changes
 * the pane's own state and rebuilds directly. That state, m_expanded and m_folderUnopened,
 * outlives the rows; the button pointers are replaced with them.
 */
#include "ui/settings/calendar_settings_pane.h"

#include "core/calendar/calendar_service.h"
#include "platform/api/platform_texts.h"
#include "platform/platform.h"
#include "ui/design/design_font.h"
#include "ui/design/dot.h"
#include "ui/design/hairline.h"
#include "ui/design/layout_items.h"
#include "ui/design/mono_button.h"
#include "ui/design/mono_toggle.h"
#include "ui/design/symbol_view.h"
#include "ui/design/theme_scope.h"
#include "ui/design/tone_label.h"
#include "ui/settings/mono_stepper.h"
#include "ui/settings/setting_binding.h"
#include "ui/settings/setting_blocks.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using Status = CalendarStore::Status;

constexpr MonoButtonStyle compact{.filled = false, .mono = false, .compact = true};

// Either the calendar's own type or that of its source is enough. The source may be absent, so it
// is tested before it is read, and such a calendar is judged by its type alone.
bool isLocal(const CalendarInfo &calendar)
{
    return calendar.type == CalendarInfo::Type::local
        || (calendar.source && calendar.source->sourceType == CalendarSource::Type::local);
}

// How many files of a calendar (or group) its store could not read.
QString unreadableText(int files)
{
    return u"읽지 못한 파일 "_s + QString::number(files) + u"개"_s;
}

// The label is made without a parent, so the caller must hand it to a row or layout that adopts
// it.
ToneLabel *monoCaption(const QString &text)
{
    auto *label = new ToneLabel(DesignFont::mono(10), ToneLabel::Tone::muted);
    label->setText(text);
    return label;
}

// The header of an account group: the whole row opens or closes the group.
class AccountHeader : public QAbstractButton
{
public:
    using QAbstractButton::QAbstractButton;

    // The size follows the layout that accountBlock() installs; without one the invalid QSize
    // states no preference.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }

protected:
    // QAbstractButton leaves this pure virtual, so it must be defined. It draws nothing because
    // the child labels, dot and chevron paint themselves.
    void paintEvent(QPaintEvent *) override { }
};

// The 8-pixel mark of an account group: `accent` while one of its calendars is shown, else `line`,
// in the theme around it when drawn.
class AccountDot : public QWidget
{
public:
    AccountDot(bool shown, QWidget *parent)
        : QWidget(parent)
        , m_shown(shown)
    {
        setFixedSize(8, 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Theme theme = ThemeScope::of(this);
        QPainter p(this);
        Dot::paint(p, QRectF(rect()), m_shown ? theme.accent : theme.line);
    }

private:
    // Fixed at construction: when visibility changes, rebuild() makes a new dot instead of
    // updating this one.
    bool m_shown;
};

} // namespace

CalendarSettingsPane::CalendarSettingsPane(const ShellEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_accountRows(new QVBoxLayout)
    , m_dayStart(new MonoStepper(0, 23, 1, StepperFormat::hour))
    , m_eventLength(new MonoStepper(15, 240, 15, StepperFormat::minutes))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(28);

    auto *accounts = new SettingGroup(u"Calendar accounts"_s);
    auto *rows = new QWidget;
    // This gives the layout its parent widget. It must come before the first rebuild(), because
    // rebuild() and accountBlock() use m_accountRows->parentWidget() as the parent of new rows.
    rows->setLayout(m_accountRows);
    m_accountRows->setContentsMargins(0, 0, 0, 0);
    m_accountRows->setSpacing(0);
    accounts->add(rows);
    layout->addWidget(accounts);

    SettingBinding::bind(m_dayStart, *environment.defaults, Settings::dayStartHour);
    SettingBinding::bind(m_eventLength, *environment.defaults, Settings::defaultEventMinutes);
    auto *grid = new SettingGroup(u"Time grid"_s);
    grid->add(new SettingRow(u"처음 보이는 시각"_s,
        u"주간·일간은 0–24시를 모두 표시하고, 이 시각부터 보여 줍니다(오늘이 포함되면 지금 시각부터)"_s,
        m_dayStart));
    grid->add(new SettingRow(u"기본 일정 길이"_s, {}, m_eventLength));
    layout->addWidget(grid);

    CalendarService *calendars = environment.calendar;
    // The status decides which rows exist, the calendars fill the groups, and the hidden IDs set
    // the dots, counts and switches, so all three signals need the same full rebuild. The call
    // after them draws the initial state, which no signal announces.
    connect(calendars, &CalendarService::statusChanged, this, &CalendarSettingsPane::rebuild);
    connect(calendars, &CalendarService::calendarsChanged, this, &CalendarSettingsPane::rebuild);
    connect(calendars, &CalendarService::hiddenIDsChanged, this, &CalendarSettingsPane::rebuild);
    rebuild();
}

QString CalendarSettingsPane::defaultCalendarText(const CalendarService &calendars)
{
    const std::optional<CalendarInfo> calendar = calendars.defaultCalendar();
    if (!calendar)
        return PlatformTexts::noWritableCalendar();
    return CalendarService::label(*calendar)
        + (isLocal(*calendar) ? PlatformTexts::localCalendarSuffix()
                              : u" — 일정 편집 화면에서 다른 캘린더를 고를 수 있습니다"_s);
}

void CalendarSettingsPane::rebuild()
{
    // A switch or header may be the sender: its row goes once its handler has returned.
    LayoutItems::clear(m_accountRows, LayoutItems::Disposal::later);
    // Cleared because the old button is going away and full access creates no replacement.
    // m_connect needs no such reset, since every rebuild assigns a new one.
    m_access = nullptr;
    m_headers.clear();
    const CalendarService &calendars = *m_environment.calendar;
    const Status status = calendars.status();
    QWidget *rows = m_accountRows->parentWidget();

    if (status != Status::fullAccess) {
        // The handler captures this value, so label and action both belong to the status the row
        // was built for; a status change replaces the row. For example, writeOnly gives "설정 열기", a
        // press that calls openFolder(), and the help text about full access.
        const bool notDetermined = status == Status::notDetermined;
        auto *button = new MonoButton(notDetermined ? u"허용"_s : u"설정 열기"_s, compact);
        connect(button, &QAbstractButton::clicked, this, [this, notDetermined] {
            if (notDetermined)
                m_environment.calendar->requestAccess();
            else
                // The calendar access place is this pane: what still stands in the way is the
                // calendar folder's own access, which the file manager changes.
                openFolder();
        });
        m_access = button;
        const QString help = status == Status::writeOnly
            ? u"'일정 추가만' 허용되어 있습니다. 일정을 보려면 '전체 접근'으로 바꿔 주세요"_s
            : u"iCloud·Google·Outlook 일정을 보려면 허용이 필요합니다"_s;
        m_accountRows->addWidget(new SettingRow(u"캘린더 접근"_s, help, button, rows));
    }
    // Groups are listed whatever the status is; only the row for the new-event calendar below
    // depends on full access.
    for (const CalendarService::SourceGroup &group : calendars.calendarsBySource())
        m_accountRows->addWidget(accountBlock(group.source, group.calendars));
    if (status == Status::fullAccess) {
        auto *count = monoCaption(QString::number(calendars.calendars().size()) + u"개 캘린더"_s);
        m_accountRows->addWidget(
            new SettingRow(u"새 일정 캘린더"_s, defaultCalendarText(calendars), count, rows));
    }
    m_connect = new MonoButton(u"연결"_s, compact);
    connect(m_connect, &QAbstractButton::clicked, this, &CalendarSettingsPane::openFolder);
    m_accountRows->addWidget(
        new SettingRow(u"계정 추가"_s, PlatformTexts::calendarAccountsHelp(), m_connect, rows));
    // The path row comes back in every later rebuild once m_folderUnopened is set, so the pointer
    // is cleared first and then set to the new button.
    m_copyPath = nullptr;
    if (m_folderUnopened) {
        const QString folder = Platform::calendarFolder();
        m_copyPath = new MonoButton(u"경로 복사"_s, compact);
        // The path is captured by value, so the clipboard receives exactly the text shown in this
        // row.
        connect(m_copyPath, &QAbstractButton::clicked, this,
            [folder] { QGuiApplication::clipboard()->setText(folder); });
        m_accountRows->addWidget(new SettingRow(u"캘린더 폴더"_s,
            u"폴더를 열 프로그램이 없습니다. 파일 관리자나 터미널에서 이 경로를 여세요: "_s + folder,
            m_copyPath, rows));
    }
}

void CalendarSettingsPane::openFolder()
{
    // The order matters: opening is tried on every press, even after an earlier failure. The flag
    // is tested second and only prevents another rebuild when the path row is already there.
    if (Platform::openAccountsSettings() || m_folderUnopened)
        return;
    m_folderUnopened = true;
    rebuild();
}

QWidget *CalendarSettingsPane::accountBlock(const QString &source, const QList<CalendarInfo> &calendars)
{
    // Used only while the block is being built; the handlers below capture what they need
    // themselves.
    const QSet<QString> &hidden = m_environment.calendar->hiddenIDs();
    QStringList titles;
    qsizetype shown = 0;
    int unreadable = 0;
    for (const CalendarInfo &calendar : calendars) {
        titles << calendar.title;
        // Counts calendars missing from the hidden set, so one the set does not know counts as
        // shown.
        if (!hidden.contains(calendar.calendarIdentifier))
            ++shown;
        unreadable += calendar.unreadableFiles;
    }
    // The total joins the titles as a last entry. With calendars A and B holding 1 and 2
    // unreadable files, the line reads "A · B · 읽지 못한 파일 3개".
    if (unreadable > 0)
        titles << unreadableText(unreadable);
    // Keyed by the account title, so a group stays open across rebuilds as long as its title is
    // unchanged.
    const bool open = m_expanded.contains(source);

    auto *block = new QWidget(m_accountRows->parentWidget());
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new AccountHeader(block);
    header->setCursor(Qt::PointingHandCursor);
    header->setAccessibleName(source);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 12, 0, 12);
    row->setSpacing(10);
    row->addWidget(new AccountDot(shown > 0, header), 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new ToneLabel(DesignFont::body(13), ToneLabel::Tone::text, header);
    title->setText(source);
    texts->addWidget(title);
    auto *names = new ToneLabel(DesignFont::body(12), ToneLabel::Tone::muted, header);
    names->setText(titles.join(u" · "_s));
    // Ignoring the width hint keeps a long list of titles from widening the pane; the line takes
    // whatever width the stretch of the texts column leaves it.
    names->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(names);
    row->addLayout(texts, 1);
    // Three calendars with one hidden give "2/3 SHOWN" and an accent dot; with all three hidden it
    // is "0/3 SHOWN" and the dot takes the line colour.
    row->addWidget(
        monoCaption(QString::number(shown) + u'/' + QString::number(calendars.size()) + u" SHOWN"_s));
    auto *chevron = new SymbolView(9, ToneLabel::Tone::muted, header);
    chevron->setSymbol(open ? u"chevron.up"_s : u"chevron.down"_s);
    row->addWidget(chevron);
    connect(header, &QAbstractButton::clicked, this, [this, source] {
        // QSet::remove() returns true when the title was present, which closes the group;
        // otherwise the title is inserted and the group opens. The set must change before
        // rebuild(), which reads it to choose the chevron and the calendar lines.
        if (!m_expanded.remove(source))
            m_expanded.insert(source);
        rebuild();
    });
    column->addWidget(header);
    m_headers.append(header);

    if (open) {
        for (const CalendarInfo &calendar : calendars) {
            auto *line = new QWidget(block);
            auto *lineRow = new QHBoxLayout(line);
            lineRow->setContentsMargins(18, 6, 0, 6);
            auto *name = new ToneLabel(DesignFont::body(12), ToneLabel::Tone::text, line);
            name->setText(calendar.title);
            lineRow->addWidget(name, 1);
            if (calendar.unreadableFiles > 0) {
                auto *unreadable = new ToneLabel(DesignFont::body(12), ToneLabel::Tone::muted, line);
                unreadable->setText(unreadableText(calendar.unreadableFiles));
                lineRow->addWidget(unreadable);
            }
            auto *toggle = new MonoToggle(line);
            toggle->setAccessibleName(calendar.title);
            toggle->setChecked(!hidden.contains(calendar.calendarIdentifier));
            // clicked, unlike toggled, is not emitted by setChecked(), so setting the initial
            // state never writes back to the service. The calendar is captured by copy because the
            // list it comes from need not outlive this call.
            connect(toggle, &QAbstractButton::clicked, this,
                [this, calendar](bool on) { m_environment.calendar->setVisible(calendar, on); });
            lineRow->addWidget(toggle);
            column->addWidget(line);
        }
    }
    column->addWidget(new Hairline(Qt::Horizontal, block));
    return block;
}
