#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The fixed Korean word tables of the quick-add grammar. Each table is built once, on first use,
// thread-safely, and never changes. Lookups compare exact (NFC) strings.
namespace QuickAddVocabulary {

struct Weekday
{
    QString name;
    int number = 0; // 1 = Sunday ... 7 = Saturday
};

struct DayPart
{
    QString word;
    bool afternoon = false;
};

// 일요일 ... 토요일, in calendar order.
const QList<Weekday> &weekdays();
// The weekday number of an exact weekday name, 0 for any other word (수 alone names nothing).
int weekdayNumber(const QString &name);

// Searched in table order: 오전, 아침, 새벽, 오후, 저녁, 밤, 낮, 점심.
const QList<DayPart> &dayParts();

// Word → week ordinal, −1 meaning the last week.
const QHash<QString, int> &ordinals();
// Native and Sino-Korean count words → number.
const QHash<QString, int> &countWords();

const QSet<QString> &remindTriggers();
// Ask for a reminder only after a lead time or request, or as the line's last word.
const QSet<QString> &tailRemindTriggers();
const QSet<QString> &existWords();
// Dropped from the end of a title.
const QSet<QString> &trailingCommands();
// Words that close a dictated command.
const QSet<QString> &commandEndings();

// Tried in this order by the particle stripper.
const QStringList &particles();
const QStringList &relativeDayWords();
// Endings that keep a glued time token whole.
const QStringList &gluedParticles();
const QStringList &onTimeWords();
const QStringList &remindUnits();
// Words that may stand between an ordinal and a weekday.
const QStringList &weekWords();

} // namespace QuickAddVocabulary
