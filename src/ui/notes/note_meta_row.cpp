/*
 * Keeps one row of note controls in step with the note, the app state and the row's own width.
 * fitWidth() chooses the form, and refresh() and rebuildTags() read it to write the texts and
 * remake the tag buttons. The pin, the day and the list toggle only change the note or AppState;
 * the row redraws when their change signals reach refresh(). Exports run later through the clock,
 * and at most one is pending at a time.
 */
#include "ui/notes/note_meta_row.h"

#include "core/notes/note_font_settings.h"
#include "core/store/fmt.h"
#include "core/store/model_context.h"
#include "core/store/note.h"
#include "core/store/touchable.h"
#include "platform/api/clock.h"
#include "ui/design/design_font.h"
#include "ui/design/file_share_panel.h"
#include "ui/design/icon_button.h"
#include "ui/design/icons.h"
#include "ui/design/layout_items.h"
#include "ui/design/mono_calendar.h"
#include "ui/design/mono_segmented.h"
#include "ui/design/popover_frame.h"
#include "ui/design/theme_scope.h"
#include "ui/notes/note_buttons.h"
#include "ui/notes/note_deletion.h"
#include "ui/notes/note_list_pane.h"
#include "ui/state/app_state.h"
#include "ui/voice/mic_button.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QResizeEvent>
#include <QShowEvent>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

// Used both to draw the date, the menu and the mode switch and to measure texts in neededWidth.
// The pin and the tags pass a literal 11 in both places, so a new size for them has to be set at
// each.
constexpr int rowSize = 11;

// Each item carries its mode as an int, which the selectionChanged handler turns back with
// EditorModes::fromCode.
QList<MonoSegmented::Item> modeItems(LayoutClass layout)
{
    QList<MonoSegmented::Item> items;
    for (const EditorMode mode : EditorModes::available(layout, true))
        items.append({int(mode), EditorModes::label(mode)});
    return items;
}

} // namespace

NoteMetaRow::NoteMetaRow(Note *note, const ShellEnvironment &environment, NoteDeletion *deletion,
    bool showSideToggle, QWidget *parent)
    : QWidget(parent)
    , m_note(note)
    , m_environment(environment)
    , m_deletion(deletion)
    , m_row(new QHBoxLayout(this))
    , m_listToggle(new IconButton(u"arrow.left.to.line"_s, QString(), 26, 12, this))
    , m_date(new TextButton(QString(), DesignFont::mono(rowSize), &Theme::text, this))
    , m_pin(new TextButton(QString(), DesignFont::mono(11), &Theme::muted, this))
    , m_tags(new QHBoxLayout)
    , m_mic(new MicButton(22, this))
    , m_modes(new MonoSegmented({}, this))
    , m_menu(new TextButton(u"↑ 공유"_s, DesignFont::mono(rowSize), &Theme::text, this))
    , m_confirm(&NoteListPane::askToDelete)
    , m_savePanel([](QWidget *parent, const QString &file) { FileSharePanel::present(parent, file); })
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(10);
    m_listToggle->setFixedSize(26, 22);
    m_listToggle->setTone(&Theme::text);
    m_listToggle->setOutline(4);
    // The side margins of 7 here and on the menu button are counted again in neededWidth; change
    // them together or the row picks its form from a wrong width.
    m_date->setFrame(QMargins(7, 3, 7, 3), 4);
    m_menu->setFrame(QMargins(7, 3, 7, 3), 4);
    m_tags->setContentsMargins(0, 0, 0, 0);
    m_tags->setSpacing(10);
    m_modes->setMono(true);
    m_modes->setFontSize(rowSize);

    m_row->addWidget(m_listToggle);
    m_row->addWidget(m_date);
    m_row->addWidget(m_pin);
    m_row->addLayout(m_tags);
    m_row->addStretch(1);
    m_row->addWidget(m_mic);
    m_row->addWidget(m_modes);
    m_sideToggle = new IconButton(u"sidebar.right"_s, QString(), 22, 12, this);
    m_sideToggle->setToolTip(QString());
    m_sideToggle->setVisible(showSideToggle);
    m_row->addWidget(m_sideToggle);
    connect(m_sideToggle, &QAbstractButton::clicked, this, &NoteMetaRow::sideToggled);
    m_row->addWidget(m_menu);

    connect(m_listToggle, &QAbstractButton::clicked, this, &NoteMetaRow::toggleList);
    connect(m_mic, &QAbstractButton::clicked, this, &NoteMetaRow::micClicked);
    connect(m_date, &QAbstractButton::clicked, this, &NoteMetaRow::showDatePicker);
    connect(m_pin, &QAbstractButton::clicked, this, &NoteMetaRow::togglePin);
    // The choice is only announced. m_mode changes in setMode alone, and until that is called a
    // layout change selects the earlier mode again.
    connect(m_modes, &MonoSegmented::selectionChanged, this, [this](const QVariant &value) {
        if (const std::optional<EditorMode> mode = EditorModes::fromCode(value.toInt()))
            Q_EMIT modeChosen(*mode);
    });
    // Every press builds a new menu owned by the row, so it must delete itself on closing, or the
    // old ones would pile up until the row goes. popup() returns at once, without waiting for a
    // choice.
    connect(m_menu, &QAbstractButton::clicked, this, [this] {
        QMenu *menu = makeMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_menu->mapToGlobal(QPoint(0, m_menu->height() + 2)));
    });
    connect(environment.appState, &AppState::noteListHiddenChanged, this, &NoteMetaRow::refresh);
    // togglePin and pickDay do not redraw anything themselves; this connection does it for them,
    // and for edits of the same note made elsewhere. Other records and properties are ignored.
    connect(environment.context, &ModelContext::changed, this, [this](PersistentModel *record, int property) {
        using P = Note::Property;
        if (record == m_note && (P(property) == P::date || P(property) == P::isPinned))
            refresh();
    });
    // setLayoutClass returns early for the default wide layout, so the first items and texts have
    // to be set here.
    m_modes->setItems(modeItems(m_layout));
    refresh();
}

void NoteMetaRow::setLayoutClass(LayoutClass layout)
{
    if (layout == m_layout)
        return;
    m_layout = layout;
    m_modes->setItems(modeItems(layout));
    // The items were just replaced, so the current mode is selected again.
    m_modes->setSelection(int(m_mode));
    // fitWidth redraws only when the form changes, but the date format and the tags depend on the
    // layout as well, so both are brought up to date first.
    refresh();
    rebuildTags();
    fitWidth();
}

void NoteMetaRow::setMode(EditorMode mode)
{
    m_mode = mode;
    m_modes->setSelection(int(mode));
}

void NoteMetaRow::setSideToggleShown(bool shown)
{
    // The toggle counts in neededWidth, so showing or hiding it can change the form.
    m_sideToggle->setVisible(shown);
    fitWidth();
}

void NoteMetaRow::setRecording(bool recording)
{
    m_mic->setActive(recording);
}

void NoteMetaRow::setTags(const QStringList &tags)
{
    QStringList shown;
    for (const QString &tag : tags) {
        if (shown.size() == 2)
            break;
        shown.append(tag.toLower());
    }
    // Compared after cutting and lowering: "Work", "Idea", "Home" become "work", "idea", so a
    // change to the third tag or to letter case alone rebuilds nothing.
    if (shown == m_shownTags)
        return;
    m_shownTags = shown;
    rebuildTags();
    fitWidth();
}

void NoteMetaRow::rebuildTags()
{
    LayoutItems::clear(m_tags, LayoutItems::Disposal::later);
    m_tagButtons.clear();
    // m_shownTags is kept even when no buttons are made, so neededWidth can still measure the full
    // form and the tags return once there is room.
    if (m_layout == LayoutClass::wide && m_form == Form::full) {
        for (const QString &tag : std::as_const(m_shownTags)) {
            auto *button = new TextButton(u'#' + tag, DesignFont::mono(11), &Theme::muted, this);
            connect(button, &QAbstractButton::clicked, this,
                [this, tag] { m_environment.appState->setNoteFilter(NoteFilter::byTag(tag)); });
            m_tags->addWidget(button);
            m_tagButtons.append(button);
        }
    }
}

QString NoteMetaRow::dateText() const
{
    // The day is shown whole but in the phone layout.
    return (m_layout == LayoutClass::phone ? Fmt::mmdd(m_note->date()) : Fmt::isoDate(m_note->date()))
        + u" ▾"_s;
}

// Takes the form as an argument so that neededWidth can measure forms not on show and refresh can
// put the full text in the tooltip of a short one.
QString NoteMetaRow::pinText(Form form) const
{
    if (form != Form::full)
        return m_note->isPinned() ? u"●"_s : u"○"_s;
    return m_note->isPinned() ? u"● PINNED"_s : u"○ PIN"_s;
}

QString NoteMetaRow::menuText(Form form)
{
    return form == Form::full ? u"↑ 공유"_s : u"↑"_s;
}

// A minimum width of 0 lets the parent make the row narrower than its current controls. With the
// layout's own minimum, the row might never get the small width that makes fitWidth shorten it.
QSize NoteMetaRow::minimumSizeHint() const
{
    return {0, QWidget::minimumSizeHint().height()};
}

void NoteMetaRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitWidth();
}

// The widget already counts as visible when this event arrives, so fitWidth passes its guard and
// catches up with sizes and tags set while the row was hidden.
void NoteMetaRow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fitWidth();
}

int NoteMetaRow::neededWidth(Form form) const
{
    // Measured from the texts of that form, not from what is shown now, so that the form a width
    // gets never depends on the forms the row went through before.
    const QFont font = DesignFont::mono(rowSize);
    // Text width plus the left and right frame margins: a text 80 wide takes 94.
    const auto framed = [&font](const QString &text) { return DesignFont::textWidth(font, text) + 2 * 7; };
    // What the layout gives a control: its size hint, or its fixed width.
    const auto room = [](const QWidget *control) {
        // A fixed size shows up in the minimum width and not in the size hint, hence the larger of
        // the two.
        return std::max(control->sizeHint().width(), control->minimumWidth());
    };
    QList<int> items{room(m_listToggle), framed(dateText()),
        DesignFont::textWidth(DesignFont::mono(11), pinText(form)), room(m_mic), room(m_modes),
        framed(menuText(form))};
    // isHidden() tells only whether the toggle itself was hidden. isVisible() would also be false
    // while the row is off screen, and the width asked for then would come out too small.
    if (!m_sideToggle->isHidden())
        items.append(room(m_sideToggle));
    if (form == Form::full && m_layout == LayoutClass::wide) {
        for (const QString &tag : m_shownTags)
            items.append(DesignFont::textWidth(DesignFont::mono(11), u'#' + tag));
    }
    // One gap fewer than items. Full form with the side toggle and two tags: 9 items, 8 gaps of
    // 10, so 80 plus the items; tight without the toggle: 6 items, 5 gaps of 6, so 30.
    int width = spacing(form) * int(items.size() - 1);
    for (const int item : std::as_const(items))
        width += item;
    return width;
}

int NoteMetaRow::spacing(Form form)
{
    return form == Form::tight ? 6 : 10;
}

void NoteMetaRow::fitWidth()
{
    // Only a row on screen has a width of its own; it is fitted again as it comes on screen.
    if (!isVisible())
        return;
    // The first form, fullest first, that the row's width holds; the tightest where none does.
    Form form = Form::tight;
    // If full needs 600 and shortened 420, a row 500 wide gets shortened and one 400 wide gets
    // tight. Tight is never measured, being the last resort.
    for (const Form candidate : {Form::full, Form::shortened}) {
        if (neededWidth(candidate) <= width()) {
            form = candidate;
            break;
        }
    }
    if (form == m_form)
        return;
    // Must be stored before the calls below, since refresh and rebuildTags both read it.
    m_form = form;
    m_row->setSpacing(spacing(form));
    refresh();
    rebuildTags();
}

void NoteMetaRow::refresh()
{
    const bool hidden = m_environment.appState->noteListHidden();
    m_listToggle->setSymbol(hidden ? u"sidebar.left"_s : u"arrow.left.to.line"_s);
    m_listToggle->setToolTip(hidden ? u"노트 목록 열기"_s : u"노트 목록 닫기"_s);
    // The button shows only a symbol, so the tooltip text also serves screen readers.
    m_listToggle->setAccessibleName(m_listToggle->toolTip());
    m_date->setText(dateText());
    m_date->updateGeometry();
    m_pin->setText(pinText(m_form));
    m_pin->setToolTip(m_form == Form::full ? QString() : pinText(Form::full));
    m_pin->setTone(m_note->isPinned() ? &Theme::accent : &Theme::muted);
    m_pin->updateGeometry();
    m_menu->setText(menuText(m_form));
    m_menu->setToolTip(m_form == Form::full ? QString() : NoteExportMenu::shareTitle);
    m_menu->updateGeometry();
}

void NoteMetaRow::toggleList()
{
    AppState *state = m_environment.appState;
    state->setNoteListHidden(!state->noteListHidden());
}

void NoteMetaRow::togglePin()
{
    m_note->setIsPinned(!m_note->isPinned());
    m_note->setUpdatedAt(m_environment.clock->now());
}

void NoteMetaRow::pickDay(const QDate &day)
{
    // The day is swapped in local time, then stored as UTC. At UTC+9, a note at 20:00 UTC on the
    // 1st reads 05:00 on the 2nd; picking the 10th gives 05:00 local, stored as 20:00 UTC on the
    // 9th. A note without a valid date gets local midnight.
    const QDateTime current = m_note->date().toLocalTime();
    QDateTime picked(day, current.isValid() ? current.time() : QTime(0, 0));
    Touchable::edit(*m_note, &Note::setDate, picked.toUTC(), m_environment.clock->now());
}

void NoteMetaRow::showDatePicker()
{
    // The QPointer turns null when the popover is destroyed, so one picker at most is open and the
    // next press can open a new one.
    if (m_picker)
        return;
    auto *calendar = new MonoCalendar;
    calendar->setMinimumWidth(280);
    calendar->setSelectedDate(m_note->date().toLocalTime().date());
    // The picker stays open after a pick, until the user dismisses it.
    connect(calendar, &QCalendarWidget::clicked, this, &NoteMetaRow::pickDay);
    // Return on the keyboard sends activated, and a double click sends it besides clicked. pickDay
    // may then run twice for one day, which leaves the same date.
    connect(calendar, &QCalendarWidget::activated, this, &NoteMetaRow::pickDay);
    m_picker = PopoverFrame::present(calendar, m_date, m_date->rect());
}

void NoteMetaRow::share()
{
    QGuiApplication::clipboard()->setText(m_note->exportText());
    QToolTip::showText(
        m_menu->mapToGlobal(QPoint(0, m_menu->height())), u"클립보드에 복사했습니다"_s, m_menu);
}

void NoteMetaRow::exportNote(NoteExportMenu::Export kind)
{
    // A choice made while an export is pending is dropped, not queued.
    if (m_exporting)
        return;
    m_exporting = true;
    // The note and the font settings are read when the timer fires, so edits made during the wait
    // are in the file.
    m_environment.clock->singleShot(std::chrono::milliseconds(exportDelayMsecs), this, [this, kind] {
        const QString file
            = NoteExportMenu::write(kind, *m_note, NoteFontSettings::current(*m_environment.defaults));
        // Cleared before the signal and the save panel, and after a failed write too, so a new
        // export can start from either.
        m_exporting = false;
        Q_EMIT exported(file);
        // A failed export shows nothing, as the menu's other optional features do.
        if (!file.isEmpty())
            m_savePanel(window(), file);
    });
}

void NoteMetaRow::confirmDelete()
{
    // The question comes first because a message box runs its own event loop, during which the
    // deletion object may go away. The QPointer is tested only after the answer.
    if (!m_confirm(window(), deleteQuestion) || !m_deletion)
        return;
    m_deletion->remove({m_note}, true);
}

QMenu *NoteMetaRow::makeMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    // The icon colour comes from this row's theme, even when the menu's parent is another widget.
    const QColor tint = ThemeScope::of(this).text;
    menu->addAction(
        Icons::icon(u"square.and.arrow.up"_s, tint), NoteExportMenu::shareTitle, this, &NoteMetaRow::share);
    menu->addSection(NoteExportMenu::exportSectionTitle);
    // The note decides which exports are offered. A kind other than the two PDFs gets the plain
    // document icon.
    for (const NoteExportMenu::Export kind : NoteExportMenu::exports(*m_note)) {
        const QString symbol = kind == NoteExportMenu::Export::pdf ? u"doc.richtext"_s
            : kind == NoteExportMenu::Export::handwritingPdf       ? u"pencil.tip"_s
                                                                   : u"doc.plaintext"_s;
        menu->addAction(
            Icons::icon(symbol, tint), NoteExportMenu::title(kind), this, [this, kind] { exportNote(kind); });
    }
    menu->addAction(
        u"이 날짜 캘린더 보기"_s, this, [this] { m_environment.appState->openCalendarDay(m_note->date()); });
    menu->addSeparator();
    menu->addAction(u"삭제"_s, this, &NoteMetaRow::confirmDelete);
    return menu;
}
