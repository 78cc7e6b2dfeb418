/*
 * Runs table conversion and Markdown editing on fixed texts and hands each comparison with the
 * expected result to the run, under a label that often carries the actual output. The steps in the
 * first group build on one another: the table made from tab-separated text is parsed back, then
 * set into a longer text for finding, replacing and cursor lookup, so one early mismatch can fail
 * several later checks. The second group feeds some results back in to prove that a toggle undoes
 * itself. Offsets count UTF-16 units, so a Hangul syllable is one unit in a selection although it
 * is two columns wide in a table.
 */
#include "app/selftest/logic_checks.h"
#include "core/notes/markdown_edit.h"
#include "core/notes/table_format.h"

using namespace Qt::StringLiterals;

namespace {

QString lines(const QStringList &list)
{
    return list.join(u'\n');
}

// "Result(text: "…", selection: (3, 2))"; nil when there is none.
QString printed(const std::optional<MarkdownEdit::Result> &result)
{
    if (!result)
        return u"nil"_s;
    return u"Result(text: \""_s + result->text + u"\", selection: ("_s
        + QString::number(result->selection.location) + u", "_s + QString::number(result->selection.length)
        + u"))"_s;
}

// A text as a quoted literal with its line feeds written "\n".
QString quotedLiteral(const QString &text)
{
    QString escaped = text;
    // Backslashes go first; done later, the ones added for quotes and line feeds would be doubled
    // as well.
    escaped.replace(u'\\', u"\\\\"_s).replace(u'"', u"\\\""_s).replace(u'\n', u"\\n"_s);
    return u'"' + escaped + u'"';
}

} // namespace

namespace LogicChecks {

void tables(LogicSelfTest::Run &run)
{
    // The second row has no third cell and the last one holds a pipe: the table must pad the one
    // and escape the other, and the closing line feed must not add a row.
    const QString tsv = u"이름\t금액\t메모\n커피\t4500\n점심 식사\t12000\t회사 앞|식당\n"_s;
    const QString expectedTable = lines({
        u"| 이름      | 금액  | 메모          |"_s,
        u"| --------- | ----- | ------------- |"_s,
        u"| 커피      | 4500  |               |"_s,
        u"| 점심 식사 | 12000 | 회사 앞\\|식당 |"_s,
    });
    // A missing table becomes an empty string, so the check fails instead of reading an empty
    // optional.
    const QString table = TableFormat::fromTSV(tsv).value_or(QString());
    run.check(table == expectedTable, u"TSV → 표\n"_s + table);

    run.check(!TableFormat::fromTSV(u"그냥 글\n두 줄"_s) && !TableFormat::fromTSV(u"a,b\nc,d"_s),
        u"탭 없으면 표 아님"_s);

    const QStringList tableLines = table.split(u'\n');
    // The views own no text, so tableLines has to outlive them.
    QList<QStringView> views;
    for (const QString &line : tableLines)
        views << QStringView(line);
    // The header counts as the first row and the dashed line as none; the padded cell comes back
    // empty.
    const TableFormat::Rows expectedRows = {{u"이름"_s, u"금액"_s, u"메모"_s},
        {u"커피"_s, u"4500"_s, QString()}, {u"점심 식사"_s, u"12000"_s, u"회사 앞|식당"_s}};
    run.check(TableFormat::parse(views) == expectedRows, u"표 → 칸 (\\| 복원)"_s);

    const QString fence = u"```"_s;
    const QString mixed = u"앞 글\n\n"_s + table
        + lines({QString(), QString(), fence, u"| 코드 | 안 |"_s, u"| -- | -- |"_s, fence, u"| a | b |"_s,
            u"| - | - |"_s});
    const QList<TableFormat::Block> blocks = TableFormat::blocks(mixed);
    QStringList ranges;
    for (const TableFormat::Block &b : blocks)
        ranges << QString::number(b.firstLine) + u"..."_s + QString::number(b.lastLine);
    // The size is tested first, so that at(1) is not reached with fewer than two blocks.
    run.check(blocks.size() == 2 && blocks.at(0).firstLine == 2 && blocks.at(0).lastLine == 5
            && blocks.at(1).rows == TableFormat::Rows{{u"a"_s, u"b"_s}},
        u"글 속 표 찾기(코드 블록 제외) ["_s + ranges.join(u", "_s) + u']');

    // Index 1 is the table after the fence, as fenced ones are not counted. One-letter columns are
    // still padded to three, the width of "---".
    const QString replaced = TableFormat::replacing(1, {{u"x"_s, u"y"_s}, {u"1"_s, u"2"_s}}, mixed);
    run.check(replaced.endsWith(lines({u"| x   | y   |"_s, u"| --- | --- |"_s, u"| 1   | 2   |"_s}))
            && replaced.startsWith(u"앞 글\n\n| 이름"_s),
        u"표 하나만 바꾸기"_s);

    // No rows means removal, and the table's own line break goes too, leaving no blank line
    // between "a" and "b".
    run.check(
        TableFormat::replacing(0, {}, lines({u"a"_s, u"| x | y |"_s, u"| - | - |"_s, u"b"_s})) == u"a\nb",
        u"표 지우기"_s);

    // The first table starts at offset 5, after three characters and two line feeds, so 8 falls in
    // its header while 0 is in the prose.
    run.check(
        TableFormat::tableIndex(8, mixed) == 0 && !TableFormat::tableIndex(0, mixed), u"커서 위치의 표"_s);
}

void markdownEditing(LogicSelfTest::Run &run)
{
    using MarkdownEdit::Range;
    using MarkdownEdit::Result;

    const Result bold = MarkdownEdit::wrap(u"오늘 회의"_s, {3, 2}, u"**"_s);
    run.check(bold == Result{u"오늘 **회의**"_s, {5, 2}}, u"굵게 감싸기 "_s + printed(bold));
    // The selection covers only the word, so the markers to strip lie just outside it.
    const Result unbold = MarkdownEdit::wrap(bold.text, bold.selection, u"**"_s);
    run.check(unbold == Result{u"오늘 회의"_s, {3, 2}}, u"굵게 다시 누르면 벗기기 "_s + printed(unbold));
    // The caret moves from 1 to 3, between the two pairs, ready for typing.
    run.check(MarkdownEdit::wrap(u"ab"_s, {1, 0}, u"~~"_s) == Result{u"a~~~~b"_s, {3, 0}},
        u"선택 없으면 기호 쌍"_s);

    const Result checklist
        = MarkdownEdit::toggleLine(u"사과\n배"_s, {0, 4}, MarkdownEdit::LineKind::Checklist);
    run.check(checklist.text == u"- [ ] 사과\n- [ ] 배", u"체크리스트 여러 줄 "_s + checklist.text);
    run.check(MarkdownEdit::toggleLine(
                  checklist.text, {0, checklist.text.size()}, MarkdownEdit::LineKind::Checklist)
                  .text
            == u"사과\n배",
        u"체크리스트 끄기"_s);
    // The range stops one character short of the end, yet the last line is converted whole.
    const Result numbered
        = MarkdownEdit::toggleLine(u"- 사과\n  - 배"_s, {0, 9}, MarkdownEdit::LineKind::Numbered);
    run.check(numbered.text == u"1. 사과\n  2. 배", u"글머리표 → 번호(들여쓰기 유지) "_s + numbered.text);

    const Result heading = MarkdownEdit::cycleHeading(u"제목"_s, {1, 0});
    run.check(heading.text == u"# 제목" && heading.selection.location == 3, u"제목 #"_s);
    // Four characters, "### ", vanish before the caret, which therefore goes from 5 to 1.
    const Result noHeading = MarkdownEdit::cycleHeading(u"### 제목"_s, {5, 0});
    run.check(noHeading.text == u"제목" && noHeading.selection.location == 1, u"### → 제목 없음"_s);

    const auto item = MarkdownEdit::newline(u"- [x] 우유"_s, {8, 0});
    // The old line has 8 characters, the line feed one and the new marker 6, which puts the caret
    // at 15.
    run.check(item && *item == Result{u"- [x] 우유\n- [ ] "_s, {15, 0}},
        u"체크 이어 쓰기(빈 체크로) "_s + printed(item));
    const auto number = MarkdownEdit::newline(u"1. 첫째"_s, {5, 0});
    run.check(number && number->text == u"1. 첫째\n2. ", u"번호 다음 번호"_s);
    const auto ended = MarkdownEdit::newline(u"앞\n- "_s, {4, 0});
    run.check(ended && *ended == Result{u"앞\n"_s, {2, 0}}, u"빈 목록 줄에서 Enter → 목록 끝"_s);
    run.check(!MarkdownEdit::newline(u"그냥 글"_s, {4, 0}), u"일반 줄은 그대로"_s);
    const QString grid = lines({u"| a | b |"_s, u"| - | - |"_s, u"| 1 | 2 |"_s});
    // Offset 25 is inside the last row, which must stay unsplit. The new row starts at 30, and 32
    // is inside its first cell.
    const auto row = MarkdownEdit::newline(grid, {25, 0});
    run.check(row && row->text == grid + u"\n|   |   |"_s && row->selection.location == 32,
        u"표에서 Enter → 빈 행 "_s + printed(row));

    const Result block = MarkdownEdit::insertBlock(u"앞 글"_s, {4, 0}, u"| a |\n| - |"_s);
    run.check(
        block.text == u"앞 글\n\n| a |\n| - |\n", u"표 넣을 때 앞뒤 빈 줄 "_s + quotedLiteral(block.text));
    // Two syllables of two columns plus two letters of one; the padding expected in the tables
    // above rests on this measure.
    run.check(TableFormat::displayWidth(u"한글ab"_s) == 6, u"한글은 2칸 폭"_s);
}

} // namespace LogicChecks
