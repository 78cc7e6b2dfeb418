/*
 * Builds the titles offered for a link being typed, along with the texts of the header and the
 * new-link row. candidates() lowers the query once and filters both lists through matches(), notes
 * before tasks; offersNewLink() then looks through such a list to decide whether the typed text
 * deserves a row of its own. Nothing is kept between calls.
 */
#include "core/notes/link_suggestions.h"

#include "core/notes/note_order.h"
#include "core/store/note.h"
#include "core/store/task_item.h"
#include "core/text/plain_text.h"

using namespace Qt::StringLiterals;

namespace LinkSuggestions {

namespace {

// `lowerQuery` must already be in lower case, as only the title is lowered here: "Plan" is found
// by "la" but would not be by "LA".
bool matches(const QString &title, const QString &lowerQuery)
{
    return !title.isEmpty() && (lowerQuery.isEmpty() || title.toLower().contains(lowerQuery));
}

} // namespace

QList<Candidate> candidates(
    QStringView query, const QList<Note *> &notes, const QList<TaskItem *> &tasks, const QUuid &exclude)
{
    const QString q = query.toString().toLower();
    QList<Note *> kept;
    for (Note *note : notes) {
        if (note->uid() != exclude && matches(note->title(), q))
            kept.append(note);
    }
    QList<Candidate> result;
    // The grouping needs every match, so the cut to `maxNotes` comes after it.
    for (const Note *note : NoteOrder::grouped(kept)) {
        if (result.size() == maxNotes)
            break;
        result.append({note->title(), false});
    }
    // Counted apart, since `result` already holds the notes.
    qsizetype taskCount = 0;
    for (const TaskItem *task : tasks) {
        if (taskCount == maxTasks)
            break;
        if (!task->isProject() && matches(task->title(), q)) {
            result.append({task->title(), true});
            ++taskCount;
        }
    }
    return result;
}

QString header(const QString &query)
{
    return u"Link · "_s + (query.isEmpty() ? u"제목 입력"_s : query);
}

bool offersNewLink(const QString &query, const QList<Candidate> &candidates)
{
    if (PlainText::trimmed(query).isEmpty())
        return false;
    const QString lower = query.toLower();
    for (const Candidate &candidate : candidates) {
        if (candidate.title.toLower() == lower)
            return false;
    }
    return true;
}

QString newLinkText(const QString &query)
{
    return u"+ 새 링크 \""_s + query + u'"';
}

QString newLinkTitle(const QString &query)
{
    return PlainText::trimmed(query).toString();
}

} // namespace LinkSuggestions
