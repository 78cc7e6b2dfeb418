#include "core/notes/note_side_panel_model.h"
#include "core/notes/store_link_index.h"
#include "core/store/model_context.h"
#include "core/store/note.h"
#include "core/store/task_item.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

class NoteSidePanelModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        m_context = ModelContext::open(m_dir.filePath(u"Brindlewick.store"_s), &error);
        ASSERT_TRUE(m_context) << error.toStdString();
        m_links = std::make_unique<StoreLinkIndex>(m_context.get());
    }

    Note *addNote(const QString &title, const QString &content, int day)
    {
        return m_context->insert(std::make_unique<Note>(title, content, m_day.addDays(day), madeAt));
    }
    TaskItem *addTask(const QString &title, bool project = false)
    {
        return m_context->insert(
            std::make_unique<TaskItem>(title, QDateTime(), TaskPriority::none, project, madeAt));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<ModelContext> m_context;
    std::unique_ptr<StoreLinkIndex> m_links;
    const QDateTime m_day = QDateTime(QDate(2024, 3, 9), QTime(15, 0));
};

TEST_F(NoteSidePanelModelTest, EmptyNote)
{
    Note *note = addNote(u"빈 노트"_s, QString(), 0);
    NoteSidePanelModel model(note, m_context.get(), m_links.get());
    EXPECT_TRUE(model.headings().isEmpty());
    EXPECT_TRUE(model.linkedTasks().isEmpty());
    EXPECT_TRUE(model.linkedNotes().isEmpty());
    EXPECT_EQ(model.backlinksTitle(), u"Backlinks 0"_s);
    EXPECT_TRUE(model.tags().isEmpty());
    EXPECT_EQ(model.calendarTitle(), u"03-09 캘린더"_s);
}

TEST_F(NoteSidePanelModelTest, ReadsTheNoteAndTheStore)
{
    TaskItem *taskNamed = addTask(u"회의"_s);
    addTask(u"예산"_s, true); // projects are never linked
    Note *older = addNote(u"회의"_s, QString(), -3);
    Note *newer = addNote(u"회의"_s, QString(), -1);
    Note *note
        = addNote(u"주간"_s, u"# 개요\n### 세부\n[[회의]] [[예산]] [[주간]] #Work #work #2024 #집\n"_s, 0);
    Note *linker = addNote(u"월간"_s, u"[[주간]] 참고"_s, -2);
    addNote(QString(), u"[[주간]]"_s, -4);
    NoteSidePanelModel model(note, m_context.get(), m_links.get());

    ASSERT_EQ(model.headings().size(), 2);
    EXPECT_EQ(model.headings()[1].title, u"세부"_s);
    EXPECT_EQ(NoteSidePanelModel::headingIndent(model.headings()[0].level), 0);
    EXPECT_EQ(NoteSidePanelModel::headingIndent(model.headings()[1].level), 20);
    // One title names a task and, the newest of two, a note; the note never links itself.
    EXPECT_EQ(model.linkedTasks(), QList<TaskItem *>{taskNamed});
    EXPECT_EQ(model.linkedNotes(), QList<Note *>{newer});
    EXPECT_NE(model.linkedNotes(), QList<Note *>{older});
    EXPECT_EQ(model.backlinks().size(), 2);
    EXPECT_EQ(model.backlinks().first(), linker);
    EXPECT_EQ(model.tags(), (QStringList{u"work"_s, u"집"_s}));
}

TEST_F(NoteSidePanelModelTest, FollowsEditsWithoutRereadingEveryNote)
{
    Note *note = addNote(u"주간"_s, u"첫 줄\n"_s, 0);
    Note *plan = addNote(u"계획"_s, QString(), -1);
    NoteSidePanelModel model(note, m_context.get(), m_links.get());
    QSignalSpy changed(&model, &NoteSidePanelModel::changed);
    const qsizetype linkReads = m_links->linkReads();

    // Plain typing changes nothing the panel shows.
    note->setContent(u"첫 줄 더\n"_s);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(m_links->linkReads(), linkReads);

    note->setContent(u"첫 줄 더\n## 목표 [[계획]]"_s);
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(model.linkedNotes(), QList<Note *>{plan});
    EXPECT_EQ(model.headings().size(), 1);

    // Another note starting to link this one adds a backlink.
    changed.clear();
    plan->setContent(u"[[주간]]"_s);
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(model.backlinks(), QList<Note *>{plan});

    // Renaming the note drops the backlink that named its old title.
    note->setTitle(u"주간 보고"_s);
    EXPECT_TRUE(model.backlinks().isEmpty());
}

// Made beside the editor pane, the model starts from the pane's reading and reads only the lines
// that reading got wrong; whatever it starts from, it shows what the note's own text holds.
TEST_F(NoteSidePanelModelTest, StartsFromAReadingItIsGiven)
{
    const QString text = u"# 개요\n[[계획]] 준비 #업무\n본문\n## 마무리 #정리"_s;
    Note *plan = addNote(u"계획"_s, QString(), -1);
    Note *note = addNote(u"주간"_s, text, 0);
    const NoteSidePanelModel fresh(note, m_context.get(), m_links.get());
    EXPECT_EQ(fresh.linesRead(), 4);

    const struct
    {
        const char *name;
        QString known;
        qsizetype linesRead;
    } cases[] = {
        {"the note's own text", text, 0},
        {"a line behind", u"# 개요\n[[계획]] 준비 #업무\n본문\n## 마무#정리"_s, 1},
        {"another note", u"### 다른 노트\n#다른"_s, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const NoteSidePanelModel model(note, m_context.get(), m_links.get(), NoteTextFacts(c.known));
        EXPECT_EQ(model.linesRead(), c.linesRead);
        EXPECT_EQ(model.headings(), fresh.headings());
        EXPECT_EQ(model.tags(), (QStringList{u"업무"_s, u"정리"_s}));
        EXPECT_EQ(model.linkedNotes(), QList<Note *>{plan});
    }
}
