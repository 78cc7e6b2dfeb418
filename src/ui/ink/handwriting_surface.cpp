/*
 * Connects one note in the store with one editor, in both directions. A drawing written by the
 * editor goes into the note through Touchable::edit, and the store's change signal brings new
 * drawing data or pages back to the editor.
 */
#include "ui/ink/handwriting_surface.h"

#include "core/notes/note_pages.h"
#include "core/store/model_context.h"
#include "core/store/note.h"
#include "core/store/uuid_text.h"
#include "platform/api/clock.h"
#include "ui/ink/handwriting_editor.h"
#include "ui/state/shell_environment.h"

#include <QVBoxLayout>

namespace {

// Absent page data is read as an empty array.
QList<NotePage> pagesOf(const Note &note)
{
    return NotePages::cached(note.uid(), note.pagesData().value_or(QByteArray()));
}

} // namespace

HandwritingSurface::HandwritingSurface(Note *note, const ShellEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_note(note)
    , m_editor(new HandwritingEditor(*environment.defaults, *environment.clock, note->drawingData(),
          pagesOf(*note), UuidText::format(note->uid()), this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_editor);

    // The handler outlives this constructor, so it captures the clock's pointer and not the
    // environment reference.
    Clock *clock = environment.clock;
    connect(m_editor, &HandwritingEditor::dataWritten, this,
        [this, clock](const std::optional<QByteArray> &data) {
            Touchable::edit(*m_note, &Note::setDrawingData, data, clock->now());
        });
    connect(environment.context, &ModelContext::changed, this, [this](PersistentModel *record, int property) {
        // The signal covers the whole context, so other records and other properties of this note
        // are passed over.
        if (record != m_note)
            return;
        if (property == int(Note::Property::drawingData))
            m_editor->setData(m_note->drawingData());
        else if (property == int(Note::Property::pagesData))
            m_editor->setPages(pagesOf(*m_note));
    });
}
