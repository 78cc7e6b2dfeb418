/*
 * Runs ICU regular expressions over UTF-16 text and gives back matches as offsets; beside that it
 * reads tags and classifies characters by hand. The constructor compiles a pattern once, and each
 * matching call goes through `run`, which makes its own matcher. A failed compile or an ICU error
 * shows up as missing matches, not as an error to the caller. `nextTagName` spells out the rule of
 * `tagSource` without the engine, so a change to one calls for the same change to the other.
 */
#include "core/text/text_pattern.h"

#include <QString>
#include <QtGlobal>
#include <limits>
#include <unicode/regex.h>
#include <unicode/uchar.h>

struct TextPattern::Engine
{
    // Null after a failed compile, which `run` tests before use.
    std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

// In bytes. The product still fits `int32_t`; four times as much would overflow it.
constexpr int32_t backtrackLimit = 512 * 1024 * 1024;

} // namespace

TextPattern::TextPattern(QStringView pattern)
    : m_engine(std::make_unique<Engine>())
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString source(pattern.utf16(), int32_t(pattern.size()));
    m_engine->pattern.reset(icu::RegexPattern::compile(source, 0, status));
    // The patterns are fixed texts of this program; a bad one is a programming error.
    Q_ASSERT_X(U_SUCCESS(status), "TextPattern", "invalid pattern");
    // The assertion is gone in release builds; there a bad pattern leaves an object that matches
    // nothing.
    if (U_FAILURE(status))
        m_engine->pattern.reset();
}

TextPattern::~TextPattern() = default;

// The offsets count UTF-16 units of the text that was matched, so `text` has to be that same text.
QStringView TextPattern::Match::captured(QStringView text, int group) const
{
    if (!has(group))
        return {};
    return text.sliced(start(group), end(group) - start(group));
}

std::optional<TextPattern::Match> TextPattern::matchWhole(QStringView text) const
{
    const QList<Match> found = run(text, Mode::Whole, false);
    return found.isEmpty() ? std::nullopt : std::optional(found.first());
}

std::optional<TextPattern::Match> TextPattern::matchStart(QStringView text) const
{
    const QList<Match> found = run(text, Mode::Start, false);
    return found.isEmpty() ? std::nullopt : std::optional(found.first());
}

std::optional<TextPattern::Match> TextPattern::findFirst(QStringView text) const
{
    const QList<Match> found = run(text, Mode::Find, false);
    return found.isEmpty() ? std::nullopt : std::optional(found.first());
}

QList<TextPattern::Match> TextPattern::findAll(QStringView text) const
{
    return run(text, Mode::Find, true);
}

// Copies the gaps between the matches, relying on `findAll` to give them in text order without
// overlap: taking "b" out of "abcb" joins "a", "c" and an empty rest.
QString TextPattern::removingAll(QStringView text) const
{
    QString result;
    qsizetype from = 0;
    for (const Match &m : findAll(text)) {
        result += text.sliced(from, m.start() - from);
        from = m.end();
    }
    result += text.sliced(from);
    return result;
}

QList<TextPattern::Match> TextPattern::run(QStringView text, Mode mode, bool all) const
{
    QList<Match> found;
    // ICU counts in `int32_t`, so a longer text is refused here before the casts below could cut
    // its length.
    if (!m_engine->pattern || text.size() > std::numeric_limits<int32_t>::max())
        return found;
    // The input aliases the caller's text; it lives as long as this call.
    const icu::UnicodeString input(false, text.utf16(), int32_t(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_engine->pattern->matcher(input, status));
    if (U_FAILURE(status))
        return found;
    // ICU keeps one backtracking frame per repetition of a loop such as "\s*"; its default 8 MB
    // would fail a long run of spaces, so allow what a very long line needs, within a bound.
    matcher->setStackLimit(backtrackLimit, status);
    const int groups = matcher->groupCount();
    // `all` goes with `Mode::Find` alone, where ICU resumes after the previous match. The other
    // two modes start over on each call and would yield the same match without end.
    for (;;) {
        bool matched = false;
        switch (mode) {
        case Mode::Whole:
            matched = matcher->matches(status);
            break;
        case Mode::Start:
            matched = matcher->lookingAt(status);
            break;
        case Mode::Find:
            matched = matcher->find(status);
            break;
        }
        // An error in the middle, such as reaching the stack limit, ends the search but keeps the
        // matches already found.
        if (U_FAILURE(status) || !matched)
            break;
        Match m;
        // Group 0 is the whole match, hence the inclusive bound. ICU gives -1 for a group that
        // took no part.
        for (int g = 0; g <= groups; ++g) {
            m.starts.append(matcher->start(g, status));
            m.ends.append(matcher->end(g, status));
        }
        if (U_FAILURE(status))
            break;
        found.append(std::move(m));
        if (!all)
            break;
    }
    return found;
}

QStringView TextPattern::tagSource()
{
    // Group 1 is the lead, group 2 the tag with its "#", group 3 the bare name: " #a/b" gives " ",
    // "#a/b" and "a/b".
    return uR"((^|\s|(?<!\])\()(#([\p{L}\p{N}_\-\/]+)))";
}

namespace {

// [\p{L}\p{N}_\-\/]
bool isTagCharacter(char32_t c)
{
    // ASCII and the Hangul syllables (letters all) are told apart without Unicode's tables.
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'
            || c == u'-' || c == u'/';
    if (c >= 0xAC00 && c <= 0xD7A3)
        return true;
    return (U_GET_GC_MASK(UChar32(c)) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

} // namespace

QList<QStringView> TextPattern::tagNames(QStringView text)
{
    QList<QStringView> names;
    qsizetype from = 0;
    for (QStringView name = nextTagName(text, from); !name.isEmpty(); name = nextTagName(text, from))
        names.append(name);
    return names;
}

// `from` is where the search starts and, on return, where the next call goes on. In "(#a [x](#b)
// #c" the first call gives "a" and leaves 3; the second passes over the link's "#b", gives "c" and
// leaves 14. An empty result means that no tag is left.
QStringView TextPattern::nextTagName(QStringView text, qsizetype &from)
{
    for (qsizetype at = text.indexOf(QChar(u'#'), from); at >= 0; at = text.indexOf(QChar(u'#'), from)) {
        // Set before the tests, so each `continue` resumes behind the rejected "#" and the loop
        // always advances.
        from = at + 1;
        // The lead is one code point, never a surrogate: every blank is in the basic plane. A "("
        // after "]" opens a link's address, whose "#" is an anchor.
        const bool opensAddress = at > 1 && text[at - 1] == u'(' && text[at - 2] == u']';
        if (at > 0 && ((text[at - 1] != u'(' && !isSpace(text[at - 1].unicode())) || opensAddress))
            continue;
        qsizetype end = at + 1;
        while (end < text.size()) {
            const auto [c, width] = codePointAt(text, end);
            if (!isTagCharacter(c))
                break;
            // Steps by whole code points, so a letter stored as a surrogate pair is not split.
            end += width;
        }
        // A "#" without a name is passed over, which keeps the empty view free to mean the end in
        // `tagNames`.
        if (end == at + 1)
            continue;
        from = end;
        return text.sliced(at + 1, end - at - 1);
    }
    from = text.size();
    return {};
}

bool TextPattern::isSpace(char32_t c)
{
    if (c < 0x80)
        return c == u' ' || (c >= u'\t' && c <= u'\r');
    return u_isUWhiteSpace(UChar32(c));
}

bool TextPattern::isWordCharacter(char32_t c)
{
    // [\p{Alphabetic}\p{M}\p{Nd}\p{Pc}\u200c\u200d]
    if (c == 0x200C || c == 0x200D || u_hasBinaryProperty(UChar32(c), UCHAR_ALPHABETIC))
        return true;
    return (U_GET_GC_MASK(UChar32(c)) & (U_GC_M_MASK | U_GC_ND_MASK | U_GC_PC_MASK)) != 0;
}

bool TextPattern::isDigit(char32_t c)
{
    return u_charType(UChar32(c)) == U_DECIMAL_DIGIT_NUMBER;
}

bool TextPattern::isLineEnd(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

const TextPattern &TextPattern::tag()
{
    // Compiled on the first call and shared by all later ones; C++ makes this initialization
    // happen once even when threads race to it.
    static const TextPattern pattern(tagSource());
    return pattern;
}
