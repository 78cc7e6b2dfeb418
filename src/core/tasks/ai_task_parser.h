#pragma once

#include "core/tasks/quick_add_result.h"
#include "core/tasks/spoken_task.h"
#include "core/tasks/task_language_model.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

// The language-model reading of a dictated task, merged into the rule reading. The model fills
// in only title, time of day, reminder and priority, and only where the sentence itself has
// words of that kind.
namespace AITaskParser {

// How long one reading may take before the rule result is used.
inline constexpr double timeLimitSeconds = 6.0;

// The session instructions, the same for reading and prewarming.
QString instructions();
// "지금: <yyyy-MM-dd EEEE HH:mm>\n받아쓴 문장: <text>".
QString prompt(const QString &text, const QDateTime &now);

// Whether the model can read Korean here.
bool isUsable(const TaskLanguageModel &model);

using Operation = std::function<std::optional<SpokenTask>(std::stop_token)>;
// Runs `operation` on a thread of its own and waits at most `seconds` (monotonic clock) for it.
// At the limit it asks the operation to stop and returns no value at once, without waiting for
// it: an operation that ignores the request finishes in the background and its answer is
// dropped. Also no value when the operation fails or throws.
std::optional<SpokenTask> withTimeout(double seconds, Operation operation);

// Reads `text` with the model (blocking, within the time limit) and merges its answer into
// `rules`. No value when the model is unusable, fails, runs out of time or gives no title.
std::optional<QuickAddResult> parse(const QString &text, const QuickAddResult &rules, const QDateTime &now,
    const std::shared_ptr<TaskLanguageModel> &model);

// The merge of a model answer into the rule result for the transcript `text`; no value when the
// merged title is empty. Day, project and repeat rule always stay as the rules found them, and so
// do time and reminder when the sentence names a span from now (30분 후).
std::optional<QuickAddResult> combine(
    const SpokenTask &answer, const QString &text, const QuickAddResult &rules);

// Loads the model ahead of a reading when it is usable.
void prewarm(TaskLanguageModel &model);

} // namespace AITaskParser
