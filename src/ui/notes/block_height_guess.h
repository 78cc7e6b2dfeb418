#pragma once

#include "core/notes/preview_blocks.h"
#include "ui/notes/preview_fonts.h"

// The height a preview block's view is guessed to take at a width, from its text alone: nothing is
// made or laid out. A wrapped text counts a line of body text per line, wide (Hangul) characters
// an em and the others about half of one. The preview stands the blocks away from the screen at
// these heights until a scroll brings them near and they are measured, so a guess costs a walk over
// the block's text and may be off by a line or so. A plain value, made once per font change.
class BlockHeightGuess
{
public:
    explicit BlockHeightGuess(const PreviewFonts &fonts = {});

    int height(const PreviewBlocks::Block &block, int width) const;
    // One line of body text with the gap below it.
    int lineHeight() const { return m_line; }

private:
    PreviewFonts m_fonts;
    int m_line = 1;
    double m_em = 1; // the advance of a wide character
};
