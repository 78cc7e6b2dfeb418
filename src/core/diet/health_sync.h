#pragma once

#include <QDateTime>
#include <optional>

// The values of a health store that the diet screens read. The desktop has no health store: the
// shared holder starts empty and nothing fills it, so the weight sheet never offers a measured
// weight. Main thread only.
class HealthSync
{
public:
    struct Weight
    {
        double kg = 0;
        QDateTime date; // when it was measured
        bool operator==(const Weight &) const = default;
    };

    // The one holder of the process.
    static HealthSync &shared();

    // The newest body weight the health store knows.
    std::optional<Weight> latestWeight() const { return m_latestWeight; }
    // For a platform with a health store, and for tests.
    void setLatestWeight(const std::optional<Weight> &weight) { m_latestWeight = weight; }

private:
    std::optional<Weight> m_latestWeight;
};
