#pragma once

#include <QDateTime>
#include <QObject>
#include <chrono>
#include <memory>

class Clock;
class ClockTimer;
class ModelContext;
class Note;
class PersistentModel;

// The daily note of one day as the day agenda writes it: the daily note dated that day with the
// earliest date, made on the first edit that leaves any text. Later edits reach the store a second
// after the last one, and at once on flush() (the agenda hides), on a change of day, at quit and
// when this object goes, so no edit waits in memory only. A save that fails leaves the changes
// pending in the store, which writes them with its next save. Main thread only; the context and
// the clock must outlive it.
class DailyNote : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds saveDelay{1000};

    DailyNote(ModelContext &context, Clock &clock, QObject *parent = nullptr);
    ~DailyNote() override;

    // Of the daily notes of `notes` dated on the day of `day`, the one with the earliest date; of
    // equal dates the first. Notes dated that day that are not daily never count.
    static Note *find(const QList<Note *> &notes, const QDateTime &day);

    // Writes what waits, then follows the day of `day` (any time of it).
    void setDay(const QDateTime &day);
    QDateTime day() const { return m_day; }
    // The day's daily note; nullptr while it has none.
    Note *note() const { return m_note; }
    // The note's text; empty while there is none.
    QString text() const;

    // The user's text for the day. Without a note, an empty text does nothing and any other makes
    // the daily note (no title, dated the start of the day) and saves it. With one, a different text
    // replaces its content and stamps it, and the save follows a second later; the same text
    // changes nothing.
    void write(const QString &text);
    // An edit waits for its save.
    bool savePending() const;
    // Saves now when an edit waits.
    void flush();

Q_SIGNALS:
    // The day's daily note became another one (made, deleted, found for a new day).
    void noteChanged();

private:
    void refind();
    void recordChanged(PersistentModel *record, int property);
    void save();

    ModelContext &m_context;
    Clock &m_clock;
    std::unique_ptr<ClockTimer> m_saveTimer;
    QDateTime m_day;
    Note *m_note = nullptr;
};
