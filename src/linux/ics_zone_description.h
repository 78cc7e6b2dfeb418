#pragma once

#include <QByteArray>
#include <QList>
#include <algorithm>
#include <memory>

// A VTIMEZONE worked out into the changes of offset it brings from `firstListedYear` to
// `lastListedYear` (and the starts it names outright). Its own code lists them, not libical's, whose
// work grows with the years a rule spans and, for a rule that never yields a start, with every year
// up to 2582 at each look: here each rule passes only through the days the listed years hold in
// the months it names, and each of those days, and each entry of a BY list tried on it, counts as
// a step. Immutable once made, so files on several threads share it.
class IcsZoneDescription
{
public:
    struct Change
    {
        qint64 at = 0; // seconds since 1970
        int offset = 0; // seconds to add to UTC from then on
    };

    IcsZoneDescription(QList<Change> changes, int initial)
        : m_changes(std::move(changes))
        , m_initial(initial)
    { }

    // Changes one description may list: a zone of the database brings a few hundred in the years
    // listed. A text of more describes no zone.
    static constexpr qsizetype maxChanges = 10'000;

    // The description a VTIMEZONE's text gives; null for text that gives no offset, for one of more
    // than `maxChanges` changes and for one whose changes take more than `bound` steps to list.
    // `steps` gets the steps it costs (at most `bound` + 1), the same whether it is worked out now
    // or was before: the outcome of each text is kept, so the same text read again, in the same
    // file or another, costs no work. Any thread.
    static std::shared_ptr<const IcsZoneDescription> of(const QByteArray &text, int bound, int *steps);
    // Steps worked since the process began, by all threads: the work the descriptions cost.
    static qint64 stepsWorked();

    int offsetAt(qint64 utc) const
    {
        const auto after = std::upper_bound(m_changes.cbegin(), m_changes.cend(), utc,
            [](qint64 moment, const Change &change) { return moment < change.at; });
        return after == m_changes.cbegin() ? m_initial : std::prev(after)->offset;
    }

    qsizetype size() const { return m_changes.size(); }

private:
    QList<Change> m_changes; // in time order
    int m_initial = 0; // before the first change
};
