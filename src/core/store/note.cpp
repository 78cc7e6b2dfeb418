/*
 * Builds new notes and derives their export text and shown title afresh on each call, storing
 * neither.
 */
#include "core/store/note.h"

#include "core/store/fmt.h"

using namespace Qt::StringLiterals;

// Normalises the body here because the initialiser bypasses setContent; `date` keeps its time
// zone, unlike the two stamps.
Note::Note(const QString &title, const QString &content, const QDateTime &date, const QDateTime &now)
    : m_uid(QUuid::createUuid())
    , m_title(title)
    , m_content(LineEnds::normalized(content))
    , m_date(date)
    , m_createdAt(now.toUTC())
    , m_updatedAt(now.toUTC())
{ }

QString Note::exportText() const
{
    // Both paths use content(), not m_content, which a stored note fills only on first asking.
    if (m_title.isEmpty())
        return content();
    return u"# "_s + m_title + u"\n\n"_s + content();
}

QString Note::displayTitle() const
{
    if (!m_title.isEmpty())
        return m_title;
    if (m_isDaily)
        return Fmt::isoDate(m_date) + u" 데일리"_s;
    return u"제목 없음"_s;
}
