#include "core/notes/note_text_facts.h"

#include "core/notes/note_lines.h"
#include "core/text/plain_text.h"

#include <QSet>
#include <algorithm>

NoteTextFacts::Line NoteTextFacts::read(QStringView line)
{
    Line facts;
    // A separating line feed is a grapheme of its own: the lines' counts add up to the text's.
    facts.characters = PlainText::characterCount(line);
    facts.checklist = NoteText::isChecklistLine(line);
    facts.heading = NoteText::lineHeading(line, 0);
    facts.tags = NoteText::lineTags(line);
    facts.links = NoteText::lineLinks(line);
    return facts;
}

qsizetype NoteTextFacts::update(const QString &text)
{
    if (!m_lines.isEmpty() && text == m_text)
        return 0;
    QList<Line> fresh;
    qsizetype first = 0;
    qsizetype replaced = m_lines.size();
    QStringView changed = text;
    if (!m_lines.isEmpty()) {
        const NoteLines::Change change = NoteLines::changedLines(m_text, text);
        first = change.firstLine;
        replaced = change.beforeCount;
        changed = QStringView(text).sliced(change.start, change.afterEnd - change.start);
    }
    const QList<QStringView> lines = NoteLines::split(changed);
    fresh.reserve(lines.size());
    for (const QStringView line : lines)
        fresh.append(read(line));
    const bool whole = replaced == m_lines.size();
    // Headings after the change move when it takes a number of lines other than it gives. A whole
    // text read anew (the note just opened) is read anew throughout.
    const bool sameHeadings = !whole && fresh.size() == replaced
        && std::equal(fresh.cbegin(), fresh.cend(), m_lines.cbegin() + first,
            [](const Line &a, const Line &b) { return a.heading == b.heading; });
    if (!sameHeadings)
        m_headings.reset();
    if (whole || !keeps(first, replaced, fresh, &Line::tags))
        m_tags.reset();
    if (whole || !keeps(first, replaced, fresh, &Line::links))
        m_links.reset();
    for (qsizetype i = first; i < first + replaced; ++i) {
        m_characters -= m_lines[i].characters;
        m_checklists -= m_lines[i].checklist ? 1 : 0;
    }
    for (const Line &line : std::as_const(fresh)) {
        m_characters += line.characters;
        m_checklists += line.checklist ? 1 : 0;
    }
    const qsizetype read = fresh.size();
    if (whole) {
        // A whole text read anew (the note just opened): its lines are the list as read.
        m_lines = std::move(fresh);
    } else {
        m_lines.remove(first, replaced);
        m_lines.insert(first, read, Line());
        std::move(fresh.begin(), fresh.end(), m_lines.begin() + first);
    }
    m_text = text;
    return read;
}

bool NoteTextFacts::keeps(
    qsizetype first, qsizetype count, const QList<Line> &fresh, QStringList Line::*field) const
{
    QStringList before;
    for (qsizetype i = first; i < first + count; ++i)
        before += m_lines[i].*field;
    QStringList after;
    for (const Line &line : fresh)
        after += line.*field;
    return before == after;
}

QList<NoteText::Heading> NoteTextFacts::headings() const
{
    if (m_headings)
        return *m_headings;
    QList<NoteText::Heading> result;
    for (qsizetype n = 0; n < m_lines.size(); ++n) {
        if (const std::optional<NoteText::Heading> &heading = m_lines[n].heading)
            result.append({heading->level, heading->title, n});
    }
    m_headings = result;
    return result;
}

QStringList NoteTextFacts::firstWritten(QStringList Line::*field) const
{
    QStringList result;
    QSet<QString> seen;
    // A note writes few tags and links, most of them more than once: a repeat of a spelling is
    // spared its compared form.
    QSet<QString> spellings;
    for (const Line &line : m_lines) {
        for (const QString &item : line.*field) {
            if (spellings.contains(item))
                continue;
            spellings.insert(item);
            QString key = PlainText::matchKey(item);
            if (!seen.contains(key)) {
                seen.insert(std::move(key));
                result.append(item);
            }
        }
    }
    return result;
}

QStringList NoteTextFacts::tags() const
{
    if (!m_tags)
        m_tags = firstWritten(&Line::tags);
    return *m_tags;
}

QStringList NoteTextFacts::links() const
{
    if (!m_links)
        m_links = firstWritten(&Line::links);
    return *m_links;
}
