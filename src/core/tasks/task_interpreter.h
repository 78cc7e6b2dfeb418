#pragma once

#include "core/tasks/quick_add_result.h"
#include "core/tasks/task_language_model.h"

#include <QDateTime>
#include <QFuture>
#include <QString>
#include <QStringList>
#include <memory>

// Reads a dictated task: always with the quick-add grammar, and where the language model is
// usable also with the model, whose reading is merged in within its time limit.
namespace TaskInterpreter {

enum class Source {
    ai = 0, // the model's reading was merged into the result
    rules = 1, // the result is the rule reading alone
};

struct Interpretation
{
    QuickAddResult result;
    Source source = Source::rules;
    bool operator==(const Interpretation &) const = default;
};

// Never fails. Without a usable model the future is ready at once with the rule reading;
// otherwise it finishes on a worker thread within the time limit (plus thread start-up), also
// when the model ignores cancellation. The model is kept alive until its reading ends.
QFuture<Interpretation> interpret(const QString &text, const QStringList &projects, const QDateTime &now,
    const std::shared_ptr<TaskLanguageModel> &model);

// Whether the model path can run.
bool isAIAvailable(const TaskLanguageModel &model);

// The result written back as a quick-add line that the parser reads again with the same
// `projects`: title, date "M/d", time "HH:mm", "#project", "!1"-"!3", the repeat words and the
// reminder phrase. A time without a day is dated on the day of `now`. A project no spelling of
// "#name" reads back as (a name of punctuation only, or one another project's name shadows) is
// left out.
QString editableLine(const QuickAddResult &result, const QDateTime &now, const QStringList &projects);

} // namespace TaskInterpreter
