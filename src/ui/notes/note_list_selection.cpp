/*
 * Holds the set of picked uids, the mode flag and the anchor of range picks. Each edit builds a
 * whole new set and passes it to setPicked, the one place that writes the set and the flag and
 * emits changed(). The anchor is written apart from that, so moving it alone signals nothing.
 */
#include "ui/notes/note_list_selection.h"

#include <algorithm>

using namespace Qt::StringLiterals;

NoteListSelection::NoteListSelection(QObject *parent)
    : QObject(parent)
{ }

void NoteListSelection::setPicked(QSet<QUuid> picked, bool selecting)
{
    // An edit that alters neither value stays silent, such as a second Ctrl+A over the same list.
    // Otherwise both are stored before the signal, so slots read a matching pair.
    if (picked == m_picked && selecting == m_selecting)
        return;
    m_picked = std::move(picked);
    m_selecting = selecting;
    Q_EMIT changed();
}

void NoteListSelection::begin()
{
    setPicked(m_picked, true);
}

void NoteListSelection::beginWith(const QUuid &uid)
{
    m_anchor = uid;
    QSet<QUuid> picked = m_picked;
    picked.insert(uid);
    setPicked(std::move(picked), true);
}

void NoteListSelection::toggle(const QUuid &uid)
{
    m_anchor = uid;
    QSet<QUuid> picked = m_picked;
    if (!picked.remove(uid))
        picked.insert(uid);
    setPicked(std::move(picked), true);
}

void NoteListSelection::extend(const QList<QUuid> &listed, const QUuid &uid, const QUuid &fallbackAnchor)
{
    const QUuid anchor = listed.contains(m_anchor) ? m_anchor : fallbackAnchor;
    qsizetype from = listed.indexOf(anchor);
    const qsizetype to = listed.indexOf(uid);
    if (to < 0)
        return;
    // With neither anchor listed, the span shrinks to the clicked note.
    if (from < 0)
        from = to;
    QSet<QUuid> picked = m_picked;
    // Works in both directions: anchor at 4 and click at 1 add rows 1 to 4 to the earlier picks.
    for (qsizetype i = std::min(from, to); i <= std::max(from, to); ++i)
        picked.insert(listed[i]);
    // The anchor stays, so a second Shift+click spans from the same note.
    m_anchor = listed[from];
    setPicked(std::move(picked), true);
}

bool NoteListSelection::allPicked(const QList<QUuid> &listed) const
{
    return !listed.isEmpty() && std::all_of(listed.cbegin(), listed.cend(), [this](const QUuid &uid) {
        return m_picked.contains(uid);
    });
}

void NoteListSelection::togglePickAll(const QList<QUuid> &listed)
{
    // Both branches replace the whole set, so picks the filter hides are dropped too.
    if (allPicked(listed))
        setPicked({}, m_selecting);
    else
        setPicked(QSet<QUuid>(listed.cbegin(), listed.cend()), m_selecting);
}

void NoteListSelection::pickAll(const QList<QUuid> &listed)
{
    setPicked(QSet<QUuid>(listed.cbegin(), listed.cend()), true);
}

void NoteListSelection::finish()
{
    m_anchor = QUuid();
    setPicked({}, false);
}

QString NoteListSelection::pickAllTitle(const QList<QUuid> &listed) const
{
    return allPicked(listed) ? u"선택 해제"_s : u"전체 선택"_s;
}

QString NoteListSelection::headerTitle() const
{
    return QString::number(count()) + u"개 선택"_s;
}

QString NoteListSelection::deleteTitle() const
{
    return u"삭제 "_s + QString::number(count());
}

QString NoteListSelection::confirmTitle() const
{
    return QString::number(count()) + u"개를 삭제할까요?"_s;
}
