/*
 * Checks the list of a day's notes inside the day panel: that it paints just the rows in view,
 * opens notes by mouse and keyboard, draws like a column of labels, and follows changes to its
 * notes. Tests add notes first and then call showPanel, which builds the panel from a range
 * fetched at that moment and looks up the list within it. Notes changed later reach the rows
 * through the event loop, so the tests process events before measuring again, and reshow hands the
 * panel a newly fetched day.
 */
#include "core/notes/note_text.h"
#include "core/store/note.h"
#include "ui/calendar/day_note_list.h"
#include "ui/calendar/day_panel.h"
#include "ui/design/design_font.h"
#include "ui/design/wrapped_text.h"
#include "ui_calendar/calendar_view_fixture.h"

#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

namespace {

// Counts the rows a list paints, handing the painting on to its own delegate.
class PaintedRows : public QStyledItemDelegate
{
public:
    // The view's present delegate is stored before the body installs this one. In the other order
    // m_inner would point back here and paint would call itself without end.
    explicit PaintedRows(QAbstractItemView *view)
        : QStyledItemDelegate(view)
        , m_inner(view->itemDelegate())
    {
        view->setItemDelegate(this);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // A set, so a row painted twice in one pass counts once. It is mutable because paint is
        // const.
        m_rows.insert(index.row());
        m_inner->paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Passed on unchanged, so that counting does not alter the layout being measured.
        return m_inner->sizeHint(option, index);
    }
    // Empties the set as it returns it, so each call reports just the rows painted since the one
    // before.
    QSet<int> take() { return std::exchange(m_rows, {}); }

private:
    QAbstractItemDelegate *m_inner;
    mutable QSet<int> m_rows;
};

class DayNoteListTest : public CalendarViewFixture
{
protected:
    // The panel for 11 March in a side column as the month view holds it.
    void showPanel(int height = 700)
    {
        m_side = std::make_unique<QScrollArea>();
        m_side->setFrameShape(QFrame::NoFrame);
        // The panel is fitted to the column's width, and whatever height it needs beyond the
        // viewport is scrolled by m_side.
        m_side->setWidgetResizable(true);
        m_side->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_side->resize(300, height);
        m_panel = new DayPanel(m_environment);
        // The scroll area takes ownership of the panel, so m_panel and m_list are borrowed and
        // live as long as m_side.
        m_side->setWidget(m_panel);
        m_panel->setDay(at(3, 11), range(at(3, 11), at(3, 12)).day(at(3, 11)));
        m_side->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_side.get()));
        // Lets pending layout work finish before a test reads row positions or heights.
        QCoreApplication::processEvents();
        m_list = m_panel->findChild<DayNoteList *>();
        ASSERT_TRUE(m_list);
    }
    void reshow() { m_panel->setDay(at(3, 11), range(at(3, 11), at(3, 12)).day(at(3, 11))); }
    Note *addNote(const QString &title, const QString &content, int minute)
    {
        // The note is dated `minute` minutes after 09:00, so 0 gives 09:00 and 599 gives 18:59,
        // still on 11 March.
        return m_context->insert(
            std::make_unique<Note>(title, content, at(3, 11, 9).addSecs(minute * 60), madeAt));
    }
    // In viewport coordinates, so clicks at this point go to m_list->viewport() and not to the
    // list.
    QPoint centreOf(int row) const { return m_list->visualRect(m_list->model()->index(row, 0)).center(); }

    std::unique_ptr<QScrollArea> m_side;
    DayPanel *m_panel = nullptr;
    DayNoteList *m_list = nullptr;
};

// What `widget` paints of `rect`, on white.
QImage picture(QWidget *widget, const QRect &rect)
{
    QImage image(rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // The top left of `rect` lands at the image's origin. Without the flag for the window
    // background the white fill stays behind the content, so pictures of two different widgets can
    // be compared.
    widget->render(&image, QPoint(), QRegion(rect), QWidget::DrawChildren);
    return image;
}

} // namespace

TEST_F(DayNoteListTest, ADayOfThousandsOfNotesPaintsOnlyTheRowsInView)
{
    const int count = 2'000;
    // The minute wraps at 600, which keeps all notes on the day, with several sharing a minute:
    // notes 0, 600, 1200 and 1800 are all at 09:00.
    for (int i = 0; i < count; ++i)
        addNote(u"회의록 %1"_s.arg(i), u"# 안건\n오늘 논의한 내용 %1"_s.arg(i), i % 600);
    showPanel();
    EXPECT_EQ(m_list->model()->rowCount(), count);
    EXPECT_LT(m_panel->findChildren<QWidget *>().size(), 60) << "no widgets per note";

    PaintedRows painted(m_list);
    QScrollBar *bar = m_side->verticalScrollBar();
    // At more than 20 pixels a note, 2,000 notes need a scroll range above 40,000.
    EXPECT_GT(bar->maximum(), count * 20) << "the panel scrolls through every note";
    for (const int value : {0, bar->maximum() / 2, bar->maximum()}) {
        SCOPED_TRACE(value);
        bar->setValue(value);
        // Discards rows painted while the view was being scrolled, so the next take holds those of
        // the repaint alone.
        painted.take();
        // repaint() paints before it returns, where update() would wait for the event loop.
        m_side->viewport()->repaint();
        const QSet<int> rows = painted.take();
        EXPECT_FALSE(rows.isEmpty());
        EXPECT_LT(rows.size(), 40) << "only the rows in view";
        if (value == bar->maximum()) {
            EXPECT_TRUE(rows.contains(count - 1)) << "the last note shows at the end";
        }
    }
}

TEST_F(DayNoteListTest, AClickReturnOrSpaceOpensTheNote)
{
    for (int i = 0; i < 5; ++i)
        addNote(u"노트 %1"_s.arg(i), u"내용"_s, i);
    showPanel();
    DayNoteRows *rows = m_list->rows();
    // Each case opens a different row, so a selection left by the case before cannot pass for the
    // new one.
    const struct
    {
        const char *name;
        int row;
        std::function<void()> press;
    } cases[] = {
        {"a click", 3, [&] { click(m_list->viewport(), centreOf(3)); }},
        {"Return", 1,
            [&] {
                m_list->setCurrentIndex(rows->index(1));
                QTest::keyClick(m_list, Qt::Key_Return);
            }},
        {"Space", 4,
            [&] {
                m_list->setCurrentIndex(rows->index(4));
                QTest::keyClick(m_list, Qt::Key_Space);
            }},
    };
    m_list->setFocus();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set back each time, because the case before has already switched to the notes tab.
        m_state->setTab(MainTab::calendar);
        c.press();
        EXPECT_EQ(m_state->tab(), MainTab::notes);
        EXPECT_EQ(m_state->selectedNoteID(), rows->note(c.row)->uid());
    }
}

// Each row shows what a row of a title label over an excerpt label showed, pixel for pixel.
TEST_F(DayNoteListTest, RowsShowWhatTheLabelRowsShowed)
{
    const struct
    {
        QString title;
        QString content;
    } notes[] = {
        {u"짧은 제목"_s, u"첫 줄입니다\n둘째 줄"_s},
        {u"한 줄에 다 들어가지 않을 만큼 아주 길고 긴 노트의 제목이 여러 줄로 나뉩니다"_s, u"본문"_s},
        {u"마크다운"_s, u"\n\n## 제목\n- [x] **굵은** `코드` 항목"_s},
        {u"내용 없음"_s, QString()},
        {u"빈 줄과 기호뿐"_s, u"\n#  \n"_s},
        {QString(), u"제목 없는 노트의 본문이 한 줄에 다 들어가지 않을 만큼 아주 길게 이어집니다"_s},
    };
    for (int i = 0; i < int(std::size(notes)); ++i)
        addNote(notes[i].title, notes[i].content, i);
    showPanel();
    // Rows whose excerpt was empty are laid out again once painted.
    m_list->viewport()->repaint();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(m_list->model()->rowCount(), int(std::size(notes)));
    const int width = m_list->viewport()->width();
    for (int row = 0; row < m_list->model()->rowCount(); ++row) {
        Note *note = m_list->rows()->note(row);
        SCOPED_TRACE(note->displayTitle().toStdString());
        QWidget old;
        auto *layout = new QVBoxLayout(&old);
        // No margins and a gap of 2 pixels between title and excerpt are the measurements the
        // painted rows have to match.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        auto *title = new WrappedLabel(note->displayTitle());
        title->setFont(DesignFont::body(13));
        layout->addWidget(title);
        const QString excerpt = NoteText::excerpt(note->content());
        // Without an excerpt no second label is added, so neither its line nor the spacing counts
        // towards the height.
        if (!excerpt.isEmpty()) {
            auto *line = new WrappedLabel(excerpt);
            line->setFont(DesignFont::body(11));
            line->setTone(WrappedLabel::Tone::muted);
            line->setMaxLines(1);
            layout->addWidget(line);
        }
        // The widget is never shown, so it is sized by hand for the list's width, and activate()
        // then places the labels.
        old.resize(width, layout->totalHeightForWidth(width));
        layout->activate();
        EXPECT_EQ(m_list->rows()->titleLines(row, width), title->shownLines());

        QRect rect = m_list->visualRect(m_list->model()->index(row, 0));
        // Each row but the last includes the gap below it in its rectangle. The labels have no
        // such gap, so it is taken off before comparing.
        if (row + 1 < m_list->model()->rowCount())
            rect.setHeight(rect.height() - DayNoteRows::rowGap);
        // Stops the test here on a difference, since pictures of unequal size could not match
        // anyway.
        ASSERT_EQ(rect.size(), old.size());
        EXPECT_EQ(picture(m_list->viewport(), rect), picture(&old, old.rect()));
    }
}

TEST_F(DayNoteListTest, RowsFollowTheirNotes)
{
    Note *first = addNote(u"첫 노트"_s, u"내용"_s, 0);
    Note *second = addNote(u"둘째 노트"_s, u"내용"_s, 1);
    Note *third = addNote(u"셋째 노트"_s, u"내용"_s, 2);
    showPanel();
    const auto height = [&](int row) { return m_list->visualRect(m_list->rows()->index(row)).height(); };
    // The height of a row with a one-line title, an excerpt line and the gap below, used as the
    // measure for both changes that follow.
    const int oneLine = height(0);
    const int listHeight = m_list->height();

    second->setTitle(u"한 줄에 다 들어가지 않을 만큼 아주 길고 긴 노트의 제목이 여러 줄로 나뉩니다"_s);
    QCoreApplication::processEvents();
    EXPECT_GT(height(1), oneLine) << "a retitled note takes the lines its title needs";
    EXPECT_GT(m_list->height(), listHeight);

    first->setContent(QString());
    // A row without an excerpt gets its smaller height only after being painted, so the paint has
    // to precede the event processing.
    m_list->viewport()->repaint();
    QCoreApplication::processEvents();
    EXPECT_LT(height(0), oneLine) << "a note emptied loses its excerpt line";

    const DayNoteRows *rows = m_list->rows();
    // Taken before the removal. The retitled note is followed by another both before and after, so
    // the gap is part of both heights compared.
    const QRect kept = m_list->visualRect(rows->index(1));
    m_context->remove(first);
    reshow();
    QCoreApplication::processEvents();
    ASSERT_EQ(rows->rowCount(), 2);
    // `rows` was fetched before reshow, so this also relies on the list keeping the same model
    // when the day is set again.
    EXPECT_EQ(rows->note(0), second) << "the retitled note keeps its row";
    EXPECT_EQ(rows->note(1), third);
    EXPECT_EQ(m_list->visualRect(rows->index(0)).height(), kept.height());
}
