/*
 * Provides the one shared backend that reports itself unavailable and gives no reading, so callers
 * can hold a real object where no model exists.
 */
#include "core/tasks/task_language_model.h"

namespace {

class UnavailableTaskLanguageModel final : public TaskLanguageModel
{
public:
    bool isAvailable() const override { return false; }
    bool supportsLocale(const QString &) const override { return false; }
    std::optional<SpokenTask> respond(const QString &, const QString &, std::stop_token) override
    {
        return std::nullopt;
    }
    void prewarm(const QString &) override { }
};

} // namespace

std::shared_ptr<TaskLanguageModel> TaskLanguageModel::unavailable()
{
    // Built on the first call, once even when threads race here; it has no state to share.
    static const std::shared_ptr<TaskLanguageModel> model = std::make_shared<UnavailableTaskLanguageModel>();
    return model;
}
