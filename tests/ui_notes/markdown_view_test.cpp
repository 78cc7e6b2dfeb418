#include "core/notes/in_app_link.h"
#include "core/notes/note_pages.h"
#include "core/store/note.h"
#include "core/store/task_item.h"
#include "platform/api/manual_clock.h"
#include "ui/design/design_font.h"
#include "ui/design/mono_checkbox.h"
#include "ui/design/theme.h"
#include "ui/design/theme_scope.h"
#include "ui/notes/markdown_view.h"
#include "ui/notes/preview_text.h"
#include "ui/notes/table_cell_editor.h"
#include "ui/notes/table_grid_view.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using Kind = PreviewBlocks::Block::Kind;

namespace {

const QString richNote
    = u"# 주간 보고\n"
      u"개인금융부 미팅 뒤 정리 #개인금융부 #회의 · 이슈 #1\n"
      u"\n"
      u"## 체크\n"
      u"- [ ] [[주담대 심사 체크리스트]]\n"
      u"- [x] 투자권유대행인 등록 요건 확인\n"
      u"- [ ] 우유 사기 ==오늘까지==\n"
      u"\n"
      u"## 메모\n"
      u"- **굵게** *기울임* ~~취소~~ `코드`\n"
      u"    - 들여 쓴 항목과 [웹 링크](https://example.com)\n"
      u"1. 첫째 안건\n"
      u"12. 열두째 안건\n"
      u"> 인용: 말은 짧게, 기록은 길게.\n"
      u"\n"
      u"```sql\n"
      u"select * from notes\n"
      u"  where pinned = 1;\n"
      u"```\n"
      u"| 항목 | 담당 | 상태 |\n"
      u"|---|---|---|\n"
      u"| 심사 | [[김 대리]] | ==진행== |\n"
      u"| 등록 | 박 과장 | 완료 |\n"
      u"\n"
      u"[▶ 음성 메모 14:05 · 0:42](brindlewick://audio/4F1C2A9E-0B7D-4C35-9E0F-3A2B1C0D9E8F.m4a)\n"
      u"### 참고\n"
      u"<img src=file:///etc/passwd> 는 글자로 보입니다."_s;

// The preview on a themed page, as the notes screen shows it.
class MarkdownViewTest : public ::testing::Test
{
protected:
    // The edits here are stamped by the program's clock, never the machine's.
    ManualClock m_clock{QDateTime(QDate(2026, 3, 11), QTime(18, 22))};
    QWidget m_page;
    MarkdownView *m_view = new MarkdownView(m_clock, &m_page);
    std::unique_ptr<Note> m_note;

    void SetUp() override
    {
        qRegisterMetaType<Note *>();
        qRegisterMetaType<TaskItem *>();
        auto *layout = new QVBoxLayout(&m_page);
        layout->setContentsMargins(28, 24, 28, 28);
        layout->addWidget(m_view);
        layout->addStretch(1);
        m_page.setAutoFillBackground(true);
        ThemeScope::set(&m_page, Theme::standard());
        m_view->setFonts(NoteFontSettings{});
    }

    void show(const QString &content, int width = 600)
    {
        m_note = std::make_unique<Note>(u"주간 보고"_s, content, m_clock.now(), m_clock.now());
        m_view->setNote(m_note.get());
        m_page.resize(width, 400);
        m_page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_page));
        settle();
    }

    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    QList<PreviewText *> texts() const { return m_view->findChildren<PreviewText *>(); }

    // The note text or the plain label (code, the pages hint) on screen that shows `text`.
    QWidget *textShowing(const QString &text) const
    {
        for (PreviewText *shown : texts()) {
            if (shown->isVisible() && shown->plainText().contains(text))
                return shown;
        }
        for (QLabel *label : m_view->findChildren<QLabel *>()) {
            if (label->isVisible() && label->text().contains(text))
                return label;
        }
        return nullptr;
    }

    // The visible boxes from the top down: a block drawn again makes its boxes anew, so the order
    // of the children says nothing of where they stand.
    QList<MonoCheckbox *> boxes() const
    {
        QList<MonoCheckbox *> visible;
        for (MonoCheckbox *box : m_view->findChildren<MonoCheckbox *>())
            if (box->isVisible())
                visible.append(box);
        std::stable_sort(visible.begin(), visible.end(), [this](MonoCheckbox *a, MonoCheckbox *b) {
            return a->mapTo(m_view, QPoint()).y() < b->mapTo(m_view, QPoint()).y();
        });
        return visible;
    }

    TableGridView *grid() const
    {
        for (TableGridView *g : m_view->findChildren<TableGridView *>())
            if (g->isVisible())
                return g;
        return nullptr;
    }
};

// Catches what the preview hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

TEST_F(MarkdownViewTest, DrawsARichNote)
{
    show(richNote);
    m_note->setPagesData(NotePages::encode({NotePage{600, 800, std::nullopt, u"a"_s.repeated(64)}}));
    m_view->refresh();
    m_page.resize(600, m_page.heightForWidth(600));
    settle();

    const QString folder = QStringLiteral(BW_BINARY_DIR) + u"/ui-notes-pictures"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    const QImage picture = m_page.grab().toImage();
    ASSERT_TRUE(picture.save(folder + u"/preview-rich-note.png"_s));

    // A new theme draws the texts again in its colours.
    ThemeScope::set(&m_page, Theme::make(true, AccentChoice::green, SurfaceTheme::mono));
    settle();
    const QImage dark = m_page.grab().toImage();
    ASSERT_TRUE(dark.save(folder + u"/preview-rich-note-dark.png"_s));
    EXPECT_NE(dark, picture);
    const auto *paragraph = qobject_cast<PreviewText *>(textShowing(u"개인금융부 미팅"_s));
    ASSERT_NE(paragraph, nullptr);
    EXPECT_EQ(paragraph->color(), Theme::make(true, AccentChoice::green, SurfaceTheme::mono).text);

    ASSERT_NE(textShowing(u"[[주담대 심사 체크리스트]] ↗"_s), nullptr);
    ASSERT_NE(textShowing(u"📄 PDF 1쪽 — 그리기 모드에서 보고 필기하기"_s), nullptr);
    EXPECT_NE(grid(), nullptr);
    EXPECT_EQ(boxes().size(), 3);
}

TEST_F(MarkdownViewTest, OnlyItemsAndParagraphsSpaceTheirWrappedLines)
{
    // Four words too long to share a line, so both texts wrap to four lines.
    const QString words = u"기록은길게남겨두고말은짧게끝내자 회의록을빠짐없이정리해서남겨두자 "
                          u"할일을적어두고하나씩지워나가자 오늘의할일은오늘안에끝내두자"_s;
    show(words + u"\n> "_s + words, 400);
    const PreviewText *paragraph = nullptr;
    const PreviewText *quote = nullptr;
    for (const PreviewText *text : texts()) {
        if (text->isVisible() && text->plainText() == words)
            (text->parentWidget()->layout() ? quote : paragraph) = text; // a quote stands in a row
    }
    ASSERT_NE(paragraph, nullptr);
    ASSERT_NE(quote, nullptr);
    // Three gaps of 6 between the paragraph's lines; the quote's lines stand as the font sets them.
    EXPECT_GE(paragraph->height() - quote->height(), 3 * 6 - 1);
}

TEST_F(MarkdownViewTest, MarkupInANoteShowsAsText)
{
    show(u"<img src=file:///etc/passwd> &amp; <b>굵게?</b>\n- [ ] <a href=\"file:///x\">링크</a>"_s);
    const auto *line = qobject_cast<PreviewText *>(textShowing(u"<img src=file:///etc/passwd>"_s));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->plainText().contains(u"<img src=file:///etc/passwd> & <b>굵게?</b>"_s));
    EXPECT_NE(textShowing(u"<a href=\"file:///x\">링크</a>"_s), nullptr);
    // Nothing the note holds became a link: the texts carry the characters typed, never markup.
    for (const PreviewText *text : texts()) {
        for (const StyledRun &run : text->runs())
            EXPECT_TRUE(run.link.isEmpty()) << run.text.toStdString();
    }
}

TEST_F(MarkdownViewTest, ATypedNoncharacterShowsAsReplacementOnItsLine)
{
    // U+FDD0 and U+FDD1 are where the text document marks its frames: taken raw, they broke the
    // line in two and were lost.
    const QString replaced = QString(QChar::ReplacementCharacter);
    show(
        u"앞\uFDD0뒤\uFDD1끝\n- 항\uFDD0목\n```\n코\uFDD1드\n```\n| 칸\uFDD0 | 값 |\n| - | - |\n| 1 | 2 |"_s);
    const auto *paragraph = qobject_cast<PreviewText *>(textShowing(u"앞"_s));
    ASSERT_NE(paragraph, nullptr);
    EXPECT_EQ(paragraph->plainText(), u"앞"_s + replaced + u"뒤"_s + replaced + u"끝"_s);
    const auto *item = qobject_cast<PreviewText *>(textShowing(u"항"_s));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->plainText(), u"항"_s + replaced + u"목"_s);
    EXPECT_NE(textShowing(u"코"_s + replaced + u"드"_s), nullptr);
    ASSERT_NE(grid(), nullptr);
    EXPECT_EQ(grid()->shownText({0, 0}), u"칸"_s + replaced);
}

TEST_F(MarkdownViewTest, LinksGoToTheirHandlers)
{
    Note weekly(u"Weekly"_s, {}, m_clock.now(), m_clock.now());
    TaskItem task(u"주간 보고"_s, {}, TaskPriority::none, false, m_clock.now());
    m_view->setNotes({&weekly});
    m_view->setTasks({&task});
    show(u"[[weekly]] [[주간 보고]] [[ 새 메모 ]] #개인금융부"_s);

    QSignalSpy notes(m_view, &MarkdownView::noteOpenRequested);
    QSignalSpy tasks(m_view, &MarkdownView::taskOpenRequested);
    QSignalSpy created(m_view, &MarkdownView::noteCreationRequested);
    QSignalSpy tags(m_view, &MarkdownView::tagFilterRequested);
    QSignalSpy memos(m_view, &MarkdownView::voiceMemoToggleRequested);
    m_view->openLink(InAppLink::linkURL(u"weekly"));
    m_view->openLink(InAppLink::linkURL(u"주간 보고"));
    m_view->openLink(InAppLink::linkURL(u" 새 메모 "));
    m_view->openLink(InAppLink::tagURL(u"개인금융부"));
    m_view->openLink(u"brindlewick://audio/4F1C.m4a"_s);
    m_view->openLink(u"brindlewick://audio/..%2F..%2Fsecret"_s);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0][0].value<Note *>(), &weekly);
    ASSERT_EQ(tasks.size(), 1);
    EXPECT_EQ(tasks[0][0].value<TaskItem *>(), &task);
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created[0][0].toString(), u"새 메모"_s);
    ASSERT_EQ(tags.size(), 1);
    EXPECT_EQ(tags[0][0].toString(), u"개인금융부"_s);
    // A name with a path goes to the player too, which opens nothing and reports it missing.
    ASSERT_EQ(memos.size(), 2);
    EXPECT_EQ(memos[0][0].toString(), u"4F1C.m4a"_s);
    EXPECT_EQ(memos[1][0].toString(), u"../../secret"_s);
}

TEST_F(MarkdownViewTest, OpensOnlyWebAndMailAddresses)
{
    UrlCatcher catcher;
    for (const char *scheme : {"http", "https", "mailto", "file", "smb", "javascript"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
    show(u"[웹](https://example.com/a)"_s);
    const QString before = m_note->content();
    for (const QString &url : {u"https://example.com/a"_s, u"mailto:me@example.com"_s,
             u"file:///etc/passwd"_s, u"smb://host/share"_s, u"javascript:alert(1)"_s})
        m_view->openLink(url);
    for (const char *scheme : {"http", "https", "mailto", "file", "smb", "javascript"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    EXPECT_EQ(
        catcher.opened, (QList<QUrl>{QUrl(u"https://example.com/a"_s), QUrl(u"mailto:me@example.com"_s)}));
    EXPECT_EQ(m_note->content(), before);
}

TEST_F(MarkdownViewTest, TickingABoxRewritesItsLine)
{
    show(u"# 장보기\n- [ ] 우유\n- [x] 빵"_s);
    const QDateTime stamped = m_note->updatedAt();
    QSignalSpy saves(m_view, &MarkdownView::saveRequested);
    ASSERT_EQ(boxes().size(), 2);
    boxes()[0]->click();
    EXPECT_EQ(m_note->content(), u"# 장보기\n- [x] 우유\n- [x] 빵"_s);
    EXPECT_EQ(m_note->updatedAt(), m_clock.now());
    EXPECT_EQ(saves.size(), 1);
    settle();
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_TRUE(boxes()[0]->isChecked());
    boxes()[0]->click();
    EXPECT_EQ(m_note->content(), u"# 장보기\n- [ ] 우유\n- [x] 빵"_s);
}

TEST_F(MarkdownViewTest, ANoteWrittenAnewShowsItsLinesInTheViewsOfTheLinesBefore)
{
    show(u"# 장보기\n- [ ] 우유\n- 빵\n1. 달걀\n> 메모\n오늘 살 것"_s);
    QList<QPointer<PreviewText>> before;
    for (PreviewText *text : texts())
        before.append(text);
    ASSERT_EQ(before.size(), 6);

    // Every line other than before, as a paste over the whole note leaves it.
    m_note->setContent(u"## 회의\n- [x] 안건 정리\n    - 자료\n12. 발표\n> 인용\n다음 주 일정"_s);
    m_view->refresh();
    settle();
    for (const QString &now :
        {u"회의"_s, u"안건 정리"_s, u"자료"_s, u"12."_s, u"발표"_s, u"인용"_s, u"다음 주 일정"_s})
        EXPECT_NE(textShowing(now), nullptr) << now.toStdString();
    for (const QString &gone : {u"장보기"_s, u"우유"_s, u"빵"_s, u"달걀"_s, u"메모"_s, u"오늘 살 것"_s})
        EXPECT_EQ(textShowing(gone), nullptr) << gone.toStdString();
    // The texts of the heading, the bullet, the number, the quote and the paragraph show the new
    // lines; the ticked item is a view of its own, as its box shows another state.
    const qsizetype shownAgain = std::count_if(before.cbegin(), before.cend(),
        [](const QPointer<PreviewText> &text) { return text && text->isVisible(); });
    EXPECT_EQ(shownAgain, 5);
    const auto *item = qobject_cast<PreviewText *>(textShowing(u"자료"_s));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->parentWidget()->layout()->contentsMargins().left(), 2 * 16);
    // The heading takes the face of its new level, as a heading drawn anew does.
    const auto *heading = qobject_cast<PreviewText *>(textShowing(u"회의"_s));
    ASSERT_NE(heading, nullptr);
    MarkdownView fresh(m_clock);
    fresh.setFonts(NoteFontSettings{});
    Note level2(u"회의"_s, u"## 회의"_s, m_clock.now(), m_clock.now());
    fresh.setNote(&level2);
    fresh.resize(600, 100);
    fresh.show();
    const QList<PreviewText *> freshTexts = fresh.findChildren<PreviewText *>();
    ASSERT_EQ(freshTexts.size(), 1);
    EXPECT_EQ(heading->font(), freshTexts[0]->font());
    EXPECT_EQ(heading->contentsMargins(), freshTexts[0]->contentsMargins());

    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0]->isChecked());
    boxes()[0]->click();
    EXPECT_EQ(m_note->content(), u"## 회의\n- [ ] 안건 정리\n    - 자료\n12. 발표\n> 인용\n다음 주 일정"_s);
    settle();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_FALSE(boxes()[0]->isChecked());
}

// Counts the times the widgets it watches are hidden.
class HideCounter : public QObject
{
public:
    int hides = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            ++hides;
        return false;
    }
};

TEST_F(MarkdownViewTest, ALongNoteWrittenAnewKeepsItsViewsShownOnTheWay)
{
    // Items enough for several hundred views, each line changed, as a paste over the whole note.
    QStringList lines;
    for (int i = 0; i < 400; ++i)
        lines << u"- 항목 %1"_s.arg(i);
    show(lines.join(u'\n'));
    HideCounter counter;
    QList<QPointer<PreviewText>> before;
    for (PreviewText *text : texts()) {
        if (!text->isVisible())
            continue;
        text->installEventFilter(&counter);
        before.append(text);
    }
    // The items on and near the page are made, not every item of the note.
    ASSERT_GT(before.size(), 10);
    EXPECT_LT(texts().size(), lines.size() / 4);

    for (QString &line : lines)
        line += u" 고침"_s;
    m_note->setContent(lines.join(u'\n'));
    m_view->refresh();
    settle();
    EXPECT_EQ(counter.hides, 0);
    for (const QPointer<PreviewText> &text : std::as_const(before)) {
        ASSERT_TRUE(text);
        EXPECT_TRUE(text->isVisible());
    }
    // Each item shows its new line where the line stands, one below the other.
    for (const int i : {0, 5, 10}) {
        QWidget *shown = textShowing(u"항목 %1 고침"_s.arg(i));
        ASSERT_NE(shown, nullptr) << i;
        EXPECT_EQ(qobject_cast<PreviewText *>(shown)->plainText(), u"항목 %1 고침"_s.arg(i));
    }
    const auto top
        = [this](int i) { return textShowing(u"항목 %1 고침"_s.arg(i))->mapTo(m_view, QPoint()).y(); };
    EXPECT_LT(top(0), top(5));
    EXPECT_LT(top(5), top(10));
}

namespace {

// A long note in a scroll area, as the notes screen shows it: paragraphs of one to nine lines,
// numbered so that each tells where it stands.
class LongPreviewTest : public ::testing::Test
{
protected:
    static constexpr int paragraphs = 600;
    ManualClock m_clock{QDateTime(QDate(2026, 3, 11), QTime(18, 22))};
    QScrollArea m_scroll;
    QWidget *m_page = new QWidget;
    MarkdownView *m_view = new MarkdownView(m_clock, m_page);
    Note m_note{u"긴 노트"_s, longText(), m_clock.now(), m_clock.now()};

    static QString longText()
    {
        QStringList lines;
        for (int i = 0; i < paragraphs; ++i)
            lines << u"문단 %1 "_s.arg(i)
                    + u"여러 줄로 접히는 긴 본문의 한 조각 "_s.repeated(1 + (i * 7) % 24);
        return lines.join(u'\n');
    }

    void SetUp() override
    {
        auto *column = new QVBoxLayout(m_page);
        column->setContentsMargins(32, 0, 32, 40);
        column->addWidget(m_view);
        column->addStretch(1);
        m_scroll.setWidgetResizable(true);
        m_scroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll.setWidget(m_page);
        ThemeScope::set(&m_scroll, Theme::standard());
        m_view->setFonts(NoteFontSettings{});
        m_view->setNote(&m_note);
        m_scroll.resize(700, 500);
        m_scroll.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_scroll));
        settle();
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    QScrollBar *bar() const { return m_scroll.verticalScrollBar(); }

    // The paragraphs shown in the viewport, by number, from the top down, with their tops there.
    QList<std::pair<int, int>> inSight() const
    {
        QList<std::pair<int, int>> shown;
        const QRect viewport = m_scroll.viewport()->rect();
        for (PreviewText *text : m_view->findChildren<PreviewText *>()) {
            const QRect frame(text->mapTo(m_scroll.viewport(), QPoint()), text->size());
            if (text->isVisible() && frame.intersects(viewport))
                shown.append({text->plainText().section(u' ', 1, 1).toInt(), frame.top()});
        }
        std::sort(
            shown.begin(), shown.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
        return shown;
    }

    // The viewport is covered from top to bottom by paragraphs in order, each one ending where
    // the next begins, as tall as it measures.
    void expectCovered() const
    {
        const QList<std::pair<int, int>> shown = inSight();
        ASSERT_FALSE(shown.isEmpty());
        const int spacing = int(std::lround(m_view->blockSpacing()));
        EXPECT_LE(shown.first().second, spacing);
        for (qsizetype i = 1; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].first, shown[i - 1].first + 1) << i;
            const PreviewText *above = textOf(shown[i - 1].first);
            ASSERT_NE(above, nullptr);
            EXPECT_EQ(above->height(), above->heightForWidth(above->width()));
            EXPECT_EQ(shown[i].second, shown[i - 1].second + above->height() + spacing) << i;
        }
    }

    PreviewText *textOf(int paragraph) const
    {
        for (PreviewText *text : m_view->findChildren<PreviewText *>()) {
            if (text->isVisible() && text->plainText().startsWith(u"문단 %1 "_s.arg(paragraph)))
                return text;
        }
        return nullptr;
    }
};

} // namespace

TEST_F(LongPreviewTest, OpensWithTheBlocksNearTheScreenOnly)
{
    expectCovered();
    EXPECT_EQ(inSight().first().first, 0);
    // A screen and another one below it; the rest of the note waits.
    EXPECT_LT(m_view->blocksMade(), paragraphs / 10);
    EXPECT_LT(m_view->blocksMeasured(), paragraphs / 10);
    EXPECT_LT(m_view->findChildren<PreviewText *>().size(), paragraphs / 10);
}

TEST_F(LongPreviewTest, ATallTableStandsAloneOnTheScreen)
{
    // Tables of sixty rows, each taller than the screen: the first one fills it.
    QStringList lines;
    for (int table = 0; table < 10; ++table) {
        lines << u"## 표 %1"_s.arg(table) << u"| 이름 | 값 |"_s << u"| --- | --- |"_s;
        for (int row = 0; row < 60; ++row)
            lines << u"| 항목 %1 | %2 |"_s.arg(row).arg(row * 7);
        lines << QString();
    }
    m_note.setContent(lines.join(u'\n'));
    m_view->refresh();
    settle();
    const QList<TableGridView *> grids = m_view->findChildren<TableGridView *>();
    ASSERT_EQ(grids.size(), 1);
    EXPECT_GT(grids[0]->height(), m_scroll.viewport()->height());
}

TEST_F(LongPreviewTest, ScrollingShowsTheBlocksThereAtOnce)
{
    // Each way the user scrolls shows the right blocks before anything else runs.
    QTest::keyClick(&m_scroll, Qt::Key_PageDown);
    expectCovered();
    bar()->setValue(bar()->maximum() / 2);
    expectCovered();
    const int middle = inSight().first().first;
    EXPECT_GT(middle, paragraphs / 4);
    EXPECT_LT(middle, 3 * paragraphs / 4);
    // The wheel, one notch up.
    QWheelEvent wheel(QPointF(100, 100), m_scroll.mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_scroll.viewport(), &wheel);
    expectCovered();
    settle();
    expectCovered();
}

TEST_F(LongPreviewTest, TheEndShowsTheLastBlockWhereItsHeightPutsIt)
{
    // As Ctrl+End or a drag of the bar to its end does, before the blocks there were measured.
    bar()->setValue(bar()->maximum());
    expectCovered();
    ASSERT_EQ(inSight().last().first, paragraphs - 1);
    PreviewText *last = textOf(paragraphs - 1);
    // The column ends with it, and the viewport with the page's margin below it.
    EXPECT_EQ(last->mapTo(m_view, QPoint()).y() + last->height(), m_view->height());
    EXPECT_EQ(bar()->value(), bar()->maximum());
    EXPECT_EQ(
        last->mapTo(m_scroll.viewport(), QPoint()).y() + last->height() + 40, m_scroll.viewport()->height());
    settle();
    EXPECT_EQ(inSight().last().first, paragraphs - 1);
    EXPECT_EQ(bar()->value(), bar()->maximum());
}

TEST_F(LongPreviewTest, HeightsCorrectedAboveKeepWhatIsShownInPlace)
{
    bar()->setValue(bar()->maximum() / 2);
    settle();
    // A page up: the block shown first moves down by the page, whatever the blocks measured
    // above it now turn out to take.
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        const std::pair<int, int> first = inSight().first();
        const int page = bar()->pageStep();
        bar()->setValue(bar()->value() - page);
        PreviewText *text = textOf(first.first);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->mapTo(m_scroll.viewport(), QPoint()).y(), first.second + page);
        expectCovered();
        settle();
        EXPECT_EQ(text->mapTo(m_scroll.viewport(), QPoint()).y(), first.second + page);
    }
}

TEST_F(MarkdownViewTest, ATextShownAgainIsAsTallAsOneMadeForIt)
{
    // One text shows texts in other faces in turn, many more than a document keeps before it is
    // cleared; each time it is as tall, and reads, as a text made for it.
    const Theme theme = Theme::standard();
    const QFont body = DesignFont::body(15);
    const QFont heading = DesignFont::body(22, QFont::DemiBold);
    StyledRun code;
    code.text = u"긴 코드 줄"_s;
    code.code = true;
    StyledRun strong;
    strong.text = u"굵게 "_s;
    strong.strong = true;
    StyledRun link;
    link.text = u"링크"_s;
    link.link = u"https://example.com"_s;
    StyledRun plain;
    plain.text = u"아주 긴 문장이 여러 줄로 접혀서 보이도록 충분히 길게 이어지는 본문입니다."_s;
    const StyledText shown[] = {{code}, {}, {strong, link}, {plain}};
    PreviewText reused(shown[0], heading, theme.text, 6, theme, u"monospace"_s);
    for (int round = 0; round < 40; ++round) {
        const StyledText &text = shown[round % std::size(shown)];
        const QFont &font = round % 3 == 0 ? heading : body;
        SCOPED_TRACE(round);
        reused.setText(text, font, theme.text, 6, theme, u"monospace"_s);
        const PreviewText fresh(text, font, theme.text, 6, theme, u"monospace"_s);
        EXPECT_EQ(reused.plainText(), fresh.plainText());
        for (const int width : {120, 400})
            EXPECT_EQ(reused.heightForWidth(width), fresh.heightForWidth(width)) << width;
    }
}

// A nested checklist item moves in as a nested bullet does, a step for each level.
TEST_F(MarkdownViewTest, NestedChecklistItemsAreIndentedAsBulletsAre)
{
    show(u"- [ ] 바깥 할 일\n  - [ ] 안쪽 할 일\n    - [x] 더 안쪽 할 일\n- 바깥 점\n  - 안쪽 점"_s);
    const auto left = [this](const QString &text) {
        QWidget *shown = textShowing(text);
        return shown ? shown->mapTo(m_view, QPoint(0, 0)).x() : -1;
    };
    const int step = left(u"안쪽 점"_s) - left(u"바깥 점"_s);
    EXPECT_GT(step, 0);
    EXPECT_EQ(left(u"안쪽 할 일"_s) - left(u"바깥 할 일"_s), step);
    EXPECT_EQ(left(u"더 안쪽 할 일"_s) - left(u"안쪽 할 일"_s), step);
    // The boxes move with their texts.
    const QList<MonoCheckbox *> shownBoxes = boxes();
    ASSERT_EQ(shownBoxes.size(), 3);
    EXPECT_EQ(shownBoxes[1]->mapTo(m_view, QPoint(0, 0)).x() - shownBoxes[0]->mapTo(m_view, QPoint(0, 0)).x(),
        step);
}

TEST_F(MarkdownViewTest, AStaleBoxTicksNothing)
{
    show(u"- [ ] 우유\n- [ ] 빵"_s);
    QSignalSpy saves(m_view, &MarkdownView::saveRequested);
    // The editor put a line above before the preview was drawn again.
    m_note->setContent(u"- [ ] 달걀\n- [ ] 우유\n- [ ] 빵"_s);
    const QDateTime stamped = m_note->updatedAt();
    boxes()[0]->click();
    EXPECT_EQ(m_note->content(), u"- [ ] 달걀\n- [ ] 우유\n- [ ] 빵"_s);
    EXPECT_EQ(m_note->updatedAt(), stamped);
    EXPECT_EQ(saves.size(), 0);
    settle(); // and the preview now shows the note as it is
    EXPECT_EQ(boxes().size(), 3);
}

TEST_F(MarkdownViewTest, ATaskItemShowsAndTogglesItsTask)
{
    TaskItem task(u"주담대 심사"_s, {}, TaskPriority::none, false, m_clock.now());
    task.setStatus(TaskStatus::done, m_clock.now());
    TaskItem open(u"등록 확인"_s, {}, TaskPriority::none, false, m_clock.now());
    m_view->setTasks({&task, &open});
    show(u"- [ ] [[주담대 심사]]\n- [x] [[등록 확인]]\n- [x] [[없는 할 일]]"_s);
    const QList<PreviewBlocks::Block> blocks = m_view->blocks();
    EXPECT_TRUE(m_view->isShownDone(blocks[0]));
    EXPECT_FALSE(m_view->isShownDone(blocks[1]));
    EXPECT_TRUE(m_view->isShownDone(blocks[2]));
    EXPECT_NE(textShowing(u"[[주담대 심사]] ↗"_s), nullptr);

    QSignalSpy toggles(m_view, &MarkdownView::taskToggleRequested);
    boxes()[0]->click(); // shown done by its task: reopens it
    ASSERT_EQ(toggles.size(), 1);
    EXPECT_EQ(toggles[0][0].value<TaskItem *>(), &task);
    EXPECT_EQ(m_note->content(), u"- [ ] [[주담대 심사]]\n- [x] [[등록 확인]]\n- [x] [[없는 할 일]]"_s);
    settle();
    boxes()[1]->click(); // its line says done, its task is open: done, and the task completes
    EXPECT_EQ(toggles.size(), 2);
    EXPECT_EQ(toggles[1][0].value<TaskItem *>(), &open);
}

// Typing in a table's row, and a row put in, reach the table where it stands: the same grid in
// the same place shows the new rows, and measures only the row that changed.
TEST_F(MarkdownViewTest, AnEditedTableChangesWhereItStands)
{
    const QString head = u"# 표\n앞 글\n\n"_s;
    const QString tail = u"\n\n뒤 글"_s;
    show(head + u"| 이름 | 값 |\n| --- | --- |\n| 커피 | 4500 |\n| 차 | 3000 |"_s + tail);
    TableGridView *shown = grid();
    ASSERT_NE(shown, nullptr);
    QWidget *frame = shown->parentWidget();
    const qsizetype made = m_view->blocksMade();
    for (const QString &table : {u"| 이름 | 값 |\n| --- | --- |\n| 커피 | 4500원 |\n| 차 | 3000 |"_s,
             u"| 이름 | 값 |\n| --- | --- |\n| 커피 | 4500원 |\n|   |   |\n| 차 | 3000 |"_s}) {
        const qsizetype measured = shown->rowsMeasured();
        m_note->setContent(head + table + tail);
        m_view->refresh();
        settle();
        EXPECT_EQ(grid(), shown);
        EXPECT_EQ(shown->parentWidget(), frame);
        EXPECT_EQ(shown->rows(), TableFormat::blocks(table).first().rows);
        EXPECT_EQ(shown->rowsMeasured() - measured, 1);
        EXPECT_EQ(shown->shownText({int(shown->rows().size()) - 1, 0}), u"차"_s);
    }
    EXPECT_EQ(m_view->blocksMade() - made, 2);
}

TEST_F(MarkdownViewTest, AnEditedCellIsWrittenBack)
{
    show(u"위\n|a|b|\n|-|-|\n|1|2|\n아래"_s);
    const QDateTime stamped = m_note->updatedAt();
    QSignalSpy saves(m_view, &MarkdownView::saveRequested);
    TableGridView *table = grid();
    ASSERT_NE(table, nullptr);
    table->startEditing({1, 1});
    table->editor()->setPlainText(u"둘"_s);
    table->commit({1, 1});
    const TableFormat::Rows rows{{u"a"_s, u"b"_s}, {u"1"_s, u"둘"_s}};
    EXPECT_EQ(m_note->content(), u"위\n"_s + TableFormat::render(rows) + u"\n아래"_s);
    EXPECT_EQ(m_note->updatedAt(), m_clock.now());
    EXPECT_EQ(saves.size(), 1);
    settle();
    EXPECT_EQ(grid(), table); // the same grid shows the table as written
    EXPECT_EQ(table->rows(), rows);
}

// Text typed into a cell outlives a change of the note made elsewhere (a sync, the table sheet):
// its field stays over its cell, or what was typed is written into the note.
TEST_F(MarkdownViewTest, ACellTypedInOutlivesAChangeFromElsewhere)
{
    const QString table = u"|a|b|\n|-|-|\n|1|2|\n|3|4|"_s;
    const QString before = u"위\n"_s + table + u"\n아래"_s;
    const TableFormat::Rows typed{{u"a"_s, u"b"_s}, {u"1"_s, u"둘"_s}, {u"3"_s, u"4"_s}};
    const QString typedTable = TableFormat::render(typed);
    const struct
    {
        const char *name;
        QString after;
        std::optional<TableGridView::Cell> open; // where the field stands after the change
        QString written; // the note once the draft is in
    } cases[] = {
        {"a row put in above", u"위\n|a|b|\n|-|-|\n|0|0|\n|1|2|\n|3|4|\n아래"_s, TableGridView::Cell{2, 1},
            u"위\n"_s
                + TableFormat::render(
                    {{u"a"_s, u"b"_s}, {u"0"_s, u"0"_s}, {u"1"_s, u"둘"_s}, {u"3"_s, u"4"_s}})
                + u"\n아래"_s},
        {"a row put in, the line above rewritten", u"윗줄\n|a|b|\n|-|-|\n|1|2|\n|3|4|\n|5|6|\n아래"_s,
            TableGridView::Cell{1, 1},
            u"윗줄\n"_s
                + TableFormat::render(
                    {{u"a"_s, u"b"_s}, {u"1"_s, u"둘"_s}, {u"3"_s, u"4"_s}, {u"5"_s, u"6"_s}})
                + u"\n아래"_s},
        {"a table put in before", u"위\n|x|\n|-|\n\n"_s + table + u"\n아래"_s, TableGridView::Cell{1, 1},
            u"위\n|x|\n|-|\n\n"_s + typedTable + u"\n아래"_s},
        {"its row taken out", u"위\n|a|b|\n|-|-|\n|3|4|\n아래"_s, std::nullopt,
            u"위\n"_s + typedTable + u"\n아래"_s},
        {"the table taken out", u"위\n아래"_s, std::nullopt, u"위\n아래\n\n"_s + typedTable},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        show(before);
        ASSERT_NE(grid(), nullptr);
        // Typed as the user types: the field has the focus, which a change must not take away.
        m_page.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_page));
        grid()->startEditing({1, 1});
        settle();
        ASSERT_TRUE(grid()->editor()->hasFocus());
        grid()->editor()->setPlainText(u"둘"_s);
        QSignalSpy saves(m_view, &MarkdownView::saveRequested);
        m_note->setContent(c.after);
        m_view->refresh();
        settle();
        TableGridView *editing = nullptr;
        for (TableGridView *shown : m_view->findChildren<TableGridView *>()) {
            if (shown->isVisible() && shown->editingCell())
                editing = shown;
        }
        if (c.open) {
            EXPECT_NE(editing, nullptr);
            if (!editing)
                continue;
            EXPECT_EQ(editing->editingCell(), c.open);
            EXPECT_EQ(editing->editor()->text(), u"둘"_s);
            EXPECT_TRUE(editing->editor()->hasFocus());
            EXPECT_EQ(m_note->content(), c.after);
            editing->commitDraft();
        } else {
            EXPECT_EQ(editing, nullptr);
        }
        EXPECT_EQ(m_note->content(), c.written);
        EXPECT_EQ(saves.size(), 1);
        settle();
    }
}

// A draft goes into the note it was typed in, never into the one shown next.
TEST_F(MarkdownViewTest, ACellTypedInIsSavedIntoItsOwnNote)
{
    show(u"|a|b|\n|-|-|\n|1|2|"_s);
    m_page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_page));
    grid()->startEditing({1, 0});
    settle();
    grid()->editor()->setPlainText(u"하나"_s);
    Note other(u"다른 노트"_s, u"|c|d|\n|-|-|\n|3|4|"_s, m_clock.now(), m_clock.now());
    m_view->setNote(&other);
    settle();
    EXPECT_EQ(m_note->content(), TableFormat::render({{u"a"_s, u"b"_s}, {u"하나"_s, u"2"_s}}));
    EXPECT_EQ(other.content(), u"|c|d|\n|-|-|\n|3|4|"_s);
    m_view->setNote(nullptr);
}

TEST_F(MarkdownViewTest, ShowsThePagesHintOrTheDrawing)
{
    int made = 0;
    m_view->setDrawingThumbnail([&made](const QByteArray &drawing) {
        ++made;
        auto *thumbnail = new QLabel(QString::fromUtf8(drawing));
        thumbnail->setObjectName(u"thumbnail"_s);
        return thumbnail;
    });
    show(u""_s);
    EXPECT_EQ(m_view->blocks().size(), 1); // one blank
    m_note->setDrawingData(QByteArray("ink"));
    m_view->refresh();
    settle();
    EXPECT_EQ(made, 1);
    EXPECT_NE(m_view->findChild<QLabel *>(u"thumbnail"_s), nullptr);

    // Pages win over the drawing; unreadable pages data still shows the hint, with 0 pages.
    m_note->setPagesData(QByteArray("[{\"bad\":1}]"));
    m_view->refresh();
    settle();
    EXPECT_EQ(made, 1);
    EXPECT_NE(textShowing(MarkdownView::pagesHintPrefix + u"0"_s + MarkdownView::pagesHintSuffix), nullptr);

    m_note->setPagesData(std::nullopt);
    m_note->setDrawingData(QByteArray());
    m_view->refresh();
    settle();
    EXPECT_EQ(made, 1);
}

// The handwriting takes its own room below the text: made while the view was hidden (in the drawing
// mode), it shows only where the column places it, never over the note's first lines.
TEST_F(MarkdownViewTest, TheDrawingTakesItsOwnRoomBelowTheText)
{
    m_view->setDrawingThumbnail([](const QByteArray &drawing) {
        auto *thumbnail = new QLabel(QString::fromUtf8(drawing));
        thumbnail->setObjectName(u"thumbnail"_s);
        thumbnail->setMinimumSize(180, 26);
        return thumbnail;
    });
    for (const int lines : {3, 200}) {
        SCOPED_TRACE(lines);
        QString content = u"# 제목\n"_s;
        for (int i = 1; i < lines; ++i)
            content += u"줄 %1\n"_s.arg(i);
        show(content);
        m_page.hide();
        m_note->setDrawingData(QByteArray("ink"));
        m_view->refresh();
        settle();
        m_page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_page));
        settle();
        auto *thumbnail = m_view->findChild<QLabel *>(u"thumbnail"_s);
        ASSERT_NE(thumbnail, nullptr);
        if (!thumbnail->isVisible())
            continue;
        const QRect drawn(thumbnail->mapTo(m_view, QPoint()), thumbnail->size());
        for (PreviewText *text : texts()) {
            if (text->isVisible()) {
                EXPECT_FALSE(drawn.intersects(QRect(text->mapTo(m_view, QPoint()), text->size())))
                    << text->plainText().toStdString();
            }
        }
    }
}

#include "markdown_view_test.moc"
