#pragma once

#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/diet_log.h"
#include "core/store/diet_profile.h"
#include "core/store/model_context.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A store and settings of their own in a temporary folder, with builders for diet records.
class DietStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        m_context = ModelContext::open(m_dir.filePath(QStringLiteral("Brindlewick.store")), &error);
        ASSERT_TRUE(m_context) << error.toStdString();
    }

    // Male, born 1990, 170 cm, 70 kg to 65 kg over the 84 days from Monday 5 January 2026, light
    // activity, workouts (walking, moderate) on Monday, Wednesday, Friday and Saturday at 19:00.
    static std::unique_ptr<DietProfile> referenceProfile()
    {
        auto profile = std::make_unique<DietProfile>(Dates::make(2026, 1, 5, 9, 30));
        profile->setStartDate(Dates::make(2026, 1, 5, 9, 30));
        profile->setEndDate(Dates::addingDays(profile->startDate(), 84));
        return profile;
    }

    DietLog *meal(const QDateTime &date, int kcal)
    {
        auto log = std::make_unique<DietLog>(DietLog::Kind::meal, date, date);
        log->setKcal(kcal);
        return m_context->insert(std::move(log));
    }
    DietLog *weight(const QDateTime &date, double kg)
    {
        auto log = std::make_unique<DietLog>(DietLog::Kind::weight, date, date);
        log->setWeight(kg);
        return m_context->insert(std::move(log));
    }
    QList<DietLog *> logs() const { return m_context->fetch<DietLog>(); }

    QTemporaryDir m_dir;
    Defaults m_defaults{m_dir.filePath(QStringLiteral("settings.json"))};
    std::unique_ptr<ModelContext> m_context;
};
