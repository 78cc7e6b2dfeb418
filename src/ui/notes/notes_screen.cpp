#include "ui/notes/notes_screen.h"

#include "core/store/model_context.h"
#include "ui/design/hairline.h"
#include "ui/design/layout_scope.h"
#include "ui/design/mono_empty_state.h"
#include "ui/design/overlay_panel.h"
#include "ui/design/theme_scope.h"
#include "ui/notes/note_deletion.h"
#include "ui/notes/note_editor_pane.h"
#include "ui/notes/note_list_pane.h"
#include "ui/notes/note_meta_row.h"
#include "ui/notes/note_side_panel.h"
#include "ui/notes/notes_layout.h"
#include "ui/state/app_state.h"
#include "ui/state/shortcuts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

void dispose(QWidget *widget)
{
    widget->hide();
    widget->deleteLater();
}

} // namespace

NotesScreen::NotesScreen(const ShellEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_layout(LayoutClasses::of(parent))
    , m_deletion(new NoteDeletion(environment.context, environment.appState, *environment.voice, this))
    , m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    // Its paint fills all of it with the page's colour: nothing beneath it is drawn first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    AppState *state = environment.appState;
    connect(state, &AppState::selectedNoteIDChanged, this, &NotesScreen::showNote);
    connect(state, &AppState::noteListHiddenChanged, this, &NotesScreen::arrange);
    // A note just made is named first: its title takes the typing.
    connect(state, &AppState::newNoteOpened, this, [this](const QUuid &uid) {
        if (m_pane && m_pane->note()->uid() == uid)
            m_pane->titleField()->setFocus(Qt::OtherFocusReason);
    });
    // A note deleted elsewhere leaves the empty state, as a stale selection does.
    connect(environment.context, &ModelContext::removed, this, [this](PersistentModel *record) {
        if (record == m_note)
            showNote();
    });
    // A note that comes (back) under the selected id is shown.
    connect(environment.context, &ModelContext::inserted, this, [this] {
        if (!m_note)
            showNote();
    });
    showNote();
}

NotesScreen::~NotesScreen() = default;

QString NotesScreen::emptyMessage()
{
    return Shortcuts::hint(Shortcuts::newNote()) + u" 또는 + 로 새 노트를 만드세요."_s;
}

Note *NotesScreen::findShownNote() const
{
    const QUuid uid = m_environment.appState->selectedNoteID();
    if (uid.isNull())
        return nullptr;
    for (Note *note : m_environment.context->fetch<Note>()) {
        if (note->uid() == uid)
            return note;
    }
    return nullptr;
}

void NotesScreen::setShowSide(bool show)
{
    if (show == m_showSide)
        return;
    m_showSide = show;
    arrange();
}

void NotesScreen::showNote()
{
    Note *note = findShownNote();
    if (m_detail && note == m_note)
        return;
    m_note = note;
    // Every note gets a pane and a side panel of its own; the old ones may be inside their own
    // handler. The old pane saves what was typed into its note as it goes.
    placeSide(false, false);
    if (m_detail) {
        m_row->removeWidget(m_detail);
        dispose(m_detail);
        if (m_pane)
            m_pane->save();
        m_detail = nullptr;
        m_empty = nullptr;
        m_pane = nullptr;
    }
    const NotesLayout::Columns columns = NotesLayout::columns(
        m_layout, note != nullptr, m_environment.appState->noteListHidden(), m_showSide);
    if (!note) {
        m_empty = new MonoEmptyState(u"NO NOTE"_s, emptyMessage(), this);
        m_detail = m_empty;
    } else {
        m_pane = new NoteEditorPane(note, m_environment, m_deletion, m_layout, columns.sideToggle, this);
        connect(m_pane, &NoteEditorPane::sideToggled, this, [this] { setShowSide(!m_showSide); });
        m_detail = m_pane;
    }
    arrange();
}

void NotesScreen::placeSide(bool inlineSide, bool overlaySide)
{
    const bool wasInline = m_sideColumn != nullptr;
    const bool wasOverlay = m_overlay != nullptr;
    if (wasInline == inlineSide && wasOverlay == overlaySide)
        return;
    if (m_sideColumn) {
        m_row->removeWidget(m_sideColumn);
        dispose(m_sideColumn);
        m_sideColumn = nullptr;
    }
    if (m_overlay) {
        dispose(m_overlay);
        m_overlay = nullptr;
    }
    m_side = nullptr;
    if (!m_note)
        return;
    if (inlineSide) {
        m_sideColumn = new QWidget(this);
        auto *column = new QHBoxLayout(m_sideColumn);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(new Hairline(Qt::Vertical, m_sideColumn));
        m_side = new NoteSidePanel(m_note, m_pane->facts(), m_environment, m_sideColumn);
        column->addWidget(m_side, 1);
        m_sideColumn->setFixedWidth(NotesLayout::sideWidth + 1);
        QSizePolicy room = m_sideColumn->sizePolicy();
        room.setRetainSizeWhenHidden(true);
        m_sideColumn->setSizePolicy(room);
    } else if (overlaySide) {
        m_side = new NoteSidePanel(m_note, m_pane->facts(), m_environment);
        m_overlay = new OverlayPanel(m_side, NotesLayout::overlayWidth, this);
        connect(m_overlay, &OverlayPanel::closeRequested, this, [this] { setShowSide(false); });
        m_overlay->setGeometry(rect());
        m_overlay->show();
        m_overlay->raise();
    }
}

void NotesScreen::arrange()
{
    const NotesLayout::Columns columns = NotesLayout::columns(
        m_layout, m_note != nullptr, m_environment.appState->noteListHidden(), m_showSide);
    while (m_row->count() > 0)
        delete m_row->takeAt(0);
    if (columns.list && !m_listColumn) {
        m_listColumn = new QWidget(this);
        auto *list = new QHBoxLayout(m_listColumn);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(0);
        m_listPane = new NoteListPane(m_environment, m_deletion, m_listColumn);
        list->addWidget(m_listPane, 1);
        list->addWidget(new Hairline(Qt::Vertical, m_listColumn));
        m_listColumn->show();
    } else if (!columns.list && m_listColumn) {
        // The pane's own state starts afresh when the list comes back.
        dispose(m_listColumn);
        m_listColumn = nullptr;
        m_listPane = nullptr;
    }
    if (m_listColumn) {
        m_listColumn->setFixedWidth(columns.listWidth + 1);
        m_row->addWidget(m_listColumn);
    }
    // Coming to the tab puts the keyboard on the list, or on the note's title without one.
    if (m_listPane)
        setFocusProxy(m_listPane);
    else
        setFocusProxy(m_pane ? static_cast<QWidget *>(m_pane->titleField()) : m_detail);
    // The side column stands in the row before the note is shown, keeping its room while hidden:
    // showing the note lays the row out, and the note's text is laid out once, at the width it
    // keeps, rather than across the side's room too and again when the side comes.
    placeSide(columns.inlineSide, columns.overlaySide);
    m_row->addWidget(m_detail, 1);
    if (m_sideColumn)
        m_row->addWidget(m_sideColumn);
    m_detail->show();
    if (m_sideColumn)
        m_sideColumn->show();
}

void NotesScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_overlay)
        m_overlay->setGeometry(rect());
    const LayoutClass layout = LayoutClasses::forWidth(event->size().width());
    if (layout == m_layout)
        return;
    m_layout = layout;
    if (m_pane) {
        m_pane->setLayoutClass(layout);
        m_pane->metaRow()->setSideToggleShown(
            NotesLayout::columns(layout, true, m_environment.appState->noteListHidden(), m_showSide)
                .sideToggle);
    }
    arrange();
}

void NotesScreen::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_pane)
        m_pane->save();
    // The screen outlives its tab's switches, and the note shown may change before it comes back
    // (a note opened from the palette): coming back to the tab makes no row of the list current,
    // as coming to the list does, so Return never opens the row last walked to. A minimised window
    // keeps it.
    if (m_listPane && !event->spontaneous())
        m_listPane->listView()->setCurrentIndex(QModelIndex());
}

void NotesScreen::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), ThemeScope::of(this).bg);
}
