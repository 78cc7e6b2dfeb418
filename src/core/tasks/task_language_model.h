#pragma once

#include "core/tasks/spoken_task.h"

#include <QString>
#include <memory>
#include <optional>
#include <stop_token>

// The on-device language model that reads a dictated task. No such model exists on this system,
// so the default backend reports itself unavailable and the rule reading alone serves; tests and
// diagnostics use a scripted backend.
class TaskLanguageModel
{
public:
    virtual ~TaskLanguageModel() = default;

    virtual bool isAvailable() const = 0;
    // `locale` is an ICU locale name such as "ko_KR".
    virtual bool supportsLocale(const QString &locale) const = 0;
    // One structured reading of `prompt` in a fresh session made with `instructions`. Called on a
    // worker thread, possibly several at once, and may block; it should give up once `stop` is
    // requested, but the caller does not rely on that. No value on any failure.
    virtual std::optional<SpokenTask> respond(
        const QString &instructions, const QString &prompt, std::stop_token stop)
        = 0;
    // Loads the model ahead of a reading, in a session made with `instructions` that is not kept.
    virtual void prewarm(const QString &instructions) = 0;

    // The backend of this system: never available.
    static std::shared_ptr<TaskLanguageModel> unavailable();
};
