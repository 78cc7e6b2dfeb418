#pragma once

#include "core/tasks/task_language_model.h"

#include <QString>
#include <condition_variable>
#include <mutex>

// A language model that gives one fixed answer, for tests and the diagnostic runs. Thread-safe.
class ScriptedTaskLanguageModel final : public TaskLanguageModel
{
public:
    // No answer stands for a model whose request fails.
    explicit ScriptedTaskLanguageModel(std::optional<SpokenTask> answer);

    void setAvailable(bool available);
    void setSupportsKorean(bool supported);
    // While held, every reading waits for release() and ignores its stop request, as a model
    // that does not react to cancellation would.
    void hold();
    void release();

    // What the latest reading was given, and whether it was asked to stop while it ran.
    QString lastInstructions() const;
    QString lastPrompt() const;
    bool lastStopRequested() const;
    int prewarmCount() const;

    bool isAvailable() const override;
    bool supportsLocale(const QString &locale) const override;
    std::optional<SpokenTask> respond(
        const QString &instructions, const QString &prompt, std::stop_token stop) override;
    void prewarm(const QString &instructions) override;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    const std::optional<SpokenTask> m_answer;
    bool m_available = true;
    bool m_supportsKorean = true;
    bool m_held = false;
    QString m_lastInstructions;
    QString m_lastPrompt;
    bool m_lastStopRequested = false;
    int m_prewarmCount = 0;
};
