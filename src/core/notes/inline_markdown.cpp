/*
 * Turns note text into styled runs in two stages: a Parser builds a tree of nodes, then flatten()
 * walks the tree and gives each stretch of text the styles of the nodes around it. parse() goes
 * from left to right and hands special characters to methods that return the index at which
 * reading goes on. Runs of "*", "_" or "~" and each "[" first become literal text nodes with an
 * entry on the delimiter stack. When a "]" completes a link, and again at the end of the text,
 * processEmphasis() pairs those entries and nests the nodes between them. The stack holds
 * iterators into the node list, so nodes are spliced rather than copied, and one is erased only
 * together with its entry's retirement.
 */
#include "core/notes/inline_markdown.h"

#include "core/notes/html_entities.h"

#include <QHash>
#include <QString>
#include <list>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace InlineMarkdown {
namespace {

struct Node
{
    enum class Type { text, code, emphasis, strong, strikethrough, link };
    Type type = Type::text;
    QString text; // literal text of `text` and `code` nodes
    QString url; // destination of a `link`
    // A std::list, because its iterators stay valid while other nodes are inserted, erased or
    // spliced to another list, and the delimiter stack keeps such iterators.
    std::list<Node> children;
};
using Nodes = std::list<Node>;

// An entry of the delimiter stack: a run of "*", "_" or "~", or a "[" that may open a link.
// Entries are never erased, only marked removed, so their positions stay valid.
struct Delimiter
{
    // The text node that shows the marks. For a run its text is as long as `length`, so the two
    // are cut together.
    Nodes::iterator node;
    char16_t mark = 0;
    qsizetype length = 0; // marks still unused
    // Stays fixed while `length` shrinks, since the multiple-of-three rule in processEmphasis()
    // goes by the run as written.
    qsizetype origLength = 0; // marks in the run as written
    bool canOpen = false;
    bool canClose = false;
    bool active = true; // a "[" inside a link can no longer open one
    bool removed = false;
};

// What a character reference shows. The references that name no character show U+FFFD, as
// CommonMark has it; so do those of controls (the tab aside) and of noncharacters, which the
// preview would take for layout rather than text: a CR or LF would break the shown line in two, and
// U+FDD0 and U+FDD1 are where Qt's text document marks its frames.
char32_t referencedCharacter(char32_t code)
{
    // "&#0;", "&#xD800;" and "&#10;" all come out as U+FFFD, while "&#9;" stays a tab.
    const bool nothing = code == 0 || code > 0x10FFFF || QChar::isSurrogate(code);
    const bool control = QChar::category(code) == QChar::Other_Control && code != u'\t';
    return nothing || control || QChar::isNonCharacter(code) ? 0xFFFD : code;
}

bool isAsciiPunctuation(char32_t c)
{
    // Printable ASCII without the space, the digits and the letters. These are also the characters
    // that a backslash can escape.
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60)
        || (c >= 0x7B && c <= 0x7E);
}

bool isWhitespace(char32_t c)
{
    // Tab, line feed, form feed and carriage return are controls in Unicode, not space separators,
    // so they have to be named. A no-break space is a separator and counts through its category.
    return c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r'
        || QChar::category(c) == QChar::Separator_Space;
}

bool isPunctuation(char32_t c)
{
    return isAsciiPunctuation(c) || QChar::isPunct(c) || QChar::isSymbol(c);
}

class Parser
{
public:
    // Keeps a view, not a copy, so the characters must outlive the parser.
    explicit Parser(QStringView text)
        : m_text(text)
    { }

    Nodes parse();

private:
    // Gives 0 outside the text, so a loop that compares with a given mark stops at the end without
    // a bounds check of its own.
    char16_t at(qsizetype i) const { return i >= 0 && i < m_text.size() ? m_text[i].unicode() : 0; }
    char32_t codePointBefore(qsizetype i) const;
    char32_t codePointAt(qsizetype i) const;

    void appendText(const QString &text);
    qsizetype parseBackslash(qsizetype i);
    qsizetype parseBackticks(qsizetype i);
    qsizetype parseDelimiterRun(qsizetype i);
    qsizetype parseCloseBracket(qsizetype i);
    std::optional<qsizetype> parseAutolink(qsizetype i);
    std::optional<qsizetype> parseEntity(qsizetype i, QString &decoded) const;
    std::optional<qsizetype> parseLinkTail(qsizetype i, QString &destination) const;
    QString unescaped(QStringView raw) const;

    void processEmphasis(qsizetype stackBottom);
    void removeAbove(qsizetype stackBottom);

    QStringView m_text;
    Nodes m_nodes;
    std::vector<Delimiter> m_delimiters;
    bool m_lastIsPlainText = false; // the last node takes more plain text
};

char32_t Parser::codePointBefore(qsizetype i) const
{
    if (i <= 0)
        return u'\n'; // the start of the line counts as white space
    const QChar c = m_text[i - 1];
    // A pair is joined so that the flanking tests see the category of the whole character, not
    // that of half a surrogate pair.
    if (c.isLowSurrogate() && i >= 2 && m_text[i - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(m_text[i - 2], c);
    return c.unicode();
}

char32_t Parser::codePointAt(qsizetype i) const
{
    if (i >= m_text.size())
        return u'\n'; // so does its end
    const QChar c = m_text[i];
    if (c.isHighSurrogate() && i + 1 < m_text.size() && m_text[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, m_text[i + 1]);
    return c.unicode();
}

void Parser::appendText(const QString &text)
{
    // Text may join the last node only if that is plain text. Glued to a delimiter's node it would
    // be cut off with the marks, and glued to a link or code node it would take the wrong place or
    // style.
    if (m_lastIsPlainText) {
        m_nodes.back().text += text;
        return;
    }
    m_nodes.push_back({Node::Type::text, text, {}, {}});
    m_lastIsPlainText = true;
}

Nodes Parser::parse()
{
    qsizetype i = 0;
    while (i < m_text.size()) {
        const char16_t c = at(i);
        switch (c) {
        case u'\\':
            i = parseBackslash(i);
            break;
        case u'`':
            i = parseBackticks(i);
            break;
        case u'*':
        case u'_':
        case u'~':
            i = parseDelimiterRun(i);
            break;
        case u'[':
            m_nodes.push_back({Node::Type::text, u"["_s, {}, {}});
            // The two false flags keep processEmphasis() from pairing a bracket; it waits for
            // parseCloseBracket() instead.
            m_delimiters.push_back({std::prev(m_nodes.end()), u'[', 1, 1, false, false});
            m_lastIsPlainText = false;
            ++i;
            break;
        case u']':
            i = parseCloseBracket(i);
            break;
        case u'<':
            if (const auto next = parseAutolink(i)) {
                i = *next;
            } else {
                appendText(u"<"_s);
                ++i;
            }
            break;
        case u'&': {
            QString decoded;
            if (const auto next = parseEntity(i, decoded)) {
                // The decoded characters go in as text and are not read again, so "&#42;" shows a
                // "*" that cannot open emphasis.
                appendText(decoded);
                i = *next;
            } else {
                appendText(u"&"_s);
                ++i;
            }
            break;
        }
        default: {
            // The character at i is known to be ordinary, so the search for the next special one
            // starts after it, and the whole stretch goes in at once.
            qsizetype end = i + 1;
            while (end < m_text.size() && !QStringView(u"\\`*_~[]<&").contains(m_text[end]))
                ++end;
            appendText(m_text.sliced(i, end - i).toString());
            i = end;
        }
        }
    }
    // A bottom of -1 takes in the whole stack. Marks that find no partner remain in the list as
    // literal text.
    processEmphasis(-1);
    return std::move(m_nodes);
}

qsizetype Parser::parseBackslash(qsizetype i)
{
    // The escaped character is stepped over here, so parse() does not see it as a mark: "\*" gives
    // "*". Before a letter, or at the end of the text, the backslash itself is shown.
    if (i + 1 < m_text.size() && isAsciiPunctuation(at(i + 1))) {
        appendText(m_text.sliced(i + 1, 1).toString());
        return i + 2;
    }
    appendText(u"\\"_s);
    return i + 1;
}

// Looks for the closing run before anything is added, so code contents are not read as marks:
// "``a`b``" gives the code "a`b", as the single backtick does not match two. Without a closing run
// only the opening backticks become text, and what follows them is read in the ordinary way.
qsizetype Parser::parseBackticks(qsizetype i)
{
    qsizetype open = i;
    while (at(open) == u'`')
        ++open;
    const qsizetype ticks = open - i;
    // The closing run has exactly as many backticks.
    for (qsizetype j = open; j < m_text.size();) {
        if (at(j) != u'`') {
            ++j;
            continue;
        }
        qsizetype k = j;
        while (at(k) == u'`')
            ++k;
        if (k - j == ticks) {
            QString code = m_text.sliced(open, j - open).toString();
            code.replace(u'\n', u' ');
            const bool allSpaces = code.count(u' ') == code.size();
            // One space goes from each end, which lets code begin or end with a backtick: "`` `a`
            // ``" shows "`a`". Code made of spaces alone keeps them all.
            if (code.size() >= 2 && code.startsWith(u' ') && code.endsWith(u' ') && !allSpaces)
                code = code.sliced(1, code.size() - 2);
            m_nodes.push_back({Node::Type::code, code, {}, {}});
            m_lastIsPlainText = false;
            return k;
        }
        // A run of another length is skipped whole; going on inside it could take its last
        // backticks for a closing run.
        j = k;
    }
    appendText(m_text.sliced(i, ticks).toString());
    return open;
}

qsizetype Parser::parseDelimiterRun(qsizetype i)
{
    const char16_t mark = at(i);
    qsizetype end = i;
    while (at(end) == mark)
        ++end;
    const qsizetype length = end - i;
    const QString run = m_text.sliced(i, length).toString();
    // Strikethrough takes one or two tildes; longer runs are plain text.
    if (mark == u'~' && length > 2) {
        appendText(run);
        return end;
    }

    const char32_t before = codePointBefore(i);
    const char32_t after = codePointAt(end);
    // A run can open if it leans on the text after it and close if it leans on the text before it.
    // In "a * b" it does neither. Punctuation beside the run counts as text only if white space or
    // punctuation is on the other side, so in `a*"b"*` the first star cannot open.
    const bool leftFlanking
        = !isWhitespace(after) && (!isPunctuation(after) || isWhitespace(before) || isPunctuation(before));
    const bool rightFlanking
        = !isWhitespace(before) && (!isPunctuation(before) || isWhitespace(after) || isPunctuation(after));
    bool canOpen = leftFlanking;
    bool canClose = rightFlanking;
    // "_" is stricter inside words: in "snake_case_name" each underscore leans both ways with
    // letters around it, so it can neither open nor close. A "*" in the same place could do both.
    if (mark == u'_') {
        canOpen = leftFlanking && (!rightFlanking || isPunctuation(before));
        canClose = rightFlanking && (!leftFlanking || isPunctuation(after));
    }

    m_nodes.push_back({Node::Type::text, run, {}, {}});
    m_lastIsPlainText = false;
    m_delimiters.push_back({std::prev(m_nodes.end()), mark, length, length, canOpen, canClose});
    return end;
}

qsizetype Parser::parseCloseBracket(qsizetype i)
{
    qsizetype opener = qsizetype(m_delimiters.size()) - 1;
    while (opener >= 0 && (m_delimiters[opener].removed || m_delimiters[opener].mark != u'['))
        --opener;
    if (opener < 0) {
        appendText(u"]"_s);
        return i + 1;
    }
    // The reference stays valid through processEmphasis(), which marks entries but adds none to
    // the vector.
    Delimiter &bracket = m_delimiters[opener];
    QString destination;
    const std::optional<qsizetype> next = bracket.active ? parseLinkTail(i + 1, destination) : std::nullopt;
    if (!next) {
        // The failed bracket is retired so that a later "]" pairs with the one before it. In "[a
        // [b] c](u)" the first "]" has no "(" after it and uses up the inner "[", and the last "]"
        // then makes the link from the outer one.
        bracket.removed = true;
        appendText(u"]"_s);
        return i + 1;
    }

    // Runs inside the brackets are paired before their nodes move into the link, and those left
    // over are retired. Otherwise a run after the link could pair with one inside it and splice
    // across two lists.
    processEmphasis(opener);
    Node link{Node::Type::link, {}, destination, {}};
    // Takes all nodes after the "[". The bracket's own node stays behind and is overwritten with
    // the link, which so stands where the "[" stood.
    link.children.splice(link.children.end(), m_nodes, std::next(bracket.node), m_nodes.end());
    *bracket.node = std::move(link);
    bracket.removed = true;
    // No link inside a link: earlier brackets can no longer open one.
    for (qsizetype k = 0; k < opener; ++k) {
        // Emphasis runs before the link are left alone, as they may still wrap it, as in
        // "**[a](u)**".
        if (m_delimiters[k].mark == u'[')
            m_delimiters[k].active = false;
    }
    m_lastIsPlainText = false;
    return *next;
}

// Expects i just past the "]" and returns the index just past the ")". `destination` is written
// only on success, after the whole tail has been checked.
std::optional<qsizetype> Parser::parseLinkTail(qsizetype i, QString &destination) const
{
    if (at(i) != u'(')
        return std::nullopt;
    auto skipSpace = [this](qsizetype j) {
        while (at(j) == u' ' || at(j) == u'\t' || at(j) == u'\n')
            ++j;
        return j;
    };
    qsizetype j = skipSpace(i + 1);
    const qsizetype destStart = j;
    QStringView raw;
    if (at(j) == u'<') {
        ++j;
        while (j < m_text.size() && at(j) != u'>') {
            if (at(j) == u'\n' || at(j) == u'<')
                return std::nullopt;
            // A backslash steps over the next character too, so "\>" does not end the destination.
            // The bounds check keeps j from passing the end of the text.
            j += at(j) == u'\\' && j + 1 < m_text.size() ? 2 : 1;
        }
        if (at(j) != u'>')
            return std::nullopt;
        raw = m_text.sliced(destStart + 1, j - destStart - 1);
        ++j;
    } else {
        // Unescaped parentheses must balance. In "(a(b)c)" the inner pair takes the depth to 1 and
        // back to 0, so the last ")" ends the destination, which is "a(b)c".
        int depth = 0;
        while (j < m_text.size()) {
            const char16_t c = at(j);
            if (c <= 0x20 || c == 0x7F)
                break;
            if (c == u'\\' && j + 1 < m_text.size() && isAsciiPunctuation(at(j + 1))) {
                j += 2;
                continue;
            }
            if (c == u'(')
                ++depth;
            if (c == u')') {
                if (depth == 0)
                    break;
                --depth;
            }
            ++j;
        }
        if (depth != 0)
            return std::nullopt;
        raw = m_text.sliced(destStart, j - destStart);
    }

    const qsizetype afterDest = j;
    j = skipSpace(j);
    const char16_t quote = at(j);
    // A title needs white space before it, so `(<u>"t")` is no link: the quote stands where the
    // ")" is expected. The title is checked for its closing mark and passed over; its text is not
    // kept.
    if (j > afterDest && (quote == u'"' || quote == u'\'' || quote == u'(')) {
        const char16_t close = quote == u'(' ? u')' : quote;
        ++j;
        while (j < m_text.size() && at(j) != close) {
            if (quote == u'(' && at(j) == u'(')
                return std::nullopt;
            j += at(j) == u'\\' && j + 1 < m_text.size() ? 2 : 1;
        }
        if (at(j) != close)
            return std::nullopt;
        j = skipSpace(j + 1);
    }
    if (at(j) != u')')
        return std::nullopt;
    // Escapes are resolved only now, because the scan above needs the backslashes to tell an
    // escaped ")" or ">" from a real one.
    destination = unescaped(raw);
    return j + 1;
}

QString Parser::unescaped(QStringView raw) const
{
    QString result;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == u'\\' && i + 1 < raw.size() && isAsciiPunctuation(raw[i + 1].unicode())) {
            result += raw[++i];
            continue;
        }
        if (raw[i] == u'&') {
            // parseEntity() reads the text of its own parser, so one is set up over `raw`, where
            // the index i means the same place.
            const Parser inner(raw);
            QString decoded;
            if (const auto next = inner.parseEntity(i, decoded)) {
                result += decoded;
                // One less, because the loop adds one. In "a&amp;b" the "&" is at 1 and the
                // reference ends before 6, so i becomes 5 and the loop goes on at "b".
                i = *next - 1;
                continue;
            }
        }
        result += raw[i];
    }
    return result;
}

std::optional<qsizetype> Parser::parseAutolink(qsizetype i)
{
    const qsizetype close = m_text.indexOf(u'>', i + 1);
    if (close < 0)
        return std::nullopt;
    const QStringView inside = m_text.sliced(i + 1, close - i - 1);
    auto isAsciiAlnum = [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    };

    // <scheme:anything without spaces or angle brackets>
    const qsizetype colon = inside.indexOf(u':');
    // The scheme has 2 to 32 characters and starts with a letter, so "<a:b>" stays text. The lower
    // bound is tested first, which also guarantees that inside[0] exists. Without a colon `uri` is
    // false and neither loop runs.
    bool uri = colon >= 2 && colon <= 32 && isAsciiAlnum(inside[0].unicode()) && !inside[0].isDigit();
    for (qsizetype k = 0; uri && k < colon; ++k) {
        const char16_t c = inside[k].unicode();
        uri = isAsciiAlnum(c) || c == u'+' || c == u'.' || c == u'-';
    }
    for (qsizetype k = colon + 1; uri && k < inside.size(); ++k) {
        const char16_t c = inside[k].unicode();
        uri = c > 0x20 && c != 0x7F && c != u'<';
    }

    // <local@domain.labels>
    bool email = false;
    if (!uri) {
        const qsizetype atSign = inside.indexOf(u'@');
        email = atSign > 0 && atSign + 1 < inside.size();
        for (qsizetype k = 0; email && k < atSign; ++k) {
            const char16_t c = inside[k].unicode();
            email = isAsciiAlnum(c) || QStringView(u".!#$%&'*+/=?^_`{|}~-").contains(QChar(c));
        }
        // Without an "@" this splits the whole text, but `email` is already false and stays so. A
        // label has 1 to 63 characters with no hyphen at either end, so "a@b..c" fails at its
        // empty label.
        for (const QStringView label : inside.sliced(atSign + 1).split(u'.')) {
            email = email && !label.isEmpty() && label.size() <= 63 && label.front() != u'-'
                && label.back() != u'-';
            for (const QChar c : label)
                email = email && (isAsciiAlnum(c.unicode()) || c == u'-');
        }
    }
    if (!uri && !email)
        return std::nullopt;

    Node link{Node::Type::link, {}, email ? u"mailto:"_s + inside.toString() : inside.toString(), {}};
    // The link shows the address as written; "mailto:" goes into the destination alone.
    link.children.push_back({Node::Type::text, inside.toString(), {}, {}});
    m_nodes.push_back(std::move(link));
    m_lastIsPlainText = false;
    return close + 1;
}

std::optional<qsizetype> Parser::parseEntity(qsizetype i, QString &decoded) const
{
    const qsizetype semicolon = m_text.indexOf(u';', i + 1);
    // The distance counts the "&" as well, so at most 32 characters may stand before the
    // semicolon. A bare "&" far ahead of one is thus left as text.
    if (semicolon < 0 || semicolon - i > 33)
        return std::nullopt;
    const QStringView name = m_text.sliced(i + 1, semicolon - i - 1);
    if (name.startsWith(u'#')) {
        const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
        const QStringView digits = name.sliced(hex ? 2 : 1);
        // Seven decimal or six hexadecimal digits cannot overflow the conversion below, and the
        // loop lets nothing but ASCII digits reach it. A value above 0x10FFFF is still possible
        // and becomes U+FFFD.
        if (digits.isEmpty() || digits.size() > (hex ? 6 : 7))
            return std::nullopt;
        for (const QChar c : digits) {
            const char16_t u = c.unicode();
            const bool digit = u >= u'0' && u <= u'9';
            if (!(digit || (hex && ((u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')))))
                return std::nullopt;
        }
        const char32_t point = referencedCharacter(digits.toUInt(nullptr, hex ? 16 : 10));
        decoded = QString::fromUcs4(&point, 1);
        return semicolon + 1;
    }
    // A name that is no HTML5 reference stays literal; "&NewLine;" is one of a control.
    const std::optional<QString> text = HtmlEntities::decode(name);
    if (!text)
        return std::nullopt;
    decoded.clear();
    // An HTML5 name can stand for more than one character, so the check is made for each code
    // point.
    for (const char32_t point : text->toUcs4()) {
        const char32_t shown = referencedCharacter(point);
        decoded += QString::fromUcs4(&shown, 1);
    }
    return semicolon + 1;
}

// Retires entries without touching their nodes, so the unused marks go on showing as text.
void Parser::removeAbove(qsizetype stackBottom)
{
    for (qsizetype k = stackBottom + 1; k < qsizetype(m_delimiters.size()); ++k)
        m_delimiters[k].removed = true;
}

// Goes through the live entries above stackBottom from left to right, and for each run that can
// close looks back for the nearest fitting opener. A pair may use up just part of a run: "**a*"
// takes one mark from each side and leaves a literal "*" before the emphasised "a".
void Parser::processEmphasis(qsizetype stackBottom)
{
    // Where the search for an opener stopped last time, per mark, closer-can-open flag and length
    // modulo 3, so no run is searched twice.
    QHash<int, qsizetype> openersBottom;
    auto keyOf = [](const Delimiter &closer) {
        // The remainder is at most 2 and the flag adds 4, so both fit below the factor of 8 and
        // keys do not collide. For "~" the remainder also tells one mark from two, which must not
        // share a bottom, as they need different openers.
        return int(closer.mark) * 8 + (closer.canOpen ? 4 : 0) + int(closer.origLength % 3);
    };
    auto nextLive = [this](qsizetype k) {
        do
            ++k;
        while (k < qsizetype(m_delimiters.size()) && m_delimiters[k].removed);
        return k;
    };

    qsizetype current = nextLive(stackBottom);
    while (current < qsizetype(m_delimiters.size())) {
        Delimiter &closer = m_delimiters[current];
        if (closer.mark == u'[' || !closer.canClose) {
            current = nextLive(current);
            continue;
        }
        const qsizetype bottom = std::max(stackBottom, openersBottom.value(keyOf(closer), stackBottom));
        qsizetype found = -1;
        for (qsizetype k = current - 1; k > bottom; --k) {
            const Delimiter &opener = m_delimiters[k];
            if (opener.removed || opener.mark != closer.mark || !opener.canOpen)
                continue;
            // Tildes pair at equal length only. For the other marks, if either run could both open
            // and close, lengths that add up to a multiple of three do not pair unless both are
            // multiples themselves. In "*foo**bar*" the "**" therefore stays literal (1 + 2 = 3),
            // and the last "*" closes the first.
            if (closer.mark == u'~') {
                if (opener.length != closer.length)
                    continue;
            } else if ((opener.canClose || closer.canOpen) && (opener.origLength + closer.origLength) % 3 == 0
                && !(opener.origLength % 3 == 0 && closer.origLength % 3 == 0)) {
                continue;
            }
            found = k;
            break;
        }
        if (found < 0) {
            openersBottom.insert(keyOf(closer), current - 1);
            // A run that can also open stays on the stack, since a later closer may still pair
            // with it.
            if (!closer.canOpen)
                closer.removed = true;
            current = nextLive(current);
            continue;
        }

        Delimiter &opener = m_delimiters[found];
        Node::Type type = Node::Type::strikethrough;
        qsizetype used = closer.length;
        if (closer.mark != u'~') {
            // Strong goes first where both sides have two marks. "***a***" becomes strong in the
            // first pass, leaving one mark on each side, and the next pass wraps that in emphasis.
            used = opener.length >= 2 && closer.length >= 2 ? 2 : 1;
            type = used == 2 ? Node::Type::strong : Node::Type::emphasis;
        }
        opener.length -= used;
        opener.node->text.chop(used);
        closer.length -= used;
        closer.node->text.remove(0, used);

        Node wrapper{type, {}, {}, {}};
        wrapper.children.splice(wrapper.children.end(), m_nodes, std::next(opener.node), closer.node);
        m_nodes.insert(closer.node, std::move(wrapper));
        // These entries now lie inside the wrapper, and a pair reaching out of it would break the
        // nesting. In "*a _b* c_" the first underscore is dropped here, so the second finds no
        // opener.
        for (qsizetype k = found + 1; k < current; ++k)
            m_delimiters[k].removed = true;
        if (opener.length == 0) {
            m_nodes.erase(opener.node);
            opener.removed = true;
        }
        // A closer with marks left stays current and looks for another opener in the next pass.
        if (closer.length == 0) {
            m_nodes.erase(closer.node);
            closer.removed = true;
            current = nextLive(current);
        }
    }
    removeAbove(stackBottom);
}

void flatten(const Nodes &nodes, StyledRun style, StyledText &out)
{
    for (const Node &node : nodes) {
        // A copy of the surrounding style, so nested nodes add to it and siblings do not see each
        // other's changes.
        StyledRun inner = style;
        // Text and code end in `continue`, as they have no children; the other kinds break out of
        // the switch to reach the recursive call.
        switch (node.type) {
        case Node::Type::text:
        case Node::Type::code:
            if (node.text.isEmpty())
                continue;
            inner.text = shownCharacters(node.text);
            inner.code = style.code || node.type == Node::Type::code;
            // Unused marks are nodes of their own, so "a * b" arrives as three text nodes. Joining
            // equal styles makes one run of them.
            if (!out.isEmpty() && out.back().sameStyle(inner))
                out.back().text += inner.text;
            else
                out.append(inner);
            continue;
        case Node::Type::emphasis:
            inner.emphasis = true;
            break;
        case Node::Type::strong:
            inner.strong = true;
            break;
        case Node::Type::strikethrough:
            inner.strikethrough = true;
            break;
        case Node::Type::link:
            inner.link = node.url;
            break;
        }
        flatten(node.children, inner, out);
    }
}

} // namespace

QString shownCharacters(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text[i].unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        // A pair replaced by one unit shortens the text, so the loop's own step is enough. A pair
        // that is kept needs one step more to pass its low half.
        if (QChar::isNonCharacter(code))
            text.replace(i, units, QChar(QChar::ReplacementCharacter));
        else
            i += units - 1;
    }
    return text;
}

StyledText read(QStringView text)
{
    StyledText result;
    flatten(Parser(text).parse(), {}, result);
    return result;
}

} // namespace InlineMarkdown
