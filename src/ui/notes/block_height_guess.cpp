/*
 * Estimates a block's height by arithmetic on its text or row count, using a line height and em
 * width taken once from the body font, so no text is laid out.
 */
#include "ui/notes/block_height_guess.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

using PreviewBlocks::Block;

BlockHeightGuess::BlockHeightGuess(const PreviewFonts &fonts)
    : m_fonts(fonts)
{
    const QFontMetricsF body(fonts.body());
    m_line = std::max(1, int(std::lround(body.height() + fonts.lineGap())));
    m_em = std::max(1.0, body.horizontalAdvance(u'가'));
}

int BlockHeightGuess::height(const Block &block, int width) const
{
    // Characters from U+1100 up count a full em, others 0.55: ten Latin letters at em 16 advance
    // 88, which in 50 points takes two lines. Empty text still takes one line, and the divisor
    // stays at least 1 when the inset exceeds the width.
    const auto wrapped = [width](QStringView text, double em, int line, int inset) {
        double advance = 0;
        for (const QChar c : text)
            advance += c.unicode() >= 0x1100 ? em : em * 0.55;
        return line * std::max(1, int(std::ceil(advance / std::max(width - inset, 1))));
    };
    using Kind = Block::Kind;
    switch (block.kind) {
    case Kind::heading: {
        const double scale = m_fonts.headingSize(block.level) / m_fonts.baseSize();
        return wrapped(block.text, m_em * scale, int(m_line * scale), 0) + m_fonts.headingRoom(block.level);
    }
    case Kind::check:
    case Kind::bullet:
    case Kind::numbered:
    case Kind::quote:
        return wrapped(block.text, m_em, m_line, 30 + block.indent * PreviewFonts::indentStep);
    case Kind::paragraph:
        return wrapped(block.text, m_em, m_line, 0);
    case Kind::code:
        return int(block.text.count(u'\n') + 1) * m_line + 20;
    case Kind::table:
        return int(block.rows.size()) * (m_line + 8) + 8;
    case Kind::blank:
        break;
    }
    return 2;
}
