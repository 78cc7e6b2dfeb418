#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QUuid>

class Note;
class TaskItem;

// The titles offered while a "[[" link is typed: notes and tasks whose titles contain the text typed
// so far, and a new link made of that text when no offered title is it.
namespace LinkSuggestions {

inline constexpr qsizetype maxNotes = 6;
inline constexpr qsizetype maxTasks = 5;

struct Candidate
{
    QString title;
    bool isTask = false;
    bool operator==(const Candidate &) const = default;
};

// Notes first (the note `exclude` and untitled ones left out, parts of one title kept together,
// at most six), then tasks (no projects, no untitled ones, at most five). `notes` come newest day
// first, `tasks` by their sort order; an empty query matches every title.
QList<Candidate> candidates(
    QStringView query, const QList<Note *> &notes, const QList<TaskItem *> &tasks, const QUuid &exclude);

// "Link · " and the query, or "Link · 제목 입력" for an empty one.
QString header(const QString &query);
// Whether the new-link row stands: the query holds more than blanks and no candidate's title is
// the query, letter case aside.
bool offersNewLink(const QString &query, const QList<Candidate> &candidates);
// `+ 새 링크 "query"`, and the title it links: the query without blanks at its ends.
QString newLinkText(const QString &query);
QString newLinkTitle(const QString &query);

} // namespace LinkSuggestions
