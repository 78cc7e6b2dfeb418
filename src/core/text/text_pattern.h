#pragma once

#include <QList>
#include <QStringView>
#include <memory>
#include <optional>
#include <utility>

// A regular expression with ICU's semantics over UTF-16 (code points, "\s" as ICU defines it, "."
// stopping at line breaks, "^" at the start of the searched text). Compiled once and then only read,
// so one pattern may be shared between threads. A text the engine cannot finish on (it runs out of
// its backtracking limits) simply does not match.
class TextPattern
{
public:
    // One match: the span of the whole match (group 0) and of each capture group, as UTF-16 offsets
    // into the searched text; a group that took no part has start -1.
    struct Match
    {
        QList<qsizetype> starts;
        QList<qsizetype> ends;

        qsizetype start(int group = 0) const { return starts.value(group, -1); }
        qsizetype end(int group = 0) const { return ends.value(group, -1); }
        bool has(int group) const { return start(group) >= 0; }
        // The text of a group, empty when it took no part.
        QStringView captured(QStringView text, int group) const;
    };

    explicit TextPattern(QStringView pattern);
    ~TextPattern();
    TextPattern(const TextPattern &) = delete;
    TextPattern &operator=(const TextPattern &) = delete;

    // The pattern matches the text as a whole.
    std::optional<Match> matchWhole(QStringView text) const;
    // The pattern matches a prefix of the text.
    std::optional<Match> matchStart(QStringView text) const;
    // The first match anywhere in the text.
    std::optional<Match> findFirst(QStringView text) const;
    // Every non-overlapping match, left to right, each search resuming where the last match ended.
    QList<Match> findAll(QStringView text) const;
    // The text with every match removed.
    QString removingAll(QStringView text) const;

    // The one form of a tag in note text: "#" and letters, digits, "_", "-" or "/", at the start of
    // the searched text or after a blank or a "(" that follows no "]": in "[개요](#개요)" the "#"
    // is the link's anchor. Group 1 is that lead ("" at the start), group 2 the tag with its "#",
    // group 3 the name alone. A name of numbers only is a tag to no reader.
    static const TextPattern &tag();
    // The source text of tag(), for a pattern that takes a tag among other alternatives: its three
    // groups are then numbered after the groups before it.
    static QStringView tagSource();
    // The names (group 3) of tag()'s matches in `text`, left to right, found without running the
    // pattern: the same matches at a fraction of the cost, for readers that scan whole notes. As
    // no tag holds a line break, a whole text gives the names of its lines one after another.
    static QList<QStringView> tagNames(QStringView text);
    // The name of the first of those matches that the search from `from` finds, with `from` moved
    // past it; an empty view when there is none. A reader that goes from match to match this way
    // keeps no list of them.
    static QStringView nextTagName(QStringView text, qsizetype &from);

    // What the patterns' "\s" matches: the code points of the White_Space property.
    static bool isSpace(char32_t c);
    // What the patterns' "\w" matches: letters (the Alphabetic property), marks, decimal digits,
    // connector punctuation such as "_", and the zero-width (non-)joiners.
    static bool isWordCharacter(char32_t c);
    // What the patterns' "\d" matches: the decimal digits (general category Nd).
    static bool isDigit(char32_t c);
    // Where the patterns' "." stops: the line terminators.
    static bool isLineEnd(char32_t c);
    // The code point at `i` of `text` and how many units it takes, as the patterns read it: a
    // lone surrogate stands for itself. Here, as the readers call it at every unit they look at.
    static std::pair<char32_t, qsizetype> codePointAt(QStringView text, qsizetype i)
    {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            return {QChar::surrogateToUcs4(c, text[i + 1]), 2};
        return {c.unicode(), 1};
    }

private:
    enum class Mode { Whole, Start, Find };
    QList<Match> run(QStringView text, Mode mode, bool all) const;

    struct Engine; // the compiled ICU pattern
    std::unique_ptr<Engine> m_engine;
};
