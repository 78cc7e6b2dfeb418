#include "core/transfer/notion_import_text.h"

#include "core/notes/in_app_link.h"
#include "core/store/dates.h"
#include "core/store/line_ends.h"
#include "core/text/plain_text.h"
#include "core/text/text_pattern.h"

#include <QStringDecoder>
#include <array>

using namespace Qt::StringLiterals;

namespace NotionImport {

namespace {

const TextPattern &imageLink()
{
    static const TextPattern pattern(uR"(!\[([^\]]*)\]\(([^)]+)\))");
    return pattern;
}

const TextPattern &pageLink()
{
    // Only where no "!" leads the "[" (an image): pageBody checks that, as it tries the pattern
    // where each "[" stands. A target that starts with a scheme ("https:", "obsidian:") is an
    // address, whatever it ends in.
    static const TextPattern pattern(uR"(\[([^\]]+)\]\((?![A-Za-z][A-Za-z0-9+.\-]*:)([^)]+?\.(md|csv))\))");
    return pattern;
}

const TextPattern &htmlTag()
{
    static const TextPattern pattern(
        uR"((?i)</?(aside|details|summary|span|div|br|figure|figcaption)[^>]*>)");
    return pattern;
}

const TextPattern &propertyLine()
{
    static const TextPattern pattern(uR"(^[^:#>\-*|`\[]{1,40}:\s.*$)");
    return pattern;
}

const TextPattern &idSuffix()
{
    static const TextPattern pattern(uR"(\s+[0-9a-fA-F]{32}$)");
    return pattern;
}

// The percent escapes decoded, or the text as it is when they are not valid.
QString percentDecoded(QStringView text)
{
    const QString decoded = InAppLink::decodeName(text);
    return decoded.isEmpty() ? text.toString() : decoded;
}

// "file.ext" without ".ext"; a name whose only dot leads it keeps it.
QStringView withoutExtension(QStringView name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.first(dot) : name;
}

// Every match replaced by what `replacement` makes of it. Each of the patterns matches only
// where `lead` stands, so it is tried only there (and only where `tries` accepts that offset; it
// is asked of increasing ones): the same matches as searching the whole text, without running the
// engine over the text between them.
template <class Replace, class Tries = bool (*)(qsizetype)>
QString replacingAll(
    const TextPattern &pattern, QStringView lead, QStringView text, Replace replacement,
    Tries tries = [](qsizetype) { return true; })
{
    QString result;
    qsizetype from = 0; // what comes before is in `result`
    qsizetype at = text.indexOf(lead);
    while (at >= 0) {
        std::optional<TextPattern::Match> m;
        if (tries(at))
            m = pattern.matchStart(text.sliced(at));
        if (!m) {
            at = text.indexOf(lead, at + 1);
            continue;
        }
        for (qsizetype g = 0; g < m->starts.size(); ++g) {
            if (m->starts[g] >= 0) {
                m->starts[g] += at;
                m->ends[g] += at;
            }
        }
        if (result.isEmpty())
            result.reserve(text.size());
        result += text.sliced(from, at - from);
        result += replacement(*m);
        from = m->end();
        at = text.indexOf(lead, from);
    }
    if (from == 0)
        return text.toString();
    result += text.sliced(from);
    return result;
}

// The length of the run of `mark` that starts at `at`.
qsizetype runLength(QStringView text, qsizetype at, QChar mark)
{
    qsizetype end = at;
    while (end < text.size() && text[end] == mark)
        ++end;
    return end - at;
}

using Ranges = QList<std::pair<qsizetype, qsizetype>>;

// The code spans of one line, appended to `ranges` as [start, end) offsets from `offset`, backtick
// runs included: a run of backticks up to the next run of exactly as many on the line, as the
// preview reads them. A backtick behind an odd number of backslashes is written out.
void addCodeSpans(QStringView line, qsizetype offset, Ranges &ranges)
{
    QList<qsizetype> unclosed; // run lengths that no later run on the line closes
    for (qsizetype i = line.indexOf(u'`'); i >= 0;) {
        qsizetype slashes = 0;
        while (i > slashes && line[i - slashes - 1] == u'\\')
            ++slashes;
        const qsizetype open = i + slashes % 2;
        const qsizetype ticks = runLength(line, open, u'`');
        if (ticks == 0 || unclosed.contains(ticks)) {
            i = line.indexOf(u'`', open + std::max<qsizetype>(ticks, 1));
            continue;
        }
        qsizetype close = line.indexOf(u'`', open + ticks);
        while (close >= 0 && runLength(line, close, u'`') != ticks)
            close = line.indexOf(u'`', close + runLength(line, close, u'`'));
        if (close < 0) {
            unclosed.append(ticks);
            i = line.indexOf(u'`', open + ticks);
            continue;
        }
        ranges.append({offset + open, offset + close + ticks});
        i = line.indexOf(u'`', close + ticks);
    }
}

// Where the text is code, as sorted [start, end) offsets: fenced blocks from their opening line to
// the end of their closing one (an unclosed fence runs to the end), and the code spans of the
// other lines. A fence is three or more backticks or tildes leading a line, indented or not, as
// lists nest them; it closes at a line of at least as many of the same mark alone.
Ranges codeRanges(QStringView text)
{
    Ranges ranges;
    struct Fence
    {
        QChar mark;
        qsizetype length = 0;
        qsizetype start = 0;
    };
    std::optional<Fence> fence;
    for (qsizetype line = 0; line < text.size();) {
        const qsizetype lineEnd = text.indexOf(u'\n', line);
        const qsizetype end = lineEnd < 0 ? text.size() : lineEnd;
        const QStringView content = PlainText::trimmed(text.sliced(line, end - line));
        const QChar mark = content.isEmpty() ? QChar() : content.front();
        const qsizetype marks = mark == u'`' || mark == u'~' ? runLength(content, 0, mark) : 0;
        if (fence) {
            if (mark == fence->mark && marks >= fence->length && marks == content.size()) {
                ranges.append({fence->start, end});
                fence.reset();
            }
        } else if (marks >= 3 && (mark == u'~' || !content.sliced(marks).contains(u'`'))) {
            fence = Fence{mark, marks, line};
        } else {
            addCodeSpans(text.sliced(line, end - line), line, ranges);
        }
        line = end + 1;
    }
    if (fence)
        ranges.append({fence->start, text.size()});
    return ranges;
}

int integer(const QString &digits)
{
    bool ok = false;
    const int value = digits.toInt(&ok);
    return ok ? value : 0;
}

} // namespace

QString text(QByteArrayView data)
{
    // The decoder keeps the mark, so that exactly one is dropped here.
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString decoded = decoder.decode(data);
    if (decoded.startsWith(QChar(0xFEFF)))
        decoded.remove(0, 1);
    return LineEnds::normalized(decoded);
}

QList<QStringList> parseCSV(QStringView text)
{
    // Only ASCII characters steer the reader, so reading by UTF-16 unit is reading by code point.
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool inQuotes = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c != u'"') {
                field += c;
            } else if (i + 1 < n && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else {
                inQuotes = false;
            }
            continue;
        }
        switch (c.unicode()) {
        case u'"':
            inQuotes = true;
            break;
        case u',':
            row.append(std::exchange(field, QString()));
            break;
        case u'\n':
            row.append(std::exchange(field, QString()));
            rows.append(std::exchange(row, QStringList()));
            break;
        case u'\r':
            break;
        default:
            field += c;
        }
    }
    if (!field.isEmpty() || !row.isEmpty()) {
        row.append(field);
        rows.append(row);
    }
    return rows;
}

std::optional<Groups> groups(const TextPattern &pattern, QStringView text)
{
    const std::optional<TextPattern::Match> m = pattern.findFirst(text);
    if (!m)
        return std::nullopt;
    Groups found;
    for (int g = 0; g < m->starts.size(); ++g)
        found.texts.append(m->captured(text, g).toString());
    found.end = m->end();
    return found;
}

std::optional<ParsedDate> parseDate(QStringView cell)
{
    static const TextPattern numeric(uR"((\d{4})[-/.](\d{1,2})[-/.](\d{1,2}))");
    static const TextPattern korean(uR"((\d{4})년\s*(\d{1,2})월\s*(\d{1,2})일)");
    static const TextPattern english(uR"(([A-Za-z]{3,9})\.?\s+(\d{1,2}),\s*(\d{4}))");
    static const TextPattern clock(uR"((오전|오후)?\s*(\d{1,2}):(\d{2})\s*([AaPp][Mm])?)");
    static constexpr std::array months{
        u"jan", u"feb", u"mar", u"apr", u"may", u"jun", u"jul", u"aug", u"sep", u"oct", u"nov", u"dec"};

    // A range reads as its start.
    const qsizetype arrow = cell.indexOf(u'→');
    const QStringView start = PlainText::trimmed(arrow < 0 ? cell : cell.first(arrow));
    if (start.isEmpty())
        return std::nullopt;

    int year = 0, month = 0, day = 0;
    qsizetype end = 0;
    if (const std::optional<Groups> g = groups(numeric, start)) {
        year = integer(g->texts[1]), month = integer(g->texts[2]), day = integer(g->texts[3]);
        end = g->end;
    } else if (const std::optional<Groups> g = groups(korean, start)) {
        year = integer(g->texts[1]), month = integer(g->texts[2]), day = integer(g->texts[3]);
        end = g->end;
    } else if (const std::optional<Groups> g = groups(english, start)) {
        const QString name = g->texts[1].toLower().first(3);
        const auto found = std::find(months.begin(), months.end(), name);
        if (found == months.end())
            return std::nullopt;
        year = integer(g->texts[3]), month = int(found - months.begin()) + 1, day = integer(g->texts[2]);
        end = g->end;
    } else {
        return std::nullopt;
    }
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    const QDateTime date = Dates::make(year, month, day);
    // A day the month does not have (30 February) would carry into the next month.
    if (!date.isValid() || Dates::components(date).day != day)
        return std::nullopt;

    const std::optional<Groups> time = groups(clock, start.sliced(std::min(end, start.size())));
    if (!time)
        return ParsedDate{date, false};
    int hour = integer(time->texts[2]);
    const int minute = integer(time->texts[3]);
    const QString suffix = time->texts[4].toLower();
    const bool afternoon = time->texts[1] == u"오후" || suffix == u"pm";
    const bool morning = time->texts[1] == u"오전" || suffix == u"am";
    if (afternoon && hour < 12)
        hour += 12;
    if (morning && hour == 12)
        hour = 0;
    if (hour > 23 || minute > 59)
        return ParsedDate{date, false};
    return ParsedDate{Dates::at(date, hour, minute), true};
}

QStringView lastComponent(QStringView path)
{
    const QList<QStringView> parts = path.split(u'/', Qt::SkipEmptyParts);
    return parts.isEmpty() ? QStringView() : parts.last();
}

QString cleanName(QStringView name)
{
    QString clean = percentDecoded(name);
    if (const std::optional<TextPattern::Match> id = idSuffix().findFirst(clean))
        clean.remove(id->start(), id->end() - id->start());
    return PlainText::trimmed(clean).toString();
}

QString pageBody(QStringView text, bool stripProperties)
{
    // Lines only ever go from the top, so the body is the text from the first line kept.
    qsizetype start = 0;
    const auto lineAt = [&](qsizetype from) {
        const qsizetype end = text.indexOf(u'\n', from);
        return text.sliced(from, (end < 0 ? text.size() : end) - from);
    };
    const auto nextLine = [&](qsizetype from) { return from + lineAt(from).size() + 1; };
    qsizetype title = 0;
    while (title < text.size() && PlainText::trimmed(lineAt(title)).isEmpty())
        title = nextLine(title);
    if (title < text.size() && PlainText::trimmed(lineAt(title)).startsWith(u"# "))
        start = nextLine(title);
    if (stripProperties) {
        while (start < text.size() && PlainText::trimmed(lineAt(start)).isEmpty())
            start = nextLine(start);
        while (start < text.size() && propertyLine().findFirst(PlainText::trimmed(lineAt(start))))
            start = nextLine(start);
    }
    QString body = start < text.size() ? text.sliced(start).toString() : QString();

    body = replacingAll(imageLink(), u"![", body, [&](const TextPattern::Match &m) {
        QString label = PlainText::trimmed(m.captured(body, 1)).toString();
        if (label.isEmpty()) {
            const QString target = percentDecoded(m.captured(body, 2));
            label = cleanName(withoutExtension(lastComponent(target)));
        }
        return u"(그림: "_s + label + u')';
    });
    body = replacingAll(
        pageLink(), u"[", body,
        [&](const TextPattern::Match &m) { return u"[["_s + cleanName(m.captured(body, 1)) + u"]]"_s; },
        [&](qsizetype at) { return at == 0 || body[at - 1] != u'!'; });
    // Code shows its tags as written.
    const Ranges code = codeRanges(body);
    qsizetype nextCode = 0;
    body = replacingAll(
        htmlTag(), u"<", body, [](const TextPattern::Match &) { return QString(); },
        [&](qsizetype at) {
            while (nextCode < code.size() && code[nextCode].second <= at)
                ++nextCode;
            return nextCode == code.size() || at < code[nextCode].first;
        });

    // Three or more line breaks become two.
    QString joined;
    joined.reserve(body.size());
    qsizetype from = 0;
    for (qsizetype i = body.indexOf(u'\n'); i >= 0 && i < body.size(); i = body.indexOf(u'\n', i)) {
        qsizetype run = i;
        while (run < body.size() && body[run] == u'\n')
            ++run;
        if (run - i > 2) {
            joined += QStringView(body).sliced(from, i + 2 - from);
            from = run;
        }
        i = run;
    }
    joined += QStringView(body).sliced(from);

    qsizetype first = 0;
    while (first < joined.size() && joined[first] == u'\n')
        ++first;
    qsizetype last = joined.size();
    while (last > first && joined[last - 1].isSpace())
        --last;
    return joined.sliced(first, last - first);
}

} // namespace NotionImport
