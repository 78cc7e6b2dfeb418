/*
 * Tests the link between a note and the surface on which it is handwritten, in both directions. A
 * stroke or an undo on the canvas must reach the note's drawing data and its change time, while
 * data and pages set on the note must reach the canvas. The clock stands still unless a test
 * advances it, so change times are compared exactly.
 */
#include "core/ink/ink_drawing.h"
#include "core/notes/note_pages.h"
#include "fixtures/shell_fixture.h"
#include "ink/ink_samples.h"
#include "pointer_events.h"
#include "ui/ink/handwriting_editor.h"
#include "ui/ink/handwriting_surface.h"
#include "ui/ink/ink_canvas_view.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class HandwritingSurfaceTest : public ShellFixture
{
protected:
    Note *addNote()
    {
        auto note = std::make_unique<Note>(u"필기"_s, QString(), m_clock.now(), m_clock.now());
        // Dated a day back, so that a comparison with the clock's present time can't pass on the
        // value from creation.
        note->setUpdatedAt(m_clock.now().addDays(-1));
        return m_context->insert(std::move(note));
    }
};

} // namespace

TEST_F(HandwritingSurfaceTest, WritesTheDrawingIntoTheNote)
{
    Note *note = addNote();
    const QDateTime yesterday = note->updatedAt();
    HandwritingSurface surface(note, m_environment);
    surface.resize(800, 600);
    surface.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
    // Showing the surface must not by itself give the note a drawing.
    EXPECT_FALSE(note->hasDrawing());

    m_clock.advance(1min);
    InkCanvasView *canvas = surface.editor()->canvas();
    // The 5000 is the timestamp of the input events in milliseconds. It has no bearing on the
    // note's change time, which comes from the fixture's clock.
    PointerEvents::drag(canvas, {{40, 40}, {200, 60}}, 5000);
    ASSERT_TRUE(note->hasDrawing());
    EXPECT_EQ(note->drawingData(), canvas->model().drawing().data());
    EXPECT_EQ(note->updatedAt(), m_clock.now());
    EXPECT_NE(note->updatedAt(), yesterday);

    // Erasing the only stroke leaves the note without a drawing, not with an empty one.
    m_clock.advance(1min);
    surface.editor()->undoAction()->trigger();
    EXPECT_EQ(note->drawingData(), std::nullopt);
    EXPECT_EQ(note->updatedAt(), m_clock.now());
}

TEST_F(HandwritingSurfaceTest, FollowsChangesOfTheNoteMadeElsewhere)
{
    Note *note = addNote();
    HandwritingSurface surface(note, m_environment);
    surface.resize(800, 600);
    surface.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
    InkCanvasView *canvas = surface.editor()->canvas();
    EXPECT_TRUE(canvas->pages().isEmpty());

    // Sync brings a drawing and pages.
    const InkDrawing synced{{mouseStroke(straight({10, 10}, {90, 10}, 8))}};
    // Set while the surface is already on screen, so the canvas has to take it over without being
    // opened again.
    note->setDrawingData(synced.data());
    const QList<NotePage> pages{{600, 800, std::nullopt, QString(64, u'a')}};
    note->setPagesData(NotePages::encode(pages));
    EXPECT_EQ(canvas->model().drawing(), synced);
    EXPECT_EQ(canvas->pages(), pages);

    // Another note's change is not this surface's business.
    Note *other = addNote();
    other->setTitle(u"다른 노트"_s);
    EXPECT_EQ(canvas->model().drawing(), synced);
}
