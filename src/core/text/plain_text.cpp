#include "core/text/plain_text.h"

#include <QList>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <unicode/uchar.h>

namespace {

bool hangulSyllable(char16_t u)
{
    return char16_t(u - 0xAC00) <= char16_t(0xD7A3 - 0xAC00);
}

unsigned asciiOrSyllable(char16_t u)
{
    return unsigned(u < 0x80) | unsigned(hangulSyllable(u));
}

// ASCII that case folding leaves as it is.
bool lowerAscii(char16_t u)
{
    return (u < 0x80) & (char16_t(u - u'A') > char16_t(u'Z' - u'A'));
}

// Whether `plain` (1 or 0 for a unit) gives 1 for every unit of `text`. Blocks of a fixed length
// without an early exit let the compiler test several units at once.
template <typename Plain> bool everyUnit(const QString &text, Plain plain)
{
    const char16_t *p = QStringView(text).utf16();
    qsizetype left = text.size();
    constexpr qsizetype block = 64;
    for (; left >= block; left -= block, p += block) {
        unsigned all = 1;
        for (qsizetype i = 0; i < block; ++i)
            all &= plain(p[i]);
        if (!all)
            return false;
    }
    for (qsizetype i = 0; i < left; ++i) {
        if (!plain(p[i]))
            return false;
    }
    return true;
}

} // namespace

namespace PlainText {

bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QStringView trimmed(QStringView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    return text.sliced(from, to - from);
}

bool isAllNumbers(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (u_getIntPropertyValue(UChar32(c), UCHAR_NUMERIC_TYPE) == U_NT_NONE)
            return false;
    }
    return true;
}

QString matchKey(QStringView text)
{
    return matchKey(text.toString());
}

QString matchKey(const QString &text)
{
    // Neither NFC nor lowering changes ASCII but for A to Z, nor a precomposed Hangul syllable, which
    // has no case and combines only with a jamo, itself beyond ASCII: over titles, tags and links of
    // those alone (most of what is written here) lowering is folding, done without Unicode's tables.
    if (everyUnit(text, asciiOrSyllable))
        return caseFolded(text);
    // Both steps leave a text they do not change shared.
    return text.normalized(QString::NormalizationForm_C).toLower();
}

QString searchKey(QStringView text)
{
    return searchKey(text.toString());
}

QString searchKey(const QString &text)
{
    // Lower ASCII and Hangul syllables neither compose nor fold: text of those alone (most of what
    // is typed here) is looked at once.
    if (everyUnit(text, [](char16_t u) { return unsigned(lowerAscii(u)) | unsigned(hangulSyllable(u)); }))
        return text;
    return caseFolded(composed(text));
}

QString caseFolded(const QString &text)
{
    // Unicode's tables are asked once a character beyond ASCII is not a Hangul syllable: those
    // have no case, and folding ASCII lowers A to Z alone.
    if (!everyUnit(text, asciiOrSyllable))
        return text.toCaseFolded();
    if (everyUnit(text, [](char16_t u) { return unsigned(char16_t(u - u'A') > char16_t(u'Z' - u'A')); }))
        return text;
    QString folded = text;
    for (QChar &unit : folded) {
        if (unit >= u'A' && unit <= u'Z')
            unit = QChar(unit.unicode() + (u'a' - u'A'));
    }
    return folded;
}

QString composed(const QString &text)
{
    // Below U+0300 and among the precomposed Hangul syllables no character is changed or combined
    // by NFC, so text of those alone (most of what is typed here) needs no closer look.
    if (everyUnit(text, [](char16_t u) { return unsigned(u < 0x300) | unsigned(hangulSyllable(u)); }))
        return text;
    return text.normalized(QString::NormalizationForm_C);
}

qsizetype characterCount(QStringView text)
{
    // Below the combining marks (but for a carriage return, which joins the line feed after it)
    // and among the Hangul syllables every code unit stands alone: most notes' lines are counted
    // without the boundary finder.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) {
            return (c.unicode() < 0x300 && c != u'\r') || (c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3);
        }))
        return text.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace PlainText
