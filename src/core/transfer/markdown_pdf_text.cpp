/*
 * Turns a note's markdown into a QTextDocument line by line. The build function prints each table
 * whole at its first line, gathers fenced lines until the fence ends, and hands the remaining
 * lines to Styler, which picks a paragraph style from how the line begins and resolves inline
 * marks into runs of formatted text. Writer puts the runs into the document and remembers between
 * calls whether a paragraph break is due. Runs bring their own line feeds: one that lacked its
 * final line feed would pull the next line into the same paragraph.
 */
#include "core/transfer/markdown_pdf_text.h"

#include "core/notes/note_lines.h"
#include "core/notes/table_format.h"
#include "core/store/fmt.h"
#include "core/text/text_pattern.h"

#include <QTextBlock>
#include <QTextCursor>
#include <optional>

using namespace Qt::StringLiterals;

namespace MarkdownPDFText {
namespace {

// Spacing of one paragraph, in points.
struct Paragraph
{
    double before = 0;
    double after = 0;
    // Extra distance added between lines, not a line height of its own.
    double lineSpacing = 3;
    double firstLineIndent = 0;
    double headIndent = 0;

    QTextBlockFormat format() const
    {
        QTextBlockFormat block;
        block.setTopMargin(before);
        block.setBottomMargin(after);
        block.setLineHeight(lineSpacing, QTextBlockFormat::LineDistanceHeight);
        block.setLeftMargin(headIndent);
        // Qt measures this indent from the left margin, while both fields count from the same
        // edge. With listParagraph(14, 16) the margin is 30 and the indent -16, so the marker
        // starts at 14 and wrapped lines at 30.
        block.setTextIndent(firstLineIndent - headIndent);
        return block;
    }
};

Paragraph listParagraph(double indent, double hang)
{
    return {0, 3, 3, indent, indent + hang};
}

struct Run
{
    QString text;
    QTextCharFormat format;
};
using Runs = QList<Run>;

QTextCharFormat charFormat(const QFont &font, const std::optional<QColor> &color = std::nullopt)
{
    QTextCharFormat format;
    // Sets every font property, including those the font leaves at their defaults, so none falls
    // back to the document's default font.
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    if (color)
        format.setForeground(*color);
    return format;
}

// Appends runs to the document. A paragraph takes the style given with the run that starts it (the
// default style without one), and its empty height from that run's font. The final line feed of the
// text starts no further paragraph.
class Writer
{
public:
    explicit Writer(QTextDocument &document)
        : m_cursor(&document)
    { }

    void append(const Runs &runs, const std::optional<Paragraph> &paragraph)
    {
        const QTextBlockFormat block = paragraph ? paragraph->format() : QTextBlockFormat();
        for (const Run &run : runs) {
            const QStringList pieces = run.text.split(u'\n');
            for (qsizetype i = 0; i < pieces.size(); ++i) {
                if (i > 0) {
                    // A line feed first settles the break left by the one before it, then leaves
                    // its own pending. So "a\n\nb" gives a, an empty paragraph and b, while the
                    // break after a closing "\n" waits for text that may never come.
                    startParagraph(block, run.format);
                    m_breakPending = true;
                }
                if (!pieces[i].isEmpty()) {
                    startParagraph(block, run.format);
                    m_cursor.insertText(pieces[i], run.format);
                }
            }
        }
    }

private:
    void startParagraph(const QTextBlockFormat &block, const QTextCharFormat &format)
    {
        if (m_breakPending) {
            m_cursor.insertBlock();
            m_breakPending = false;
            m_atStart = true;
        }
        // Inside a paragraph this does nothing, so later runs keep their own character format but
        // cannot change the paragraph's style.
        if (!m_atStart)
            return;
        m_cursor.setBlockFormat(block);
        m_cursor.setBlockCharFormat(format);
        m_atStart = false;
    }

    QTextCursor m_cursor;
    // True until the current block has been given its style.
    bool m_atStart = true;
    // A line feed has been read but its new block is not inserted yet.
    bool m_breakPending = false;
};

QString captured(const TextPattern::Match &match, const QString &text, int group)
{
    return match.captured(text, group).toString();
}

const TextPattern &headingPattern()
{
    // White space must follow the marks, so "#tag" and seven "#" are no headings. Like the other
    // patterns it is built once, on first use, which C++ keeps correct when several threads arrive
    // together.
    static const TextPattern pattern(uR"(^(#{1,6})\s+(.*)$)");
    return pattern;
}

const TextPattern &checkPattern()
{
    // Has to be tried before the bullet pattern, which also matches "- [ ] a" and would print the
    // brackets as text.
    static const TextPattern pattern(uR"(^[-*+]\s+\[([ xX])\]\s*(.*)$)");
    return pattern;
}

const TextPattern &bulletPattern()
{
    static const TextPattern pattern(uR"(^[-*+]\s+(.*)$)");
    return pattern;
}

const TextPattern &numberedPattern()
{
    // Group 1 keeps the number with its "." or ")", so items print as numbered in the note and are
    // never renumbered.
    static const TextPattern pattern(uR"(^(\d+[.)])\s+(.*)$)");
    return pattern;
}

const TextPattern &quotePattern()
{
    static const TextPattern pattern(uR"(^>\s?(.*)$)");
    return pattern;
}

// Groups: 1 strong, 2 emphasis, 3 code, 4 wiki link, 5 to 7 a tag (lead, "#" and name, name), 8
// strikethrough, 9 highlight.
const TextPattern &inlinePattern()
{
    // Strong stands before emphasis because the emphasis alternative would otherwise take "**a*"
    // out of "**a**". Groups 8 and 9 rely on the tag source holding exactly three groups; changing
    // that count shifts them.
    static const TextPattern pattern(uR"(\*\*(.+?)\*\*|\*(.+?)\*|`(.+?)`|\[\[(.+?)\]\]|)"_s
        + TextPattern::tagSource().toString() + uR"(|~~(.+?)~~|==(.+?)==)"_s);
    return pattern;
}

class Styler
{
public:
    explicit Styler(const NoteFontSettings &fonts)
        : m_fonts(fonts)
    { }

    // The note font at a print size, 1.25 times larger for the pen face.
    QFont noteFont(double size, bool bold) const
    {
        return exactly(m_fonts.platformFont(size, bold), scaled(size));
    }
    QFont bodyFont() const { return noteFont(11.5, false); }
    static QFont monoFont(double size)
    {
        return exactly(NoteFontSettings{NoteFontChoice::mono, 1, 1}.platformFont(size, false), size);
    }

    // One piece of text with its marks resolved over the base attributes.
    Runs inlined(const QString &text, const QTextCharFormat &base) const
    {
        // Marks do not nest: the text inside one is added as it stands, so "**a `b`**" prints bold
        // with its backticks showing.
        Runs runs;
        QStringView rest(text);
        while (!rest.isEmpty()) {
            const std::optional<TextPattern::Match> m = inlinePattern().findFirst(rest);
            if (!m)
                break;
            if (m->start() > 0)
                runs.append({rest.left(m->start()).toString(), base});
            // Offsets count from the start of `rest`, not of the whole text. In "a **b** c" the
            // match spans 2 to 7: "a " goes in plain, "b" bold, and the loop goes on with " c".
            appendMark(runs, rest, *m, base);
            // An empty match (none of the alternatives can be empty) would never move on.
            rest = rest.mid(std::max(m->end(), m->start() + 1));
        }
        if (!rest.isEmpty())
            runs.append({rest.toString(), base});
        return runs;
    }

    // The first matching branch wins, so their order matters. Patterns see the trimmed line; the
    // untrimmed one serves only to measure the indent.
    void line(Writer &out, const QString &line, const QString &trimmed) const
    {
        // Whole-number division: every two leading spaces make one step of 14 points, so five
        // spaces give 28.
        const double indent = double(leadingSpaces(line) / 2) * 14;
        const QColor ink = MarkdownPDFText::ink();
        const QColor muted = MarkdownPDFText::muted();
        if (trimmed.isEmpty()) {
            // An empty paragraph in a small font, which makes the gap lower than a line of body
            // text.
            out.append({{u"\n"_s, charFormat(noteFont(6.9, false))}}, std::nullopt);
        } else if (const auto m = headingPattern().findFirst(trimmed)) {
            const qsizetype level = captured(*m, trimmed, 1).size();
            // Levels three to six share one size.
            const double size = level == 1 ? 18 : level == 2 ? 15 : 13;
            const Paragraph paragraph{level <= 2 ? 10.0 : 6.0, 4, 3, 0, 0};
            out.append(
                inlined(captured(*m, trimmed, 2) + u'\n', charFormat(noteFont(size, true), ink)), paragraph);
        } else if (const auto m = checkPattern().findFirst(trimmed)) {
            const bool done = captured(*m, trimmed, 1) != u" ";
            const QColor color = done ? muted : ink;
            Runs runs{{done ? u"☑ "_s : u"☐ "_s, charFormat(bodyFont(), color)}};
            QTextCharFormat text = charFormat(bodyFont(), color);
            // Struck out after the marks are resolved, so code, links and tags inside a done item
            // are struck too, but not its box.
            for (Run &run : inlined(captured(*m, trimmed, 2), text)) {
                if (done)
                    run.format.setFontStrikeOut(true);
                runs.append(run);
            }
            // This run's format goes unused, as the box has already started the paragraph; it only
            // leaves the break pending.
            runs.append({u"\n"_s, QTextCharFormat()});
            out.append(runs, listParagraph(indent, 16));
        } else if (const auto m = bulletPattern().findFirst(trimmed)) {
            Runs runs{{u"•  "_s, charFormat(bodyFont(), muted)}};
            runs.append(inlined(captured(*m, trimmed, 1) + u'\n', charFormat(bodyFont(), ink)));
            out.append(runs, listParagraph(indent, 14));
        } else if (const auto m = numberedPattern().findFirst(trimmed)) {
            Runs runs{{captured(*m, trimmed, 1) + u' ', charFormat(monoFont(10), muted)}};
            runs.append(inlined(captured(*m, trimmed, 2) + u'\n', charFormat(bodyFont(), ink)));
            out.append(runs, listParagraph(indent, 18));
        } else if (const auto m = quotePattern().findFirst(trimmed)) {
            // Both indents are 4, so the source indent is dropped and wrapped lines start below
            // the bar, not after it.
            out.append(inlined(u"┃ "_s + captured(*m, trimmed, 1) + u'\n', charFormat(bodyFont(), muted)),
                Paragraph{0, 4, 3, 4, 4});
        } else {
            out.append(
                inlined(trimmed + u'\n', charFormat(bodyFont(), ink)), Paragraph{0, 5, 3, indent, indent});
        }
    }

private:
    // For the pen face 11.5 becomes 14.375.
    double scaled(double size) const { return m_fonts.choice == NoteFontChoice::pen ? size * 1.25 : size; }

    // The face as chosen, at a fractional point size.
    static QFont exactly(QFont font, double size)
    {
        font.setPointSizeF(size);
        return font;
    }

    static qsizetype leadingSpaces(const QString &line)
    {
        qsizetype n = 0;
        while (n < line.size() && line[n] == u' ')
            ++n;
        return n;
    }

    void appendMark(
        Runs &runs, QStringView text, const TextPattern::Match &m, const QTextCharFormat &base) const
    {
        // This size already includes the pen scaling. That is why strong text below goes through
        // exactly() and not noteFont(), which would enlarge it a second time.
        const double size = base.font().pointSizeF();
        QTextCharFormat format = base;
        if (m.has(1)) {
            format.setFont(
                exactly(m_fonts.platformFont(size, true), size), QTextCharFormat::FontPropertiesAll);
            runs.append({m.captured(text, 1).toString(), format});
        } else if (m.has(2)) {
            format.setFontItalic(true);
            runs.append({m.captured(text, 2).toString(), format});
        } else if (m.has(3)) {
            format.setFont(monoFont(size - 1.5), QTextCharFormat::FontPropertiesAll);
            format.setBackground(codeBackground());
            runs.append({m.captured(text, 3).toString(), format});
        } else if (m.has(4)) {
            const QString link = m.captured(text, 4).toString();
            QString shown = link;
            // The last part that is not empty is shown: "[[a|b]]" prints b and "[[a|]]" prints a.
            // With nothing but bars the link text itself stays.
            const QStringList pieces = link.split(u'|');
            for (auto it = pieces.crbegin(); it != pieces.crend(); ++it) {
                if (!it->isEmpty()) {
                    shown = *it;
                    break;
                }
            }
            runs.append({shown, base});
        } else if (m.has(6)) {
            // The lead is matched text in front of the "#"; it must be put back in the base format
            // or it would vanish from the line.
            if (!m.captured(text, 5).isEmpty())
                runs.append({m.captured(text, 5).toString(), base});
            format.setForeground(muted());
            runs.append({m.captured(text, 6).toString(), format});
        } else if (m.has(8)) {
            format.setFontStrikeOut(true);
            format.setForeground(muted());
            runs.append({m.captured(text, 8).toString(), format});
        } else if (m.has(9)) {
            format.setBackground(highlight());
            runs.append({m.captured(text, 9).toString(), format});
        }
    }

    NoteFontSettings m_fonts;
};

// Tabs are already spaces here.
QString withoutOuterSpaces(const QString &line)
{
    // Only the space character is cut, unlike QString::trimmed; a line of spaces alone comes out
    // empty and so counts as blank.
    qsizetype start = 0, end = line.size();
    while (start < end && line[start] == u' ')
        ++start;
    while (end > start && line[end - 1] == u' ')
        --end;
    return line.mid(start, end - start);
}

} // namespace

QColor ink()
{
    return QColor::fromRgbF(0.067f, 0.067f, 0.067f);
}

QColor muted()
{
    return QColor::fromRgbF(0.47f, 0.47f, 0.47f);
}

QColor codeBackground()
{
    return QColor::fromRgbF(0.95f, 0.95f, 0.95f);
}

QColor highlight()
{
    return QColor::fromRgbF(1.0f, 0.93f, 0.6f);
}

std::unique_ptr<QTextDocument> build(
    const QString &title, const QDateTime &date, const QString &markdown, const NoteFontSettings &fonts)
{
    auto document = std::make_unique<QTextDocument>();
    // The document is only built and rendered, so no undo steps are recorded for the insertions.
    document->setUndoRedoEnabled(false);
    const Styler styler(fonts);
    Writer out(*document);
    if (!title.isEmpty())
        out.append({{title + u'\n', charFormat(styler.noteFont(22, true), ink())}}, Paragraph{0, 4, 3, 0, 0});
    out.append(
        {{Fmt::isoDate(date) + u'\n', charFormat(Styler::monoFont(10), muted())}}, Paragraph{0, 18, 3, 0, 0});

    const QList<QStringView> lines = NoteLines::split(markdown);
    const QList<TableFormat::Block> tables = TableFormat::blocks(markdown);
    const auto codeBlock = [&](const QStringList &code) {
        // One run holds all the code lines. Writer splits it again, so a blank code line becomes
        // an empty paragraph in the mono font.
        return Runs{{code.join(u'\n') + u'\n', [] {
                         QTextCharFormat format = charFormat(Styler::monoFont(10), ink());
                         format.setBackground(codeBackground());
                         return format;
                     }()}};
    };
    bool inFence = false;
    QStringList code;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Both ends of a block are inclusive. Comparing them with `i` requires that NoteLines and
        // TableFormat number the note's lines alike.
        const auto table = std::find_if(tables.cbegin(), tables.cend(),
            [i](const TableFormat::Block &b) { return b.firstLine <= i && i <= b.lastLine; });
        if (table != tables.cend()) {
            if (table->firstLine == i)
                out.append(
                    {{TableFormat::render(table->rows) + u'\n', charFormat(Styler::monoFont(9.5), ink())}},
                    Paragraph{4, 8, 3, 0, 0});
            // Skipped ahead of the fence test, so a line within a table can neither open nor close
            // a fence.
            continue;
        }
        QString line = lines[i].toString();
        // Must come before trimming and indent measuring, which know only spaces; one leading tab
        // thus counts as two indent steps.
        line.replace(u'\t', u"    "_s);
        const QString trimmed = withoutOuterSpaces(line);
        // Whatever follows the backticks is dropped, so a language name is not printed.
        if (trimmed.startsWith(u"```"_s)) {
            if (inFence) {
                out.append(codeBlock(code), Paragraph{0, 8, 3, 0, 0});
                code.clear();
            }
            inFence = !inFence;
        } else if (inFence) {
            // The untrimmed line, to keep the code's own indentation.
            code.append(line);
        } else {
            styler.line(out, line, trimmed);
        }
    }
    // A fence left open at the end of the note still prints its lines, in the default paragraph
    // style; without any lines it prints nothing.
    if (inFence && !code.isEmpty())
        out.append(codeBlock(code), std::nullopt);
    return document;
}

} // namespace MarkdownPDFText
