/*
 * Builds sheets of several kinds and compares their ids with exact strings, so a changed number
 * format or field order fails here.
 */
#include "ui/state/sheet_kind.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(SheetKind, IDsNameTheSheet)
{
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1'741'910'400);
    // A missing end is written as 0.0. Seconds keep one decimal at least and drop trailing zeros,
    // so 250 ms gives .25. An event without an id leaves its place empty, hence two hyphens in a
    // row.
    const struct
    {
        SheetKind sheet;
        QString id;
    } cases[] = {
        {SheetKind::newEvent(start), u"new-event-1741910400.0-0.0-false"_s},
        {SheetKind::newEvent(start, start.addSecs(3600), true),
            u"new-event-1741910400.0-1741914000.0-true"_s},
        {SheetKind::newEvent(QDateTime::fromMSecsSinceEpoch(1'741'910'400'250)),
            u"new-event-1741910400.25-0.0-false"_s},
        {SheetKind::editEvent({u"abc"_s, u"회의"_s, {}, start, start.addSecs(3600)}),
            u"edit-event-abc-1741910400.0"_s},
        {SheetKind::editEvent({{}, u"회의"_s, {}, start, {}}), u"edit-event--1741910400.0"_s},
        {SheetKind::settings(), u"settings"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.sheet.id(), c.id);
}
