/*
 * Holds what the panel shows for one note and announces a change only when something shown may
 * differ. An edit of the text runs readText(), which refreshes headings, tags and link texts, and
 * then resolveLinks(), which turns those link texts into tasks and notes through the index. A
 * change of the index runs resolveLinks() alone. The order matters, because resolveLinks() works
 * from the link texts that readText() left behind.
 */
#include "core/notes/note_side_panel_model.h"

#include "core/notes/store_link_index.h"
#include "core/store/fmt.h"
#include "core/store/model_context.h"
#include "core/store/note.h"
#include "core/store/task_item.h"

#include <algorithm>

using namespace Qt::StringLiterals;

NoteSidePanelModel::NoteSidePanelModel(
    Note *note, ModelContext *context, StoreLinkIndex *links, const NoteTextFacts &known, QObject *parent)
    : QObject(parent)
    , m_note(note)
    , m_context(context)
    , m_links(links)
    , m_facts(known)
{
    // Both run before the connections are made, so the lists are filled by the time a signal can
    // arrive.
    readText();
    resolveLinks();
    connect(context, &ModelContext::changed, this, &NoteSidePanelModel::onChanged);
    connect(links, &StoreLinkIndex::changed, this, [this] {
        if (resolveLinks())
            Q_EMIT changed();
    });
}

int NoteSidePanelModel::headingIndent(int level)
{
    // Level 1 gives 0 and level 3 gives 20; the lower bound keeps a level below 1 from giving a
    // negative indent.
    return std::max(0, level - 1) * 10;
}

QString NoteSidePanelModel::calendarTitle() const
{
    return Fmt::mmdd(m_note->date()) + u" 캘린더"_s;
}

QString NoteSidePanelModel::backlinksTitle() const
{
    return u"Backlinks "_s + QString::number(m_backlinks.size());
}

void NoteSidePanelModel::onChanged(PersistentModel *record, int property)
{
    if (record == m_note) {
        using P = Note::Property;
        const auto p = P(property);
        bool shown = false;
        // In the second step resolveLinks() stands left of the "or", so it runs even when
        // readText() has already reported a change.
        if (p == P::content)
            shown = readText();
        // The index announces its own changes; the backlinks also follow the title.
        if (p == P::content || p == P::title)
            shown = resolveLinks() || shown;
        // The date needs no reading of its own, since calendarTitle() takes it from the note when
        // asked.
        if (shown || p == P::date)
            Q_EMIT changed();
        return;
    }
    // A linked task's box follows its status.
    if (auto *task = dynamic_cast<TaskItem *>(record);
        task && TaskItem::Property(property) == TaskItem::Property::statusRaw && m_linkedTasks.contains(task))
        Q_EMIT changed();
}

bool NoteSidePanelModel::readText()
{
    const qsizetype lines = m_facts.update(m_note->content());
    m_linesRead += lines;
    // No lines read means the text is as before. The first call goes on regardless: readings
    // handed to the constructor may already match the text, but the members are still empty.
    if (lines == 0 && m_textReads > 0)
        return false;
    ++m_textReads;
    QList<NoteText::Heading> headings = m_facts.headings();
    QStringList tags;
    for (const QString &tag : m_facts.tags())
        tags.append(tag.toLower());
    QStringList links = m_facts.links();
    // Compared before the moves below, which empty the local lists.
    const bool changedAny = headings != m_headings || tags != m_tags || links != m_linkTexts;
    m_headings = std::move(headings);
    m_tags = std::move(tags);
    m_linkTexts = std::move(links);
    return changedAny;
}

bool NoteSidePanelModel::resolveLinks()
{
    const LinkIndex &index = m_links->index();
    QList<TaskItem *> tasks = m_links->tasks(index.linkedTasks(m_linkTexts));
    QList<Note *> notes = m_links->notes(index.linkedNotes(m_linkTexts, m_note->uid()));
    QList<Note *> backlinks = m_links->backlinks(*m_note);
    // These lists hold pointers, so a different record or order counts as a change, but an edit
    // inside a linked record does not.
    const bool changedAny = tasks != m_linkedTasks || notes != m_linkedNotes || backlinks != m_backlinks;
    m_linkedTasks = std::move(tasks);
    m_linkedNotes = std::move(notes);
    m_backlinks = std::move(backlinks);
    return changedAny;
}
