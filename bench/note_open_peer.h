#pragma once

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <utility>

// What the benchmarks that open a long note share: the note, the plain text edit's highlighter
// that the editor is measured against, and the wait until the program is idle.
namespace NoteOpenPeer {

using namespace Qt::StringLiterals;

// A long working note: headings, checklists with links and tags, emphasis, tables and code.
inline QString longNote(qsizetype utf8Bytes)
{
    static const QStringList lines = {
        u"## 주간 회의 정리"_s,
        u"- [ ] [[예산 검토]] 자료 준비 #업무"_s,
        u"- [x] ~~보고서~~ 초안 **마감** 확인"_s,
        u"오늘은 *중요한* 일정이 ==세 개== 있고 `deploy` 명령을 다시 확인해야 한다."_s,
        u"> 회의록은 금요일까지 공유"_s,
        u"1. 첫째 항목과 #개인 메모"_s,
        u"| 이름 | 금액 | 메모 |"_s,
        u"| --- | --- | --- |"_s,
        u"| 커피 | 4500 | 회사 앞 |"_s,
        u"```"_s,
        u"let total = items.reduce(0, +)"_s,
        u"```"_s,
        u""_s,
        u"그냥 긴 문장으로 이루어진 본문 줄이 여기에 이어진다. 별다른 표시는 없다."_s,
    };
    QRandomGenerator random(7);
    QStringList note;
    qsizetype bytes = 0;
    while (bytes < utf8Bytes) {
        // Fences come in pairs so that the note does not end inside code.
        const qsizetype i = random.bounded(lines.size());
        const QStringList block
            = lines[i] == u"```"_s ? QStringList{lines[9], lines[10], lines[11]} : QStringList{lines[i]};
        for (const QString &line : block) {
            note << line;
            bytes += line.toUtf8().size() + 1;
        }
    }
    return note.join(u'\n');
}

// The baseline of opening a note: a block highlighter of the simplest kind, rules of regular
// expressions over each line alone, that styles headings, list items and emphasis.
class PlainMarkdownHighlighter : public QSyntaxHighlighter
{
public:
    explicit PlainMarkdownHighlighter(QTextDocument *document)
        : QSyntaxHighlighter(document)
    {
        QTextCharFormat heading;
        heading.setFontWeight(QFont::Bold);
        heading.setFontPointSize(20);
        QTextCharFormat list;
        list.setForeground(Qt::darkBlue);
        QTextCharFormat strong;
        strong.setFontWeight(QFont::Bold);
        QTextCharFormat emphasis;
        emphasis.setFontItalic(true);
        m_rules = {{QRegularExpression(u"^#{1,6} .*"_s), heading},
            {QRegularExpression(u"^\\s*([-*+]|\\d+\\.) "_s), list},
            {QRegularExpression(u"\\*\\*[^*]+\\*\\*"_s), strong},
            {QRegularExpression(u"(?<!\\*)\\*[^*]+\\*(?!\\*)"_s), emphasis}};
    }
    qint64 calls = 0;

protected:
    void highlightBlock(const QString &text) override
    {
        ++calls;
        for (const auto &[pattern, format] : m_rules) {
            for (QRegularExpressionMatchIterator it = pattern.globalMatch(text); it.hasNext();) {
                const QRegularExpressionMatch match = it.next();
                setFormat(int(match.capturedStart()), int(match.capturedLength()), format);
            }
        }
    }

private:
    QList<std::pair<QRegularExpression, QTextCharFormat>> m_rules;
};

// While it lives, the caret does not blink: a blink is a timer that never ends, which the wait for
// an idle event loop would take for work. Made once for a benchmark, before its editors.
class StillCaret
{
public:
    StillCaret()
        : m_flashTime(QApplication::cursorFlashTime())
    {
        QApplication::setCursorFlashTime(0);
    }
    ~StillCaret() { QApplication::setCursorFlashTime(m_flashTime); }
    StillCaret(const StillCaret &) = delete;
    StillCaret &operator=(const StillCaret &) = delete;

private:
    const int m_flashTime;
};

// The program's work from now until its event loop has nothing left to do: no event posted, no
// timer firing (a text view lays a long text out in steps 10 ms apart, and paints once it is done).
// A caret that blinks keeps it from ever being idle: see StillCaret.
class IdleWatch : public QObject
{
public:
    // The event loop counts as idle once nothing happened for this long: several steps of a text
    // view's background layout, so that a step the busy machine delays is still waited for.
    static constexpr std::chrono::milliseconds quiet{100};
    // Long enough for what a scroll or an edit leaves to do later: the editor writes where it
    // stands 0.4 s after scrolling stops.
    static constexpr std::chrono::milliseconds settled{600};

    explicit IdleWatch(std::chrono::milliseconds quietFor = quiet)
        : m_quiet(quietFor)
    {
        qApp->installEventFilter(this);
        m_wake.setSingleShot(true);
    }

    // Runs the event loop until it stays idle; gives the time from `start` to the end of the last
    // event it handled.
    std::chrono::steady_clock::duration until(std::chrono::steady_clock::time_point start)
    {
        auto last = std::chrono::steady_clock::now();
        for (;;) {
            // Deferred deletions wait for a loop level that processEvents() alone never leaves.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const qint64 seen = m_events;
            m_wake.start(m_quiet);
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (m_events != seen)
                last = std::chrono::steady_clock::now();
            else if (!m_wake.isActive())
                return last - start;
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *) override
    {
        if (watched != &m_wake)
            ++m_events;
        return false;
    }

private:
    const std::chrono::milliseconds m_quiet;
    QTimer m_wake;
    qint64 m_events = 0;
};

// The time `action` and all it leaves to do take, until the event loop is idle for `quiet`.
template <class Action>
std::chrono::steady_clock::duration untilIdle(
    Action action, std::chrono::milliseconds quiet = IdleWatch::quiet)
{
    IdleWatch watch(quiet);
    const auto t0 = std::chrono::steady_clock::now();
    action();
    return watch.until(t0);
}

// Opening `text` in a plain text edit with the baseline highlighter, from nothing until the event
// loop is idle: a child of `window` over `place` (in the window's coordinates) when one is given,
// as a view inside the program's window, or else a window of its own of 800x600.
struct PlainOpen
{
    std::chrono::steady_clock::duration time{};
    qsizetype lines = 0;
    bool styled = false; // every line went through the highlighter
    bool same = false; // the edit holds `text`
};

inline PlainOpen openInPlainEdit(const QString &text, QWidget *window = nullptr, const QRect &place = {})
{
    QPlainTextEdit bare(window);
    auto *highlighter = new PlainMarkdownHighlighter(bare.document());
    if (window)
        bare.setGeometry(place);
    else
        bare.resize(800, 600);
    PlainOpen open;
    open.time = untilIdle([&] {
        bare.setPlainText(text);
        bare.show();
        bare.raise();
    });
    open.lines = bare.document()->blockCount();
    open.styled = highlighter->calls >= open.lines;
    open.same = bare.toPlainText() == text;
    return open;
}

} // namespace NoteOpenPeer
