/*
 * Turns a project's progress count, due date and weekly slots into the numbers and short texts
 * that tell how it stands. setProgress() writes to the project; the other functions only read it.
 * paceLabel() builds on studyDaysLeft() and that on daysLeft(), so without a valid due date there
 * is no countdown, 0 study days and, while work remains, no pace.
 */
#include "core/store/dates.h"
#include "core/store/task_item.h"
#include "core/study/study.h"

#include <QSet>
#include <algorithm>
#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Study {

void setProgress(TaskItem &project, int value)
{
    // The inner bound keeps a negative total from becoming the cap: a total of -5 stores 0.
    project.setProgressDone(std::min(std::max(value, 0), std::max(project.progressTotal(), 0)));
}

QString progressLabel(const TaskItem &project)
{
    if (project.progressTotal() < 1)
        return {};
    return QString::number(project.progressDone()) + u'/' + QString::number(project.progressTotal())
        + project.progressUnit();
}

double fraction(const TaskItem &project)
{
    if (project.progressTotal() < 1)
        return 0;
    // A stored count outside the total still gives a share within 0 ... 1: 12 of 10 reads as 1.
    return std::clamp(double(project.progressDone()) / double(project.progressTotal()), 0.0, 1.0);
}

std::optional<int> daysLeft(const TaskItem &project, const QDateTime &today)
{
    if (!project.dueDate().isValid() || !today.isValid())
        return std::nullopt;
    return Dates::daysBetween(today, project.dueDate());
}

QString dDay(int days)
{
    if (days == 0)
        return u"D-DAY"_s;
    if (days > 0)
        return u"D-"_s + QString::number(days);
    // Widened before negating, since the lowest int has no positive counterpart; -3 gives "D+3".
    return u"D+"_s + QString::number(-qint64(days));
}

int studyDaysLeft(const TaskItem &project, const QDateTime &today)
{
    const std::optional<int> left = daysLeft(project, today);
    if (!left || *left < 1)
        return 0;
    QSet<int> weekdays;
    for (const StudySlot &slot : project.studySlots())
        weekdays.unite(QSet<int>(slot.days.begin(), slot.days.end()));
    // Without slot days, every remaining day counts as a study day.
    if (weekdays.isEmpty())
        return *left;
    // Weekdays repeat every seven days, so whole weeks count at once and only the rest is walked.
    const int first = Dates::weekday(today);
    int perWeek = 0;
    for (int weekday : weekOrder)
        perWeek += weekdays.contains(weekday) ? 1 : 0;
    int count = (*left / 7) * perWeek;
    // Today counts, the due day does not. With 10 days left and 3 study weekdays the whole week
    // gives 3, then three days are walked from today; starting at weekday 6 they are 6, 7 and 1.
    for (int i = 0; i < *left % 7; ++i)
        count += weekdays.contains((first - 1 + i) % 7 + 1) ? 1 : 0;
    return count;
}

QString paceLabel(const TaskItem &project, const QDateTime &today)
{
    if (project.progressTotal() <= 0)
        return {};
    const qint64 remaining = qint64(project.progressTotal()) - project.progressDone();
    if (remaining <= 0)
        return u"진도를 모두 마쳤어요"_s;
    const std::optional<int> left = daysLeft(project, today);
    if (!left || *left < 1)
        return {};
    const int studyDays = studyDaysLeft(project, today);
    // The slots may miss the few days left, and the division below needs a divisor above 0.
    if (studyDays <= 0)
        return {};
    const double pace = double(remaining) / double(studyDays);
    QString amount;
    // From 10 up the amount is rounded up to a whole number: 125 over 10 days gives 13, while 45
    // over 10 gives "4.5".
    if (pace >= 10 || pace == std::floor(pace)) {
        amount = QString::number(qint64(std::ceil(pace)));
    } else {
        // As printf's "%.1f" writes it, whatever the process's numeric locale.
        char text[32];
        const std::to_chars_result end
            = std::to_chars(text, text + sizeof text, pace, std::chars_format::fixed, 1);
        amount = QString::fromLatin1(text, end.ptr - text);
    }
    return u"남은 공부일 "_s + QString::number(studyDays) + u"일 · 하루 약 "_s + amount
        + project.progressUnit();
}

} // namespace Study
