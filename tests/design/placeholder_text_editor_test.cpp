/*
 * Tests an editor that paints a hint while it holds no text, and reports typing but not text set
 * by code. Whether the hint shows is judged by counting pixels near the theme's muted colour in a
 * grab. One editor goes through typing, deleting and setting, so the signal count carries over
 * from step to step.
 */
#include "ui/design/placeholder_text_editor.h"
#include "ui/design/theme_scope.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// How many pixels of the hint's colour the editor shows.
int mutedPixels(TextEditorWithPlaceholder &editor, const Theme &theme)
{
    const QImage image = editor.grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Each channel may be off by up to 7, which takes in slight blending at the glyph
            // edges but not pixels mostly made of background.
            if (qAbs(c.red() - theme.muted.red()) < 8 && qAbs(c.green() - theme.muted.green()) < 8
                && qAbs(c.blue() - theme.muted.blue()) < 8)
                ++count;
        }
    }
    return count;
}

} // namespace

TEST(TextEditorWithPlaceholder, ShowsTheHintOnlyWhileTheTextIsEmpty)
{
    const Theme theme = Theme::standard();
    QWidget window;
    auto *editor = new TextEditorWithPlaceholder(u"메모 — [[노트 제목]]으로 연결"_s, 13, &window);
    editor->resize(320, 80);
    ThemeScope::set(&window, theme);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_GT(mutedPixels(*editor, theme), 20) << "the hint is drawn";

    QSignalSpy edited(editor, &TextEditorWithPlaceholder::textEdited);
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Space);
    EXPECT_EQ(edited.size(), 1);
    // The signal carries the whole text after the edit, here the single space.
    EXPECT_EQ(edited.last().at(0).toString(), u" "_s);
    EXPECT_EQ(mutedPixels(*editor, theme), 0) << "a blank hides the hint";
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(edited.last().at(0).toString(), QString());
    EXPECT_GT(mutedPixels(*editor, theme), 20) << "the hint is back";

    editor->setText(u"회의록"_s);
    editor->setText(u"회의록"_s);
    // The two edits are the space and the backspace. Neither the first setText() nor the repeat
    // with equal text adds one.
    EXPECT_EQ(edited.size(), 2) << "setting the text is no edit";
    EXPECT_EQ(editor->text(), u"회의록"_s);
    // Text set by code leaves no undo step, so undo cannot bring back what the editor held before
    // it.
    EXPECT_FALSE(editor->document()->isUndoAvailable());
}
