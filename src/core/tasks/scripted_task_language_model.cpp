/*
 * Stands in for a language model by returning one preset answer while recording what each request
 * was given. A request started during hold() stays blocked in respond() until release(), and its
 * instructions and prompt can already be read meanwhile. One mutex guards the switches, the
 * records and the counter, so the setters and getters may be called from other threads than the
 * one that waits.
 */
#include "core/tasks/scripted_task_language_model.h"

using namespace Qt::StringLiterals;

ScriptedTaskLanguageModel::ScriptedTaskLanguageModel(std::optional<SpokenTask> answer)
    : m_answer(std::move(answer))
{ }

void ScriptedTaskLanguageModel::setAvailable(bool available)
{
    std::lock_guard lock(m_mutex);
    m_available = available;
}

void ScriptedTaskLanguageModel::setSupportsKorean(bool supported)
{
    std::lock_guard lock(m_mutex);
    m_supportsKorean = supported;
}

void ScriptedTaskLanguageModel::hold()
{
    std::lock_guard lock(m_mutex);
    m_held = true;
}

void ScriptedTaskLanguageModel::release()
{
    {
        std::lock_guard lock(m_mutex);
        m_held = false;
    }
    // Wakes all waiting requests, since several may be held at once.
    m_released.notify_all();
}

QString ScriptedTaskLanguageModel::lastInstructions() const
{
    std::lock_guard lock(m_mutex);
    return m_lastInstructions;
}

QString ScriptedTaskLanguageModel::lastPrompt() const
{
    std::lock_guard lock(m_mutex);
    return m_lastPrompt;
}

bool ScriptedTaskLanguageModel::lastStopRequested() const
{
    std::lock_guard lock(m_mutex);
    return m_lastStopRequested;
}

int ScriptedTaskLanguageModel::prewarmCount() const
{
    std::lock_guard lock(m_mutex);
    return m_prewarmCount;
}

bool ScriptedTaskLanguageModel::isAvailable() const
{
    std::lock_guard lock(m_mutex);
    return m_available;
}

bool ScriptedTaskLanguageModel::supportsLocale(const QString &locale) const
{
    std::lock_guard lock(m_mutex);
    return m_supportsKorean && locale == u"ko_KR"_s;
}

std::optional<SpokenTask> ScriptedTaskLanguageModel::respond(
    const QString &instructions, const QString &prompt, std::stop_token stop)
{
    std::unique_lock lock(m_mutex);
    m_lastInstructions = instructions;
    m_lastPrompt = prompt;
    // The wait gives up the mutex while it sleeps, so release() can get in. The predicate lets a
    // request through at once when nothing is held.
    m_released.wait(lock, [this] { return !m_held; });
    // Read after the wait, so a stop requested during the hold is recorded.
    m_lastStopRequested = stop.stop_requested();
    return m_answer;
}

void ScriptedTaskLanguageModel::prewarm(const QString &)
{
    std::lock_guard lock(m_mutex);
    ++m_prewarmCount;
}
