#pragma once

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QWidget>
#include <chrono>
#include <utility>

// What the benchmarks that open a long note share: the note, the plain text edit's highlighter
// that the editor is measured against, and the wait for a view's first paint.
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

// Whether `widget` has painted since the watch was made.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
    }
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        painted = painted || event->type() == QEvent::Paint;
        return false;
    }
};

// Runs the event loop until `watch` saw its widget paint: the text is on the screen.
inline void untilPainted(const PaintWatch &watch)
{
    while (!watch.painted)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Opening `text` in a plain text edit of 800x600 with the baseline highlighter, from nothing to
// its first paint.
struct PlainOpen
{
    std::chrono::steady_clock::duration time{};
    qsizetype lines = 0;
    bool styled = false; // every line went through the highlighter
    bool same = false; // the edit holds `text`
};

inline PlainOpen openInPlainEdit(const QString &text)
{
    QPlainTextEdit bare;
    auto *highlighter = new PlainMarkdownHighlighter(bare.document());
    bare.resize(800, 600);
    PaintWatch watch(bare.viewport());
    const auto t0 = std::chrono::steady_clock::now();
    bare.setPlainText(text);
    bare.show();
    untilPainted(watch);
    PlainOpen open;
    open.time = std::chrono::steady_clock::now() - t0;
    open.lines = bare.document()->blockCount();
    open.styled = highlighter->calls >= open.lines;
    open.same = bare.toPlainText() == text;
    return open;
}

} // namespace NoteOpenPeer
