#include "fixtures/store_fixture.h"
#include "ui/state/palette_search_index.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

using PaletteSearchIndexTest = StoreFixture;

TEST_F(PaletteSearchIndexTest, FoldedInTheBackgroundItHoldsWhatFoldingOnDemandGives)
{
    constexpr int noteCount = 600; // more than one turn folds
    const QDateTime day(QDate(2026, 3, 1), QTime(9, 0));
    for (int n = 0; n < noteCount; ++n)
        m_context->insert(std::make_unique<Note>(u"Ｎote %1 (%2/3)"_s.arg(n % 200).arg(n % 3 + 1),
            u"본문 ÉCOLE 회의 %1\n- [ ] Straße"_s.arg(n), day.addDays(n % 50)));
    for (int n = 0; n < 20; ++n)
        m_context->insert(
            std::make_unique<TaskItem>(u"TASK %1"_s.arg(n), QDateTime(), TaskPriority::none, n % 5 == 0));
    ASSERT_NO_FATAL_FAILURE(reopen());

    PaletteSearchIndex background(m_context.get());
    EXPECT_EQ(m_context->largeReads(), 0) << "made, it has read nothing";
    background.foldInBackground();
    QCoreApplication::processEvents();
    // A note edited while the folding goes on is folded anew when next searched.
    const QList<Note *> notes = m_context->fetch<Note>();
    notes[500]->setContent(u"고친 본문"_s);
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    const qint64 reads = m_context->largeReads();
    EXPECT_EQ(reads, noteCount) << "each body read once";

    PaletteSearchIndex onDemand(m_context.get());
    for (const Note *note : notes) {
        SCOPED_TRACE(note->title().toStdString());
        EXPECT_EQ(background.texts(note).first, onDemand.texts(note).first);
        EXPECT_EQ(background.texts(note).second, onDemand.texts(note).second);
    }
    for (const TaskItem *task : m_context->fetch<TaskItem>())
        EXPECT_EQ(background.texts(task).first, onDemand.texts(task).first);
    EXPECT_EQ(background.texts(notes[500]).second, onDemand.texts(notes[500]).second);
    QList<Note *> ordered, orderedOnDemand;
    for (int row = 0; row < background.orderedNotes().size(); ++row)
        ordered.append(background.orderedNotes().at(row));
    for (int row = 0; row < onDemand.orderedNotes().size(); ++row)
        orderedOnDemand.append(onDemand.orderedNotes().at(row));
    EXPECT_EQ(ordered, orderedOnDemand);
    EXPECT_EQ(background.projects().size(), 4);
    EXPECT_EQ(background.projects().size(), onDemand.projects().size());
}
