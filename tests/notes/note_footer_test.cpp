/*
 * Checks the texts of the note footer: the sync label, the size text and the change text, each
 * made from plain values without a store or a window.
 */
#include "core/notes/note_footer.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Activity = NoteFooter::SyncState::Activity;

TEST(NoteFooterTest, SyncLabel)
{
    const QDateTime edited(QDate(2026, 3, 4), QTime(15, 0), Qt::UTC);
    struct Case
    {
        NoteFooter::SyncState sync;
        QString label;
    };
    // A false first flag gives the local label whatever the rest says. Otherwise the activity
    // decides, and when idle the last sync: at the edit's very moment counts as synced, one
    // millisecond before as waiting.
    const QList<Case> cases{
        {{false, Activity::idle, edited}, u"로컬"_s},
        {{false, Activity::syncing, std::nullopt}, u"로컬"_s},
        {{false, Activity::failed, std::nullopt}, u"로컬"_s},
        {{true, Activity::syncing, edited}, u"동기화 중"_s},
        {{true, Activity::failed, edited}, u"동기화 실패"_s},
        {{true, Activity::idle, std::nullopt}, u"동기화 대기"_s},
        {{true, Activity::idle, edited}, u"동기화됨"_s},
        {{true, Activity::idle, edited.addSecs(60)}, u"동기화됨"_s},
        {{true, Activity::idle, edited.addMSecs(-1)}, u"동기화 대기"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NoteFooter::syncLabel(c.sync, edited), c.label) << c.label.toStdString();
}

TEST(NoteFooterTest, Texts)
{
    EXPECT_EQ(NoteFooter::sizeText(0, 0, false), u"0 CHARS · 0 TASKS"_s);
    EXPECT_EQ(NoteFooter::sizeText(12345, 3, true), u"12345 CHARS · 3 TASKS · ✎"_s);
    // Made in local time, so the text shows 15:07 in whatever zone the test runs.
    const QDateTime edited(QDate(2026, 3, 4), QTime(15, 7));
    EXPECT_EQ(NoteFooter::changeText(edited, u"로컬"_s), u"M 03-04 15:07 · 로컬"_s);
}
