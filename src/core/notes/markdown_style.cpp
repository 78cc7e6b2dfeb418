#include "core/notes/markdown_style.h"

#include "core/notes/markdown_line_marks.h"
#include "core/notes/table_format.h"
#include "core/text/text_pattern.h"

#include <QVarLengthArray>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using Attributes = MarkdownStyle::Attributes;
using Color = MarkdownStyle::Color;
using FontSpec = MarkdownStyle::FontSpec;

// What one rule adds to the characters it covers; a later rule wins where it sets the same thing.
struct Patch
{
    std::optional<FontSpec> font;
    std::optional<Color> foreground;
    std::optional<Color> background;
    bool strike = false;
    bool oblique = false;

    Patch withFont(FontSpec f) const
    {
        Patch p = *this;
        p.font = f;
        return p;
    }
    Patch withForeground(Color c) const
    {
        Patch p = *this;
        p.foreground = c;
        return p;
    }
    Patch withBackground(Color c) const
    {
        Patch p = *this;
        p.background = c;
        return p;
    }
    Patch struck() const
    {
        Patch p = *this;
        p.strike = true;
        return p;
    }
    Patch slanted() const
    {
        Patch p = *this;
        p.oblique = true;
        return p;
    }
};

Patch foreground(Color c)
{
    return Patch().withForeground(c);
}

// The look of every unit of one line, as indexes into a small table of distinct looks, so that a
// rule costs one step per unit it covers however many rules overlap. A line no rule touches (most
// lines of prose) costs nothing.
class LinePaint
{
public:
    LinePaint(qsizetype length, const Attributes &base)
        : m_length(length)
    {
        m_looks.append(base);
    }

    void add(qsizetype from, qsizetype length, const Patch &patch)
    {
        int lastOld = -1;
        int lastNew = 0;
        const qsizetype to = std::min(from + length, m_length);
        if (m_ids.isEmpty() && std::max<qsizetype>(from, 0) < to)
            m_ids.resize(m_length, 0);
        for (qsizetype i = std::max<qsizetype>(from, 0); i < to; ++i) {
            if (m_ids[i] != lastOld) {
                lastOld = m_ids[i];
                lastNew = intern(merged(m_looks[lastOld], patch));
            }
            m_ids[i] = lastNew;
        }
    }

    // Runs of equal look other than the base, left to right.
    QList<MarkdownStyle::Span> spans() const
    {
        QList<MarkdownStyle::Span> result;
        qsizetype runs = 0;
        for (qsizetype i = 0; i < m_ids.size(); ++i)
            runs += m_ids[i] != 0 && (i == 0 || m_ids[i - 1] != m_ids[i]);
        result.reserve(runs);
        qsizetype i = 0;
        while (i < m_ids.size()) {
            qsizetype j = i + 1;
            while (j < m_ids.size() && m_ids[j] == m_ids[i])
                ++j;
            if (m_ids[i] != 0)
                result.append({i, j - i, m_looks[m_ids[i]]});
            i = j;
        }
        return result;
    }

private:
    static Attributes merged(Attributes look, const Patch &patch)
    {
        if (patch.font)
            look.font = *patch.font;
        if (patch.foreground)
            look.foreground = *patch.foreground;
        if (patch.background)
            look.background = patch.background;
        look.strike = look.strike || patch.strike;
        look.oblique = look.oblique || patch.oblique;
        return look;
    }

    int intern(const Attributes &look)
    {
        const qsizetype at = m_looks.indexOf(look);
        if (at >= 0)
            return int(at);
        m_looks.append(look);
        return int(m_looks.size() - 1);
    }

    // Both on the stack for the lines of a note, which hold few looks and rarely a long line.
    QVarLengthArray<Attributes, 8> m_looks; // [0] is the base look
    qsizetype m_length;
    QVarLengthArray<int, 256> m_ids; // empty until a rule covers a unit
};

// A run between two markers on one line, as `open`, one or more units none of which is in
// `excluded`, then `close`: the matches of that regular expression, left to right, each search
// going on where the last match ended. `close` starts with an excluded unit, so a run ends where a
// close may stand and needs no backtracking. Gives [start, end) of each whole match.
QList<std::pair<qsizetype, qsizetype>> markedRuns(
    QStringView line, QStringView open, QStringView close, QStringView excluded)
{
    QList<std::pair<qsizetype, qsizetype>> runs;
    qsizetype at = line.indexOf(open);
    while (at >= 0) {
        qsizetype end = at + open.size();
        while (end < line.size() && !excluded.contains(line[end]))
            ++end;
        if (end > at + open.size() && line.sliced(end).startsWith(close)) {
            runs.append({at, end + close.size()});
            at = line.indexOf(open, end + close.size());
        } else {
            at = line.indexOf(open, at + 1);
        }
    }
    return runs;
}

// "---", "***", "___" and any mix of the three, at least three long once spaces and tabs are trimmed.
bool isRuleLine(QStringView line)
{
    qsizetype from = 0;
    qsizetype to = line.size();
    while (from < to && (line[from] == u' ' || line[from] == u'\t'))
        ++from;
    while (to > from && (line[to - 1] == u' ' || line[to - 1] == u'\t'))
        --to;
    if (to - from < 3)
        return false;
    for (qsizetype i = from; i < to; ++i) {
        if (line[i] != u'-' && line[i] != u'*' && line[i] != u'_')
            return false;
    }
    return true;
}

// The first unit that is not a space or tab could start a list item or a checklist box.
bool mayBeListItem(QStringView line)
{
    for (const QChar c : line) {
        if (c.isSpace())
            continue;
        return c == u'-' || c == u'*' || c == u'+' || c.isDigit();
    }
    return false;
}

// The characters the inline rules start from that a line holds, found in one pass: most lines
// hold few of them, and a rule whose character is missing looks no further.
struct InlineMarkers
{
    bool bracket = false;
    bool hash = false;
    bool star = false;
    bool underscore = false;
    bool tilde = false;
    bool equals = false;
    bool backtick = false;
};

InlineMarkers inlineMarkers(QStringView line)
{
    InlineMarkers found;
    for (const QChar c : line) {
        switch (c.unicode()) {
        case u'[':
            found.bracket = true;
            break;
        case u'#':
            found.hash = true;
            break;
        case u'*':
            found.star = true;
            break;
        case u'_':
            found.underscore = true;
            break;
        case u'~':
            found.tilde = true;
            break;
        case u'=':
            found.equals = true;
            break;
        case u'`':
            found.backtick = true;
            break;
        default:
            break;
        }
    }
    return found;
}

// Marks at both ends of a run between `marker` and `marker` fade; the inside gets `inner`.
void paintPaired(LinePaint &paint, QStringView line, QStringView marker, const Patch &inner)
{
    const QString excluded = QString(marker.front()) + u'\n';
    for (const auto &[p, end] : markedRuns(line, marker, marker, excluded)) {
        const qsizetype n = end - p;
        const qsizetype m = marker.size();
        if (n < 2 * m + 1)
            continue;
        paint.add(p + m, n - 2 * m, inner);
        paint.add(p, m, foreground(Color::Faded));
        paint.add(p + n - m, m, foreground(Color::Faded));
    }
}

} // namespace

MarkdownStyle::MarkdownStyle(const Palette &palette, const NoteFontSettings &fonts)
    : m_palette(palette)
    , m_fonts(fonts)
{ }

QFont MarkdownStyle::font(double size, bool semibold) const
{
    return m_fonts.platformFont(size, semibold);
}

QFont MarkdownStyle::font(const FontSpec &face) const
{
    if (face.mono)
        return NoteFontSettings{NoteFontChoice::mono, 1, 1}.platformFont(face.size, face.semibold);
    return font(face.size, face.semibold);
}

QColor MarkdownStyle::color(Color role) const
{
    switch (role) {
    case Color::Text:
        return m_palette.text;
    case Color::Muted:
        return m_palette.muted;
    case Color::Faded: {
        QColor faded = m_palette.muted;
        faded.setAlphaF(0.45f);
        return faded;
    }
    case Color::Accent:
        return m_palette.accent;
    case Color::AccentSoft:
        return m_palette.accentSoft;
    case Color::CodeBackground:
        return m_palette.selection;
    }
    return m_palette.text;
}

MarkdownStyle::Attributes MarkdownStyle::baseAttributes() const
{
    Attributes base;
    base.font.size = baseSize();
    return base;
}

QString MarkdownStyle::signature() const
{
    return m_palette.text.name(QColor::HexArgb) + u'|' + m_palette.accent.name(QColor::HexArgb) + u'|'
        + QString::number(int(m_fonts.choice)) + u'|' + QString::number(baseSize()) + u'|'
        + QString::number(spacing());
}

double MarkdownStyle::headingSize(qsizetype marks) const
{
    const double b = baseSize();
    return marks == 1 ? std::round(b * 1.47) : marks == 2 ? std::round(b * 1.13) : b;
}

double MarkdownStyle::lineHeight(QStringView line, int previousState) const
{
    const double b = baseSize();
    // Only a heading outside a fence stands taller; fences, tables and rules are no headings.
    if (previousState == insideFence || !line.startsWith(u'#') || TableFormat::isTableLine(line)
        || isRuleLine(line))
        return b * spacing();
    const auto heading = MarkdownLineMarks::heading(line);
    return std::max(heading ? headingSize(heading->marks) : b, b) * spacing();
}

MarkdownStyle::LineStyle MarkdownStyle::styleLine(QStringView line, int previousState) const
{
    const bool inFence = previousState == insideFence;
    const double b = baseSize();
    const FontSpec monoFont{b - 2, false, true};
    const Patch mono = Patch().withFont(monoFont);
    LinePaint paint(line.size(), baseAttributes());
    const auto whole = [&](const Patch &patch) { paint.add(0, line.size(), patch); };

    if (line.startsWith(u"```")) {
        whole(mono.withForeground(Color::Faded));
        return {paint.spans(), inFence ? outsideFence : insideFence};
    }
    if (inFence) {
        whole(mono.withBackground(Color::CodeBackground));
        return {paint.spans(), insideFence};
    }
    if (TableFormat::isTableLine(line)) {
        whole(mono);
        if (TableFormat::isSeparator(line)) {
            whole(foreground(Color::Faded));
        } else {
            for (qsizetype i = 0; i < line.size(); ++i) {
                if (line[i] == u'|' && (i == 0 || line[i - 1] != u'\\'))
                    paint.add(i, 1, foreground(Color::Faded));
            }
        }
        return {paint.spans(), outsideFence};
    }
    if (isRuleLine(line)) {
        whole(foreground(Color::Faded));
        return {paint.spans(), outsideFence};
    }

    // The block kind: at most one applies.
    if (line.startsWith(u'#')) {
        if (const auto heading = MarkdownLineMarks::heading(line)) {
            whole(Patch().withFont({headingSize(heading->marks), true, false}));
            paint.add(0, heading->end, foreground(Color::Faded));
        }
    } else if (const auto quote = MarkdownLineMarks::quoteMarker(line)) {
        whole(foreground(Color::Muted));
        paint.add(0, *quote, foreground(Color::Faded));
    } else if (mayBeListItem(line)) {
        if (const auto box = MarkdownLineMarks::checklistBox(line)) {
            paint.add(0, box->end, foreground(Color::Faded));
            if (box->mark != u' ')
                paint.add(box->end, line.size() - box->end, foreground(Color::Muted).struck());
        } else if (const auto marker = MarkdownLineMarks::listMarker(line)) {
            paint.add(0, *marker, foreground(Color::Muted));
        }
    }

    // Inline rules, in this order; each looks for its marker first, which most lines lack.
    const InlineMarkers markers = inlineMarkers(line);
    if (markers.bracket && line.contains(u"[[")) {
        for (const auto &[start, end] : markedRuns(line, u"[[", u"]]", u"[]\n"))
            paint.add(start, end - start, foreground(Color::Accent));
    }
    if (markers.hash) {
        // The tag with its "#" takes the accent; found as the pattern finds it, without running it.
        for (const QStringView name : TextPattern::tagNames(line))
            paint.add(name.data() - line.data() - 1, name.size() + 1, foreground(Color::Accent));
    }
    if (markers.star && line.contains(u"**"))
        paintPaired(paint, line, u"**", Patch().withFont({b, true, false}));
    if (markers.star || markers.underscore) {
        for (const auto &[p, end] : MarkdownLineMarks::emphases(line)) {
            const qsizetype n = end - p;
            paint.add(p + 1, n - 2, Patch().slanted());
            paint.add(p, 1, foreground(Color::Faded));
            paint.add(p + n - 1, 1, foreground(Color::Faded));
        }
    }
    if (markers.tilde && line.contains(u"~~"))
        paintPaired(paint, line, u"~~", foreground(Color::Muted).struck());
    if (markers.equals && line.contains(u"=="))
        paintPaired(paint, line, u"==", Patch().withBackground(Color::AccentSoft));
    if (markers.backtick)
        paintPaired(paint, line, u"`", mono.withBackground(Color::CodeBackground));
    return {paint.spans(), outsideFence};
}
