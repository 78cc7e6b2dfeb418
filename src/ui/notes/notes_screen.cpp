#include "ui/notes/notes_screen.h"

#include "core/store/model_context.h"
#include "ui/design/hairline.h"
#include "ui/design/layout_scope.h"
#include "ui/design/mono_empty_state.h"
#include "ui/design/theme_scope.h"
#include "ui/notes/markdown_view.h"
#include "ui/notes/note_deletion.h"
#include "ui/notes/note_list_pane.h"
#include "ui/notes/notes_layout.h"
#include "ui/state/app_state.h"
#include "ui/state/shortcuts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

NotesScreen::NotesScreen(const ShellEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_layout(LayoutClasses::of(parent))
    , m_deletion(new NoteDeletion(environment.context, environment.appState, this))
    , m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    AppState *state = environment.appState;
    connect(state, &AppState::selectedNoteIDChanged, this, &NotesScreen::showNote);
    connect(state, &AppState::noteListHiddenChanged, this, &NotesScreen::arrange);
    // A note deleted elsewhere leaves the empty state, as a stale selection does.
    connect(environment.context, &ModelContext::removed, this, [this](PersistentModel *record) {
        if (record == m_note)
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

void NotesScreen::showNote()
{
    Note *note = findShownNote();
    if (m_detail && note == m_note)
        return;
    m_note = note;
    // Every note gets a pane of its own; the old one may be inside its own handler.
    if (m_detail) {
        m_detail->hide();
        m_detail->deleteLater();
        m_detail = nullptr;
        m_empty = nullptr;
        m_view = nullptr;
    }
    if (!note) {
        m_empty = new MonoEmptyState(u"NO NOTE"_s, emptyMessage(), this);
        m_detail = m_empty;
    } else {
        auto *scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->viewport()->setAutoFillBackground(false);
        auto *page = new QWidget(scroll);
        auto *column = new QVBoxLayout(page);
        const int inset = NotesLayout::horizontalInset(m_layout);
        column->setContentsMargins(inset, 28, inset, 40);
        m_view = new MarkdownView(page);
        m_view->setMaximumWidth(NotesLayout::readingWidth(m_layout));
        m_view->setFonts(NoteFontSettings::current(*m_environment.defaults), 15, 1.8);
        m_view->setNote(note);
        // The column takes its full width up to the reading width, centred in the room.
        auto *centred = new QHBoxLayout;
        centred->addStretch(1);
        centred->addWidget(m_view, 1000);
        centred->addStretch(1);
        column->addLayout(centred);
        column->addStretch(1);
        scroll->setWidget(page);
        m_detail = scroll;
    }
    arrange();
}

void NotesScreen::arrange()
{
    const NotesLayout::Columns columns
        = NotesLayout::columns(m_layout, m_note != nullptr, m_environment.appState->noteListHidden(), false);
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
        m_listColumn->hide();
        m_listColumn->deleteLater();
        m_listColumn = nullptr;
        m_listPane = nullptr;
    }
    if (m_listColumn) {
        m_listColumn->setFixedWidth(columns.listWidth + 1);
        m_row->addWidget(m_listColumn);
    }
    m_row->addWidget(m_detail, 1);
    m_detail->show();
}

void NotesScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const LayoutClass layout = LayoutClasses::forWidth(event->size().width());
    if (layout == m_layout)
        return;
    m_layout = layout;
    arrange();
}

void NotesScreen::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), ThemeScope::of(this).bg);
}
