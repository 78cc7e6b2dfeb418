#include "core/notes/preview_inline.h"

#include "core/notes/in_app_link.h"
#include "core/notes/inline_markdown.h"
#include "core/notes/note_text.h"
#include "core/text/plain_text.h"
#include "core/text/text_pattern.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace PreviewInline {
namespace {

const TextPattern &highlightPattern()
{
    static const TextPattern pattern(u"==([^=\\n]+)==");
    return pattern;
}

// Every match of `pattern` replaced by what `replace` makes of it. Every match holds `mark`: a
// text without it, as most lines are, is not searched.
template <class Replace>
QString replacingAll(const TextPattern &pattern, QStringView mark, QStringView text, Replace replace)
{
    if (!text.contains(mark))
        return text.toString();
    QString result;
    qsizetype from = 0;
    for (const TextPattern::Match &m : pattern.findAll(text)) {
        result += text.sliced(from, m.start() - from);
        result += replace(m);
        from = m.end();
    }
    result += text.sliced(from);
    return result;
}

} // namespace

QString rewritten(QStringView line)
{
    // Where each wiki link's markdown stands in the rewritten line, from its start to its end.
    QList<std::pair<qsizetype, qsizetype>> links;
    qsizetype shift = 0;
    const QString linked = replacingAll(
        NoteText::linkPattern(), u"[[", line, [line, &links, &shift](const TextPattern::Match &m) {
            const QStringView title = m.captured(line, 1);
            // Parentheses stay as they are in the address; escaped, a lone one cannot end it early.
            QString url = InAppLink::linkURL(title);
            url.replace(u'(', u"\\("_s).replace(u')', u"\\)"_s);
            const QString link = u"[\\[\\["_s + title.toString() + u"\\]\\] ↗]("_s + url + u')';
            links.append({m.start() + shift, m.start() + shift + link.size()});
            shift += link.size() - (m.end() - m.start());
            return link;
        });
    const auto insideLink = [&links](qsizetype at) {
        return std::any_of(links.cbegin(), links.cend(),
            [at](const auto &link) { return link.first <= at && at < link.second; });
    };
    // A "(" right after a wiki link followed its "]]" in the line: what comes after it is an address.
    const auto afterLink = [&links](qsizetype at) {
        return std::any_of(
            links.cbegin(), links.cend(), [at](const auto &link) { return link.second == at; });
    };
    // The lead before the "#" is written out again. A "#" inside a wiki link's title stays text: a
    // link inside the link's text would break both.
    const QString tagged = replacingAll(TextPattern::tag(), u"#", linked, [&](const TextPattern::Match &m) {
        const QStringView tag = m.captured(linked, 3);
        if (PlainText::isAllNumbers(tag) || insideLink(m.start(2))
            || (m.captured(linked, 1) == u"(" && afterLink(m.start(1))))
            return m.captured(linked, 0).toString();
        return m.captured(linked, 1).toString() + u"[#"_s + tag.toString() + u"]("_s + InAppLink::tagURL(tag)
            + u')';
    });
    return replacingAll(highlightPattern(), u"==", tagged, [&tagged](const TextPattern::Match &m) {
        return QChar(highlightStart) + m.captured(tagged, 1).toString() + QChar(highlightEnd);
    });
}

StyledText styled(QStringView line)
{
    const StyledText read = InlineMarkdown::read(rewritten(line));

    // One style per character, so markers can be found and removed across runs.
    QString chars;
    QList<qsizetype> styleOf;
    for (qsizetype r = 0; r < read.size(); ++r) {
        chars += read[r].text;
        styleOf.insert(styleOf.size(), read[r].text.size(), r);
    }
    QList<bool> highlighted(chars.size(), false);
    for (;;) {
        const qsizetype start = chars.indexOf(QChar(highlightStart));
        if (start < 0)
            break;
        const qsizetype end = chars.indexOf(QChar(highlightEnd), start + 1);
        if (end < 0)
            break;
        for (qsizetype k = start + 1; k < end; ++k)
            highlighted[k] = true;
        for (const qsizetype k : {end, start}) {
            chars.remove(k, 1);
            styleOf.remove(k);
            highlighted.remove(k);
        }
    }

    // A run is looked at where the style of the characters changes, not once per character.
    StyledText result;
    for (qsizetype k = 0; k < chars.size(); ++k) {
        if (k > 0 && styleOf[k] == styleOf[k - 1] && highlighted[k] == highlighted[k - 1]) {
            result.back().text += chars[k];
            continue;
        }
        StyledRun run = read[styleOf[k]];
        run.text = chars[k];
        run.highlight = highlighted[k];
        if (!result.isEmpty() && result.back().sameStyle(run))
            result.back().text += run.text;
        else
            result.append(std::move(run));
    }
    return result;
}

} // namespace PreviewInline
