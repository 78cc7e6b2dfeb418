/*
 * Keeps a pointer to one day's daily note in step with the store and writes the user's text into
 * it. Store signals and a change of day lead to a fresh search, and a new pointer is announced.
 * Edits of an existing note start a timer whose end saves the context, while a newly made note is
 * saved at once.
 */
#include "core/calendar/daily_note.h"

#include "core/store/dates.h"
#include "core/store/model_context.h"
#include "core/store/note.h"
#include "platform/api/clock.h"

#include <QCoreApplication>

DailyNote::DailyNote(ModelContext &context, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_clock(clock)
    , m_saveTimer(clock.makeTimer())
{
    connect(m_saveTimer.get(), &ClockTimer::timeout, this, &DailyNote::save);
    // Only notes coming, going or changing their day can change which note is the day's.
    connect(&m_context, &ModelContext::inserted, this, [this](PersistentModel *record) {
        // Records of every type are announced here, so the cast keeps the search to notes.
        if (dynamic_cast<Note *>(record))
            refind();
    });
    connect(&m_context, &ModelContext::removed, this, [this](PersistentModel *record) {
        if (dynamic_cast<Note *>(record))
            refind();
    });
    connect(&m_context, &ModelContext::changed, this, &DailyNote::recordChanged);
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &DailyNote::flush);
}

DailyNote::~DailyNote()
{
    flush();
}

Note *DailyNote::find(const QList<Note *> &notes, const QDateTime &day)
{
    Note *found = nullptr;
    for (Note *note : notes) {
        // The strict comparison keeps the first of several notes with equal dates.
        if (note->isDaily() && Dates::isSameDay(note->date(), day)
            && (!found || note->date() < found->date()))
            found = note;
    }
    return found;
}

void DailyNote::setDay(const QDateTime &day)
{
    // The waiting edit belongs to the old day's note, so it is written before the day changes.
    flush();
    m_day = Dates::startOfDay(day);
    refind();
}

QString DailyNote::text() const
{
    return m_note ? m_note->content() : QString();
}

void DailyNote::write(const QString &text)
{
    if (!m_day.isValid())
        return;
    if (m_note) {
        if (!m_note->setContent(text))
            return;
        m_note->setUpdatedAt(m_clock.now());
        // Started again on each edit, so the delay counts from the last one.
        m_saveTimer->start(saveDelay);
        return;
    }
    if (text.isEmpty())
        return;
    auto note = std::make_unique<Note>(QString(), text, m_day, m_clock.now());
    note->setIsDaily(true);
    // Announced as inserted, which finds it as the day's note.
    m_context.insert(std::move(note));
    save();
}

bool DailyNote::savePending() const
{
    return m_saveTimer->isActive();
}

void DailyNote::flush()
{
    if (m_saveTimer->isActive())
        save();
}

void DailyNote::save()
{
    // Stopped first, so that a direct save leaves no second one waiting and savePending() turns
    // false.
    m_saveTimer->stop();
    // A failed save keeps the changes in the store for its next save.
    m_context.save();
}

void DailyNote::refind()
{
    if (!m_day.isValid())
        return;
    Note *found = find(m_context.fetch<Note>(), m_day);
    if (found == m_note)
        return;
    // Set before the signal, so listeners that call note() or text() get the new note. Going
    // between two days without a note signals nothing.
    m_note = found;
    Q_EMIT noteChanged();
}

void DailyNote::recordChanged(PersistentModel *record, int property)
{
    // Another record type may use the same property numbers, so the type is checked as well.
    if ((property == int(Note::Property::isDaily) || property == int(Note::Property::date))
        && dynamic_cast<Note *>(record))
        refind();
}
