/*
 * Shows one settings pane at a time beside a sidebar that switches between them. The constructor
 * fills the sidebar before it marks the first section, because m_items has to hold the buttons by
 * then. Later switches, from a sidebar click or from showSection(), pass through setSection(),
 * which has makePane() build a new pane and hands it to the scroll area. m_pane points into the
 * widget the scroll area owns and is replaced with it.
 */
#include "ui/settings/settings_screen.h"

#include "core/store/defaults.h"
#include "core/sync/app_update.h"
#include "core/sync/sync_engine.h"
#include "ui/design/design_font.h"
#include "ui/design/hairline.h"
#include "ui/design/mono_button.h"
#include "ui/design/sheet_frame.h"
#include "ui/design/theme_scope.h"
#include "ui/design/tone_label.h"
#include "ui/settings/account_view.h"
#include "ui/settings/calendar_settings_pane.h"
#include "ui/settings/focus_settings_pane.h"
#include "ui/settings/general_settings_pane.h"
#include "ui/settings/note_settings_pane.h"
#include "ui/settings/notification_settings_pane.h"
#include "ui/settings/setting_blocks.h"
#include "ui/settings/shortcut_settings_pane.h"
#include "ui/settings/sync_engine_session.h"
#include "ui/settings/task_settings_pane.h"
#include "ui/state/shortcuts.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// At the default width of 880 the limit does not come into play: beside the 200 pixel sidebar and
// the two 48 pixel margins, at most 584 remain. It matters once the window is made wider.
constexpr int paneMaxWidth = 760;

// A section of the sidebar: its title, on a `sel` plate while it is the current one.
constexpr PlateButton::Look sidebarLook{13, 12, true, false};

// The sidebar's surface.
class Sidebar : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), ThemeScope::of(this).side);
    }
};

} // namespace

// The starting section comes from the kind of screen and the sign-in state, and a stored section
// name can replace it below.
SettingsScreen::SettingsScreen(const ShellEnvironment &environment, bool showsClose, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_section(SettingsSections::initial(showsClose, environment.sync->isSignedIn()))
{
    setMinimumSize(SheetFrame::least(screenSize));
    resize(screenSize);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QWidget(this);
    header->setFixedHeight(44);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 0, 20, 0);
    auto *title = new ToneLabel(DesignFont::body(15, QFont::DemiBold), ToneLabel::Tone::text, header);
    title->setText(u"설정"_s);
    headerRow->addWidget(title);
    headerRow->addStretch(1);
    auto *hint = new ToneLabel(DesignFont::mono(11), ToneLabel::Tone::muted, header);
    hint->setText(Shortcuts::hint(Shortcuts::settings()));
    headerRow->addWidget(hint);
    if (showsClose) {
        headerRow->addSpacing(8);
        m_close = new MonoButton(
            u"닫기"_s, MonoButtonStyle{.filled = false, .mono = false, .compact = true}, header);
        // Escape works as a click on the button. The screen only emits closeRequested; closing is
        // left to whoever shows it.
        m_close->setShortcut(QKeySequence(Qt::Key_Escape));
        connect(m_close, &QAbstractButton::clicked, this, &SettingsScreen::closeRequested);
        headerRow->addWidget(m_close);
    }
    layout->addWidget(header);
    layout->addWidget(new Hairline(Qt::Horizontal, this));

    auto *main = new QHBoxLayout;
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(makeSidebar());
    main->addWidget(new Hairline(Qt::Vertical, this));
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the view, which is why no horizontal scroll bar is needed;
    // only the height can overflow.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    main->addWidget(m_scroll, 1);
    layout->addLayout(main, 1);

    // A picture of one pane names it at launch.
    if (const auto raw = environment.defaults->stored(Settings::bwSettingsSection)) {
        // A stored name that matches no section is ignored, and the starting section chosen above
        // stays.
        if (const auto section = SettingsSections::fromRawValue(*raw))
            m_section = *section;
    }
    // The section's number is used as the index into m_items, so SettingsSections::all must list
    // the sections in the order of the enum. setChecked() does not emit clicked, so the pane is
    // made explicitly on the next line.
    m_items.at(static_cast<int>(m_section))->setChecked(true);
    m_scroll->setWidget(makePane(m_section));
}

QString SettingsScreen::versionLine()
{
    // BW_BUILD has to be a string literal, since QStringLiteral is applied to it.
    return SettingsSections::versionLine(AppUpdate::currentVersion(), QStringLiteral(BW_BUILD));
}

void SettingsScreen::setSection(SettingsSection section)
{
    // Done before the early return, so that the sidebar shows the right item even when the section
    // stays the same. For a switch made in code, this is what moves the plate.
    m_items.at(static_cast<int>(section))->setChecked(true);
    // Choosing the current section again keeps its pane, along with anything typed in it and its
    // scroll position.
    if (section == m_section && m_pane)
        return;
    m_section = section;
    // The old pane goes with the widget the scroll area held.
    m_scroll->setWidget(makePane(section));
    // The scroll bar outlives the pane, so without this a new pane could open at the position of
    // the last one.
    m_scroll->verticalScrollBar()->setValue(0);
}

void SettingsScreen::showSection(SettingsSection section)
{
    setSection(section);
    // The cast gives null for every pane but the account one, so other sections stop here. Someone
    // already signed in, or on another page of the account view, is not moved either.
    auto *account = qobject_cast<AccountView *>(m_pane);
    if (!account || account->page() != AccountView::Page::signedOut)
        return;
    // The form is switched to signing in before the ID field gets the focus.
    account->setSignUp(false);
    account->idField()->setFocus(Qt::OtherFocusReason);
}

QWidget *SettingsScreen::makeSidebar()
{
    auto *sidebar = new Sidebar(this);
    sidebar->setFixedWidth(sidebarWidth);
    auto *column = new QVBoxLayout(sidebar);
    column->setContentsMargins(8, 14, 8, 14);
    column->setSpacing(1);
    for (const SettingsSection section : SettingsSections::all) {
        auto *item = new PlateButton(SettingsSections::title(section), sidebarLook, sidebar);
        // `section` is captured by value, as the loop variable is gone by the time of a click.
        connect(item, &QAbstractButton::clicked, this, [this, section] { setSection(section); });
        column->addWidget(item);
        m_items.append(item);
    }
    column->addStretch(1);
    auto *version = new ToneLabel(DesignFont::mono(10), ToneLabel::Tone::muted, sidebar);
    version->setContentsMargins(10, 10, 10, 10);
    // One line: the platforms that do not fit the column are left out from the end, and the whole
    // line is the tooltip.
    const QMargins padding = column->contentsMargins() + version->contentsMargins();
    const QString line = versionLine();
    // The text gets what both paddings leave of the column: 200 - (8 + 10) - (8 + 10) = 164
    // pixels.
    version->setText(DesignFont::leadingParts(
        version->font(), line, u" / "_s, sidebarWidth - padding.left() - padding.right()));
    if (version->text() != line)
        version->setToolTip(line);
    column->addWidget(version);
    return sidebar;
}

// Makes the pane, stores it in m_pane and returns the widget that wraps it, which is what goes
// into the scroll area. The previous pane still exists during this call and is deleted by the
// setWidget() that follows.
QWidget *SettingsScreen::makePane(SettingsSection section)
{
    switch (section) {
    case SettingsSection::general:
        m_pane = new GeneralSettingsPane(m_environment);
        break;
    case SettingsSection::tasks:
        m_pane = new TaskSettingsPane(m_environment);
        break;
    case SettingsSection::focus:
        m_pane = new FocusSettingsPane(m_environment);
        break;
    case SettingsSection::shortcuts:
        m_pane = new ShortcutSettingsPane;
        break;
    case SettingsSection::calendars:
        m_pane = new CalendarSettingsPane(m_environment);
        break;
    case SettingsSection::notifications:
        m_pane = new NotificationSettingsPane(m_environment);
        break;
    case SettingsSection::notes:
        m_pane = new NoteSettingsPane(m_environment);
        break;
    case SettingsSection::sync: {
        // The session is needed to construct the view, so it is made first without a parent.
        // Becoming the view's child afterwards ties its life to the pane, and each visit to this
        // section starts with a new session.
        auto *session = new SyncEngineSession(*m_environment.sync);
        m_pane = new AccountView(*session, *m_environment.defaults);
        session->setParent(m_pane);
        break;
    }
    }
    // The pane keeps a column of at most 760 pixels at the left, 48 from the edges, 32 from the top.
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(48, 32, 48, 32);
    row->setSpacing(0);
    auto *body = new QVBoxLayout;
    body->setSpacing(28);
    // The pane gets its parent when `body` joins the row of `content`; from then on it is deleted
    // with `content`.
    body->addWidget(m_pane);
    // Takes up the spare height, so a short pane stays at the top.
    body->addStretch(1);
    m_pane->setMaximumWidth(paneMaxWidth);
    row->addLayout(body, 1);
    return content;
}

void SettingsScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The theme is looked up at each paint, so a repaint is enough to show a changed one.
    painter.fillRect(rect(), ThemeScope::of(this).bg);
}
