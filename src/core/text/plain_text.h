#pragma once

#include <QString>
#include <QStringView>

// The text rules every subsystem shares: which characters are blank, the compared and the searched
// form of a text, and how long a text is to its reader. All pure and total.
namespace PlainText {

// True for the blanks of typed text: the Unicode space separators (Zs) and the tab, never a line
// break.
bool isBlank(QChar c);
// The text with blanks removed from both ends.
QStringView trimmed(QStringView text);
// True when every character has a Unicode numeric type (digits of any script, fractions, Roman and
// Han numerals): such a "#" word is no tag.
bool isAllNumbers(QStringView text);
// The form under which titles, tags and link texts compare equal: NFC, then Unicode default
// lowercase.
QString matchKey(QStringView text);
// The same; a text that is its own key (most titles and links are) gives itself back, shared, so
// an index that keeps keys keeps no second copy of them.
QString matchKey(const QString &text);
// The form in which searched text and the typed query meet: NFC, then Unicode case folding, so a
// title stored in decomposed Hangul or in another case is still found by a plain substring test.
QString searchKey(QStringView text);
// The same; a text that is its own key (most of what is typed here) gives itself back, shared.
QString searchKey(const QString &text);
// The text in NFC; the text itself, shared and not copied, when it is in that form already. Text
// in NFC holds a searchKey() exactly where a case-insensitive substring test finds it, since the
// folding maps each character on its own.
QString composed(const QString &text);
// The text under Unicode case folding; the text itself, shared, when folding changes nothing.
// Text of ASCII and Hangul syllables alone (most of what is typed here) folds by lowering A to Z.
QString caseFolded(const QString &text);
// User-perceived characters (grapheme clusters): a syllable or an emoji counts once.
qsizetype characterCount(QStringView text);

} // namespace PlainText
