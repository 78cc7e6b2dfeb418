/*
 * Remembers the text an index last read for each note, holding a copy only when that text was not
 * yet stored and otherwise fetching it through the context.
 */
#include "core/notes/indexed_bodies.h"

#include "core/store/model_context.h"

namespace {

constexpr int body = int(Note::Property::content);

} // namespace

IndexedBodies::IndexedBodies(ModelContext *context)
    : m_context(context)
{ }

void IndexedBodies::read(const Note &note, const QString &text)
{
    if (note.matchesStore(body))
        m_unsaved.remove(&note);
    else
        m_unsaved.insert(&note, text);
}

QString IndexedBodies::last(const Note &note) const
{
    const auto kept = m_unsaved.constFind(&note);
    return kept != m_unsaved.cend() ? *kept : m_context->storedText(note, body);
}

void IndexedBodies::saved()
{
    // The keys are dereferenced here, so a note must be forgotten before it is destroyed.
    m_unsaved.removeIf([](const auto &kept) { return kept.key()->matchesStore(body); });
}
