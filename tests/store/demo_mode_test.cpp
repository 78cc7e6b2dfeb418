#include "core/demo/demo_mode.h"
#include "core/diet/diet.h"
#include "core/ink/ink_drawing.h"
#include "core/notes/note_pages.h"
#include "core/notes/note_position.h"
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/model_context.h"
#include "core/store/uuid_text.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPdfDocument>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class DemoStore : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // A fresh demo store made under the launch arguments.
    std::unique_ptr<ModelContext> make(const QStringList &arguments = {})
    {
        m_defaults = std::make_unique<Defaults>(m_dir.filePath(u"settings.json"_s), arguments);
        QString error;
        std::unique_ptr<ModelContext> context = DemoMode::makeContainer(*m_defaults, &error);
        EXPECT_TRUE(context) << error.toStdString();
        return context;
    }

    template <class Model> static Model *titled(const ModelContext &context, const QString &title)
    {
        const QList<Model *> found
            = context.fetch<Model>([&title](const Model &record) { return record.title() == title; });
        return found.isEmpty() ? nullptr : found.first();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<Defaults> m_defaults;
};

} // namespace

TEST_F(DemoStore, HoldsTheDemoDataSet)
{
    const struct
    {
        const char *name;
        QStringList arguments;
        qsizetype notes;
    } cases[] = {
        {"plain", {}, 7},
        {"with the PDF note", {u"-BWPdfNote"_s, u"YES"_s}, 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<ModelContext> context = make(c.arguments);
        ASSERT_TRUE(context);
        EXPECT_EQ(context->fetch<TaskItem>([](const TaskItem &t) { return t.isProject(); }).size(), 3);
        EXPECT_EQ(context->fetch<TaskItem>([](const TaskItem &t) { return !t.isProject(); }).size(), 10);
        EXPECT_EQ(context->fetch<Note>().size(), c.notes);
        EXPECT_EQ(context->fetch<PomodoroSession>().size(), 2);
        EXPECT_EQ(context->fetch<DietProfile>().size(), 1);
        const QList<DietLog *> logs = context->fetch<DietLog>();
        EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                      [](DietLog *l) { return l->kind() == DietLog::Kind::weight; }),
            5);
        EXPECT_EQ(std::count_if(
                      logs.begin(), logs.end(), [](DietLog *l) { return l->kind() == DietLog::Kind::meal; }),
            2);
        EXPECT_FALSE(context->hasChanges());
        EXPECT_EQ(titled<Note>(*context, DemoMode::pdfNoteTitle) != nullptr, c.notes == 8);
    }
}

TEST_F(DemoStore, DatesFollowTheDayOfTheStart)
{
    const std::unique_ptr<ModelContext> context = make();
    ASSERT_TRUE(context);
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime today = Dates::startOfDay(now);

    TaskItem *booking = titled<TaskItem>(*context, DemoMode::bookingTaskTitle);
    ASSERT_TRUE(booking);
    EXPECT_EQ(booking->dueDate(), Dates::at(today, 14, 0));
    EXPECT_TRUE(booking->hasDueTime());
    EXPECT_EQ(booking->alertDate(), Dates::at(today, 13, 30));
    EXPECT_EQ(booking->project(), titled<TaskItem>(*context, u"가족 여행"_s));
    EXPECT_EQ(booking->subtasks().size(), 2);

    TaskItem *shopping = titled<TaskItem>(*context, u"주말 장보기"_s);
    ASSERT_TRUE(shopping);
    EXPECT_EQ(Dates::daysBetween(now, shopping->dueDate()), -2);
    EXPECT_TRUE(shopping->isOverdue(now));

    TaskItem *walk = titled<TaskItem>(*context, u"아침 산책"_s);
    ASSERT_TRUE(walk);
    EXPECT_EQ(walk->status(), TaskStatus::done);
    EXPECT_TRUE(walk->completedAt().isValid());
    const QList<TaskItem *> done
        = context->fetch<TaskItem>([](const TaskItem &t) { return t.status() == TaskStatus::done; });
    EXPECT_EQ(done, QList<TaskItem *>{walk});

    TaskItem *yoga = titled<TaskItem>(*context, u"요가 수업"_s);
    ASSERT_TRUE(yoga);
    EXPECT_EQ(yoga->timeBlock(), (DateInterval{Dates::at(Dates::addingDays(today, 1), 10, 0), 90 * 60}));

    TaskItem *exam = titled<TaskItem>(*context, u"정보처리기사"_s);
    ASSERT_TRUE(exam);
    Note *summary = titled<Note>(*context, u"1과목 요구사항 확인 요약"_s);
    ASSERT_TRUE(summary);
    EXPECT_EQ(exam->noteIDs(), QStringList{UuidText::format(summary->uid())});
    EXPECT_EQ(exam->studySlots().size(), 2);

    for (PomodoroSession *session : context->fetch<PomodoroSession>()) {
        EXPECT_EQ(session->taskID(), UuidText::format(booking->uid()));
        EXPECT_EQ(session->focusSeconds(), 1500);
        EXPECT_EQ(session->startDate().secsTo(session->endDate()), 1500);
    }

    const QList<DietProfile *> profiles = context->fetch<DietProfile>();
    ASSERT_EQ(profiles.size(), 1);
    EXPECT_EQ(profiles.first()->uid(), Diet::profileID);
    EXPECT_EQ(profiles.first()->dayWorkoutsJSON(), uR"({"7":7})"_s);

    Note *trip = titled<Note>(*context, DemoMode::tripNoteTitle);
    ASSERT_TRUE(trip);
    EXPECT_TRUE(trip->isPinned());
    EXPECT_EQ(trip->content().toUtf8().size(), 633);
}

TEST_F(DemoStore, EveryStartBeginsAfresh)
{
    QSet<QUuid> firstIDs;
    {
        const std::unique_ptr<ModelContext> first = make();
        ASSERT_TRUE(first);
        for (TaskItem *task : first->fetch<TaskItem>())
            firstIDs.insert(task->uid());
        first->insert(std::make_unique<Note>(u"편집"_s, QString()));
        first->save();
    }
    // A companion file left behind on its own must not leak into the new store.
    const QString path = DemoMode::storePath();
    QFile stale(path + u"-wal"_s);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly | QIODevice::Truncate));
    stale.write("stale");
    stale.close();

    const std::unique_ptr<ModelContext> second = make();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->fetch<Note>().size(), 7);
    for (TaskItem *task : second->fetch<TaskItem>())
        EXPECT_FALSE(firstIDs.contains(task->uid()));
}

TEST_F(DemoStore, LivesInAPrivateFolderOfTheUser)
{
    const std::unique_ptr<ModelContext> context = make();
    ASSERT_TRUE(context);
    const QString path = DemoMode::storePath();
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, 0);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    EXPECT_TRUE(path.startsWith(cache + u'/')) << path.toStdString();
    EXPECT_EQ(QFileInfo(path).fileName(), u"Demo.store"_s);
    EXPECT_EQ(QFileInfo(QFileInfo(path).path()).permissions() & 0x0077, 0);
}

TEST(DemoPDF, HasThreeA4PagesWithAGrowingBar)
{
    QByteArray bytes = DemoMode::samplePDF();
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QPdfDocument document;
    document.load(&buffer);
    ASSERT_EQ(document.status(), QPdfDocument::Status::Ready);
    ASSERT_EQ(document.pageCount(), 3);
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(document.pagePointSize(page).toSize(), QSize(595, 842));
        // One pixel per point; the bar spans PDF y 760 to 788, so image row 842 - 774 crosses it.
        const QImage image = document.render(page, QSize(595, 842));
        int blue = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, 842 - 774);
            blue += c.blue() > 180 && c.red() < 80;
        }
        EXPECT_NEAR(blue, 260 + 60 * page, 2);
    }
}

TEST_F(DemoStore, PdfNoteHoldsThePagesOfTheSamplePDF)
{
    const std::unique_ptr<ModelContext> context = make({u"-BWPdfNote"_s, u"YES"_s});
    ASSERT_TRUE(context);
    Note *note = titled<Note>(*context, DemoMode::pdfNoteTitle);
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->content().isEmpty());
    const QList<NotePage> pages = NotePages::parse(note->pagesData().value_or(QByteArray()));
    ASSERT_EQ(pages.size(), 3);
    for (const NotePage &page : pages) {
        EXPECT_EQ(page.w, 600);
        EXPECT_NEAR(page.h, 600 * 842 / 595.0, 1);
    }
    EXPECT_FALSE(note->drawingData());
}

TEST_F(DemoStore, SeedPositionIsSavedOnlyWhenPositive)
{
    const struct
    {
        const char *value;
        std::optional<QList<double>> stored;
    } cases[] = {
        {"350", QList<double>{0, 350, 1.0}},
        {"0", std::nullopt},
        {"-5", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        const std::unique_ptr<ModelContext> context
            = make({u"-BWPdfNote"_s, u"YES"_s, u"-BWSeedPosition"_s, QString::fromLatin1(c.value)});
        ASSERT_TRUE(context);
        Note *note = titled<Note>(*context, DemoMode::pdfNoteTitle);
        ASSERT_TRUE(note);
        EXPECT_EQ(NotePosition::load(*m_defaults, u"ink."_s + UuidText::format(note->uid())), c.stored);
    }
}

TEST_F(DemoStore, InkSizesDrawFourPenRowsAtFiveScales)
{
    const std::unique_ptr<ModelContext> context
        = make({u"-BWPdfNote"_s, u"YES"_s, u"-BWInkSizes"_s, u"YES"_s});
    ASSERT_TRUE(context);
    Note *note = titled<Note>(*context, DemoMode::pdfNoteTitle);
    ASSERT_TRUE(note);
    const std::optional<InkDrawing> drawing = InkDrawing::decode(note->drawingData().value_or(QByteArray()));
    ASSERT_TRUE(drawing);
    ASSERT_EQ(drawing->strokes.size(), 20);
    for (const InkStroke &stroke : drawing->strokes) {
        EXPECT_EQ(stroke.points.size(), 31);
        EXPECT_EQ(stroke.color, QColor(Qt::black));
    }
    const InkStroke &first = drawing->strokes.first();
    EXPECT_EQ(first.tool, InkTool::pen);
    EXPECT_DOUBLE_EQ(first.width, 3.0);
    EXPECT_EQ(first.points.first(), (InkPoint{40, 120, 1}));
    EXPECT_DOUBLE_EQ(first.points.last().x - first.points.first().x, 90);
    const InkStroke &last = drawing->strokes.last();
    EXPECT_EQ(last.tool, InkTool::pencil);
    EXPECT_NEAR(last.width, 0.3, 1e-9);
    EXPECT_EQ(last.points.first(), (InkPoint{40 + 105 * 4, 120 + 60 * 3, 1}));
}

TEST_F(DemoStore, PdfNoteKeysDoNothingWithoutThePdfNote)
{
    const std::unique_ptr<ModelContext> context
        = make({u"-BWSeedPosition"_s, u"350"_s, u"-BWInkSizes"_s, u"YES"_s});
    ASSERT_TRUE(context);
    EXPECT_FALSE(titled<Note>(*context, DemoMode::pdfNoteTitle));
    EXPECT_FALSE(m_defaults->contains(QString::fromUtf16(NotePosition::settingsKey)));
    for (Note *note : context->fetch<Note>())
        EXPECT_FALSE(note->hasDrawing());
}
