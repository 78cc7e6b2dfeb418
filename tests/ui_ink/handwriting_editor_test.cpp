/*
 * Runs a HandwritingEditor with its toolbar, canvas and popovers on a temporary settings file and
 * a manual clock. Input goes in through buttons, keys, sliders and simulated mouse strokes; the
 * results are read from the canvas model, the stored settings and the dataWritten signal that
 * hands new bytes to the note. Editors opened within one test share the same settings, which is
 * how remembered tools, bar state and scroll positions are checked. The last test stands apart and
 * looks at the drawn pixels of swatches and dots.
 */
#include "core/ink/ink_prefs.h"
#include "core/notes/note_position.h"
#include "core/store/defaults.h"
#include "core/store/settings_table.h"
#include "ink/ink_samples.h"
#include "platform/api/manual_clock.h"
#include "pointer_events.h"
#include "ui/design/dot.h"
#include "ui/design/theme_scope.h"
#include "ui/ink/handwriting_editor.h"
#include "ui/ink/ink_canvas_view.h"
#include "ui/ink/ink_color_field.h"
#include "ui/ink/ink_color_popover.h"
#include "ui/ink/ink_swatch.h"
#include "ui/ink/ink_toolbar.h"
#include "ui/ink/ink_width_dot.h"
#include "ui/ink/ink_width_popover.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QList<NotePage> pagesEndingAt1800()
{
    // Tops at 24 and 24 + 864 + 24 = 912; the second ends at 912 + 888 = 1800.
    return {{600, 864, std::nullopt, QString(64, u'd')}, {600, 888, std::nullopt, QString(64, u'e')}};
}

// Holds the state that outlives a single editor. A test can destroy one editor and open another to
// see what was remembered.
class HandwritingEditorTest : public ::testing::Test
{
protected:
    // Opens a shown editor of the given size. It reports a missing window with EXPECT because
    // GoogleTest's ASSERT macros return without a value and cannot be used in a function that
    // returns one.
    std::unique_ptr<HandwritingEditor> open(const std::optional<QByteArray> &data = std::nullopt,
        const QList<NotePage> &pages = {}, const std::optional<QString> &key = std::nullopt,
        QSize size = QSize(900, 700))
    {
        auto editor = std::make_unique<HandwritingEditor>(defaults, clock, data, pages, key);
        editor->resize(size);
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        QCoreApplication::processEvents(); // the deferred restore of the scroll position
        return editor;
    }

    // A short stroke drawn with the mouse on the editor's canvas.
    void scribble(HandwritingEditor &editor, double y = 100)
    {
        PointerEvents::drag(editor.canvas(), {{40, y}, {120, y + 10}, {200, y}}, ms);
        ms += 5000;
    }

    // Declared before `defaults`, which needs its path. Members are destroyed in reverse order, so
    // the folder outlives the object that uses the file in it.
    QTemporaryDir dir;
    Defaults defaults{dir.filePath(u"settings.json"_s)};
    ManualClock clock{QDateTime(QDate(2025, 3, 5), QTime(9, 0))};
    quint64 ms = 100'000;
};

} // namespace

TEST_F(HandwritingEditorTest, SizesTheCanvasToThePagesAndTheArea)
{
    const struct
    {
        const char *name;
        QList<NotePage> pages;
        double width;
        double height;
    } cases[] = {
        {"nominal: no pages", {}, 900, 2400},
        {"nominal: pages ending at 1800, 900 wide", pagesEndingAt1800(), 900, 2880},
        {"nominal: the same pages 600 wide", pagesEndingAt1800(), 600, 1920},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Pages ending at 1800 give 1920 at their own width of 600, and the whole height scales
        // with the width: 1920 × 900 / 600 = 2880.
        EXPECT_DOUBLE_EQ(HandwritingEditor::canvasHeight(c.pages, c.width), c.height);
    }

    // The canvas fills the area's width and at least its height.
    auto paged = open(std::nullopt, pagesEndingAt1800());
    // The viewport and not the editor is the measure, since the toolbar and the scroll bar take
    // their share of the 900 by 700.
    const QSize viewport = paged->scrollArea()->viewport()->size();
    EXPECT_EQ(paged->canvas()->width(), viewport.width());
    EXPECT_EQ(paged->canvas()->height(), int(std::ceil(viewport.width() / 600.0 * 1920)));
    // At most 300 wide, the pages need no more than 300 / 600 × 1920 = 960, far less than the
    // area, so the canvas is stretched to the viewport's height.
    paged->resize(300, 4000);
    QCoreApplication::processEvents();
    EXPECT_EQ(paged->canvas()->height(), paged->scrollArea()->viewport()->height());
}

TEST_F(HandwritingEditorTest, ShowsTheOpenOrTheCollapsedBarAndRemembersIt)
{
    auto editor = open();
    InkToolbar *bar = editor->toolbar();
    EXPECT_TRUE(bar->fullBar()->isVisible());
    EXPECT_FALSE(bar->collapsedBar()->isVisible());
    EXPECT_EQ(bar->collapsedText(), u"펜 · 2.8pt"_s);
    EXPECT_EQ(bar->clearButton()->toolTip(), u"모두 지우기"_s);
    EXPECT_EQ(bar->collapseButton()->toolTip(), u"도구 막대 접기"_s);

    bar->collapseButton()->click();
    EXPECT_FALSE(bar->fullBar()->isVisible());
    EXPECT_TRUE(bar->collapsedBar()->isVisible());
    // The state is written at the click, not when the editor closes.
    EXPECT_EQ(defaults.stored(Settings::inkToolbarOpen), false);

    // Another note's editor opens collapsed too, until "도구 ▾".
    editor.reset();
    auto next = open();
    EXPECT_TRUE(next->toolbar()->collapsedBar()->isVisible());
    EXPECT_EQ(next->toolbar()->expandButton()->text(), u"도구 ▾"_s);
    next->toolbar()->expandButton()->click();
    EXPECT_TRUE(next->toolbar()->fullBar()->isVisible());
    EXPECT_EQ(defaults.stored(Settings::inkToolbarOpen), true);
}

TEST_F(HandwritingEditorTest, ScrollsTheOpenBarSidewaysRatherThanSqueezingIt)
{
    const struct
    {
        const char *name;
        int width;
        bool scrolls;
    } cases[] = {
        {"nominal: a wide pane holds the whole row", 900, false},
        {"nominal: the editor pane of a 760-wide window holds it too", 520, false},
        {"edge: the notes tab's narrowest editor pane", 480, true},
        {"edge: narrower still", 300, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new editor for each width, so that every case begins with the layout of a freshly
        // opened pane.
        auto editor = open(std::nullopt, {}, std::nullopt, QSize(c.width, 500));
        InkToolbar *bar = editor->toolbar();
        bar->toolButton(InkTool::marker)->click(); // "16.0pt", the longer size text
        QCoreApplication::processEvents();
        QPushButton *size = bar->sizeButton();
        EXPECT_EQ(size->text(), u"16.0pt"_s);
        // The row must scroll rather than clip: the button keeps its text's width plus 8 pixels
        // even in a pane of 300.
        EXPECT_GE(size->width(), size->fontMetrics().horizontalAdvance(size->text()) + 8) << "the text fits";
        EXPECT_GE(bar->collapseButton()->width(), bar->collapseButton()->sizeHint().width());
        auto *scroll = bar->fullBar()->findChild<QScrollArea *>();
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum() > 0, c.scrolls);
        // The bar must not force the editor to be wider than the pane it was given.
        EXPECT_LE(bar->width(), c.width);
        // Clear and collapse stay in view however far the row scrolls.
        for (const QToolButton *end : {bar->clearButton(), bar->collapseButton()})
            EXPECT_TRUE(bar->fullBar()->rect().contains(end->geometry())) << end->toolTip().toStdString();
    }
}

TEST_F(HandwritingEditorTest, ShowsEachToolWithItsColourAndWidths)
{
    // The rows run on one editor in this order. The eraser comes after the marker, and still the
    // canvas goes back to the pen's 2.8 and not the marker's 16.
    const struct
    {
        const char *name;
        InkTool tool;
        QString collapsed;
        bool colours;
        QStringList dotTips;
        double canvasWidth;
    } cases[] = {
        {"nominal: pen", InkTool::pen, u"펜 · 2.8pt"_s, true,
            {u"굵기 0.500000"_s, u"굵기 1.500000"_s, u"굵기 3.000000"_s}, 2.8},
        {"nominal: marker", InkTool::marker, u"형광펜 · 16.0pt"_s, true,
            {u"굵기 10.000000"_s, u"굵기 16.000000"_s, u"굵기 24.000000"_s}, 16},
        {"nominal: the eraser draws no colour and keeps the pen's width", InkTool::eraser, u"지우개 · 20pt"_s,
            false, {u"굵기 10.000000"_s, u"굵기 20.000000"_s, u"굵기 40.000000"_s}, 2.8},
    };
    auto editor = open();
    InkToolbar *bar = editor->toolbar();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bar->toolButton(c.tool)->click();
        EXPECT_EQ(editor->tools().tool(), c.tool);
        EXPECT_EQ(bar->collapsedText(), c.collapsed);
        EXPECT_EQ(bar->colorGroup()->isVisible(), c.colours);
        // isHidden() is the dot's own flag. isVisible() would be false for every tool here,
        // because the collapsed bar around the dot is not shown.
        EXPECT_EQ(bar->collapsedDot()->isHidden(), !c.colours);
        QStringList tips;
        for (InkWidthDot *dot : bar->widthDots())
            tips.append(dot->toolTip());
        EXPECT_EQ(tips, c.dotTips);
        EXPECT_EQ(editor->canvas()->model().tool(), c.tool);
        EXPECT_DOUBLE_EQ(editor->canvas()->model().width(), c.canvasWidth);
        // The eraser's size is kept apart from the drawing width and stays 20 whichever tool is
        // chosen.
        EXPECT_DOUBLE_EQ(editor->canvas()->model().eraserSize(), 20);
    }
    // The remembered tool is the last drawing tool.
    EXPECT_EQ(defaults.value(Settings::inkLastTool), u"marker"_s);
}

TEST_F(HandwritingEditorTest, PicksWidthsByDotAndSlider)
{
    auto editor = open();
    InkToolbar *bar = editor->toolbar();
    // A dot counts as selected when the width is close to its preset: 1.52 is 0.02 from 1.5 and
    // matches, 1.56 is 0.06 away and does not.
    const struct
    {
        const char *name;
        double width;
        QList<bool> selected;
    } cases[] = {
        {"nominal: 1.52 is the middle preset", 1.52, {false, true, false}},
        {"edge: 1.56 is none", 1.56, {false, false, false}},
        {"nominal: the largest", 3.0, {false, false, true}},
    };
    bar->openWidthPopover();
    InkWidthPopover *popover = bar->widthPopover();
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->caption(), u"펜 굵기 · 2.8pt"_s);
    EXPECT_EQ(popover->slider()->width(), 220);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The slider works in hundredths of a point, so 1.52 becomes 152. Rounding matters because
        // the product may fall just below the whole number, and a plain cast would cut it down.
        popover->slider()->setValue(int(std::lround(c.width * 100)));
        QList<bool> selected;
        for (InkWidthDot *dot : bar->widthDots())
            selected.append(dot->isSelected());
        EXPECT_EQ(selected, c.selected);
        EXPECT_DOUBLE_EQ(editor->canvas()->model().width(), c.width);
        // Widths are stored by tool name, and each move of the slider updates the pen's entry.
        EXPECT_EQ(defaults.value(Settings::inkLastWidths).value(u"pen"_s).toDouble(), c.width);
    }
    popover->close();

    // A dot writes its preset; the slider ends at the tool's range.
    bar->widthDots().first()->click();
    EXPECT_DOUBLE_EQ(editor->tools().width(), 0.5);
    EXPECT_EQ(bar->sizeButton()->text(), u"0.5pt"_s);
    // `popover` was fetched before it was closed and is used again here, so the bar has to keep
    // one popover and show it anew instead of creating another.
    bar->openWidthPopover();
    // In hundredths again: the pen goes from 0.3 to 12 points.
    EXPECT_EQ(popover->slider()->minimum(), 30);
    EXPECT_EQ(popover->slider()->maximum(), 1200);
}

TEST_F(HandwritingEditorTest, AddsAndRemovesPenColours)
{
    auto editor = open();
    InkToolbar *bar = editor->toolbar();
    // The four base colours; added colours come after them, which puts the first one at index 4.
    EXPECT_EQ(bar->swatches().size(), 4);
    EXPECT_EQ(bar->addColorButton()->toolTip(), u"펜 색 추가 (추가한 색은 오른쪽 클릭으로 지웁니다)"_s);

    // The blue base colour.
    bar->swatches()[1]->click();
    EXPECT_EQ(InkPrefs::hex(editor->canvas()->model().color()), u"#2F6FDE"_s);
    EXPECT_TRUE(bar->swatches()[1]->isSelected());

    // Cancel leaves list and pen alone.
    bar->openColorPopover();
    InkColorPopover *popover = bar->colorPopover();
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isVisible());
    // Choosing only changes the popover. The pen and the list are left alone until the colour is
    // added.
    popover->setChosenColor(QColor(0x12, 0x34, 0x56));
    for (QPushButton *button : popover->findChildren<QPushButton *>()) {
        if (button->text() == u"취소")
            button->click();
    }
    EXPECT_FALSE(popover->isVisible());
    EXPECT_EQ(bar->swatches().size(), 4);
    EXPECT_EQ(InkPrefs::hex(editor->tools().color()), u"#2F6FDE"_s);

    // The picker: a click in the field, then a colour typed as text.
    bar->openColorPopover();
    InkColorField *field = popover->findChild<InkColorField *>();
    QLineEdit *hex = popover->findChild<QLineEdit *>();
    ASSERT_TRUE(field && hex);
    // Red sets the hue of the field. The click then changes saturation and brightness: the right
    // edge is full saturation, the middle of the height half brightness, hence about 128 for red
    // and nearly 0 for the others.
    field->setColor(Qt::red);
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 1, InkColorField::fieldHeight / 2));
    // The text field follows the picker, just as the typed text below moves the picker the other
    // way.
    EXPECT_EQ(InkPrefs::hex(popover->chosenColor()), hex->text());
    // Full saturation at half brightness.
    EXPECT_NEAR(popover->chosenColor().red(), 128, 3);
    EXPECT_LE(popover->chosenColor().green(), 2);
    EXPECT_LE(popover->chosenColor().blue(), 2);
    // Emptied first, as keyClicks() adds to the text that is there. Lower case is accepted and
    // comes back in upper case.
    hex->clear();
    QTest::keyClicks(hex, u"#a1b2c3"_s);
    EXPECT_EQ(InkPrefs::hex(popover->chosenColor()), u"#A1B2C3"_s);
    popover->close();

    // "추가" adds the colour and makes it the pen colour; adding it again adds no second swatch.
    bar->openColorPopover();
    // Reopening starts from the pen's colour again; the typed #A1B2C3 was dropped when the popover
    // closed.
    EXPECT_EQ(InkPrefs::hex(popover->chosenColor()), u"#2F6FDE"_s);
    popover->setChosenColor(QColor(0x12, 0x34, 0x56));
    popover->add();
    EXPECT_FALSE(popover->isVisible());
    // Moves the pen to another colour, so that the second addition has something to change: it
    // must select the existing swatch even though it adds none.
    bar->swatches()[1]->click();
    bar->addColor(QColor(0x12, 0x34, 0x56));
    // One entry only, although the colour was added twice.
    EXPECT_EQ(defaults.value(Settings::customInkColors), u"#123456"_s);
    ASSERT_EQ(bar->swatches().size(), 5);
    EXPECT_TRUE(bar->swatches()[4]->isSelected());
    EXPECT_FALSE(bar->swatches()[1]->isSelected());
    EXPECT_EQ(InkPrefs::hex(editor->canvas()->model().color()), u"#123456"_s);

    // Removing the pen's own colour keeps it as the pen colour.
    bar->removeColor(u"#123456"_s);
    EXPECT_EQ(bar->swatches().size(), 4);
    EXPECT_EQ(InkPrefs::hex(editor->tools().color()), u"#123456"_s);
}

TEST_F(HandwritingEditorTest, UndoesAndRedoesByShortcutInBothForms)
{
    for (bool open : {true, false}) {
        SCOPED_TRACE(open ? "open bar" : "collapsed bar");
        // Set before the editor is created, which reads it when it opens.
        defaults.set(Settings::inkToolbarOpen, open);
        // `this->` is needed because the loop variable hides the member function of the same name.
        auto editor = this->open();
        editor->activateWindow();
        // Shortcuts are only delivered in an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        EXPECT_FALSE(editor->undoAction()->isEnabled());
        scribble(*editor, 100);
        scribble(*editor, 200);
        // A reference to the live model, so the counts below follow each undo and redo.
        const InkCanvasModel &model = editor->canvas()->model();
        ASSERT_EQ(model.drawing().strokes.size(), 2);
        EXPECT_TRUE(editor->undoAction()->isEnabled());
        EXPECT_FALSE(editor->redoAction()->isEnabled());

        // Sent to the editor itself and not to a toolbar button, so the shortcut has to work while
        // the full bar is hidden too.
        QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(model.drawing().strokes.size(), 1);
        EXPECT_TRUE(editor->redoAction()->isEnabled());
        QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(model.drawing().strokes.size(), 2);
        EXPECT_EQ(editor->undoAction()->toolTip(), u"실행 취소"_s);
        EXPECT_EQ(editor->redoAction()->toolTip(), u"다시 실행"_s);
    }
}

TEST_F(HandwritingEditorTest, ClearsAfterAskingAndCanUndoIt)
{
    auto editor = open();
    // Counts the times the editor hands new bytes to the note; it is attached after opening, so
    // only later writes are seen.
    QSignalSpy written(editor.get(), &HandwritingEditor::dataWritten);
    InkToolbar *bar = editor->toolbar();
    EXPECT_FALSE(bar->clearButton()->isEnabled());
    scribble(*editor);
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(bar->clearButton()->isEnabled());

    // Clicks Clear and then answers the question: true presses the destructive button, false the
    // first one with another role. The click returns while the box is still open, which is what
    // allows the test to press a button in it.
    const auto answer = [&](bool clear) {
        bar->clearButton()->click();
        QMessageBox *box = editor->clearConfirmation();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), u"손글씨를 모두 지울까요?"_s);
        for (QAbstractButton *button : box->buttons()) {
            if ((box->buttonRole(button) == QMessageBox::DestructiveRole) == clear) {
                EXPECT_EQ(clear, button->text() == u"모두 지우기");
                button->click();
                break;
            }
        }
        // Lets the answer take effect before the caller looks at the drawing.
        QCoreApplication::processEvents();
    };
    answer(false);
    EXPECT_EQ(editor->canvas()->model().drawing().strokes.size(), 1);
    // Declining writes nothing: the count stays at the one write of the stroke.
    EXPECT_EQ(written.size(), 1);
    answer(true);
    EXPECT_TRUE(editor->canvas()->model().drawing().strokes.isEmpty());
    ASSERT_EQ(written.size(), 2);
    // A cleared drawing is handed over as no data at all, not as an encoded drawing without
    // strokes, so the note does not keep an empty one.
    EXPECT_EQ(written.last().first().value<std::optional<QByteArray>>(), std::nullopt);
    EXPECT_FALSE(bar->clearButton()->isEnabled());

    // Clearing is one step in the history, so a single undo brings the stroke back and enables
    // Clear again.
    editor->undoAction()->trigger();
    EXPECT_EQ(editor->canvas()->model().drawing().strokes.size(), 1);
    EXPECT_TRUE(bar->clearButton()->isEnabled());
}

TEST_F(HandwritingEditorTest, FollowsTheNotesDataWithoutLosingItsOwnHistory)
{
    auto editor = open();
    QSignalSpy written(editor.get(), &HandwritingEditor::dataWritten);
    scribble(*editor);
    scribble(*editor, 200);
    ASSERT_EQ(written.size(), 2);
    // The note now holds what the canvas wrote: handing it back changes nothing.
    editor->setData(written.last().first().value<std::optional<QByteArray>>());
    EXPECT_TRUE(editor->undoAction()->isEnabled());
    EXPECT_EQ(editor->canvas()->model().drawing().strokes.size(), 2);
    // A drawing from elsewhere replaces it and its history.
    editor->setData(InkDrawing{{mouseStroke(straight({10, 10}, {90, 10}, 8))}}.data());
    EXPECT_FALSE(editor->undoAction()->isEnabled());
    EXPECT_EQ(editor->canvas()->model().drawing().strokes.size(), 1);
    // Data set from outside is not reported back through dataWritten; otherwise the note would be
    // written again with what it had just supplied.
    EXPECT_EQ(written.size(), 2);
}

TEST_F(HandwritingEditorTest, KeepsBytesItCannotReadAndSaysSo)
{
    const QByteArray foreign("another program's drawing");
    // Unreadable bytes open an empty canvas with a notice instead of an error.
    auto editor = open(foreign);
    QSignalSpy written(editor.get(), &HandwritingEditor::dataWritten);
    EXPECT_TRUE(editor->notice()->isVisible());
    EXPECT_EQ(editor->notice()->text(), u"이 필기는 이 기기에서 열 수 없습니다"_s);
    EXPECT_FALSE(editor->toolbar()->clearButton()->isEnabled());
    // The stroke has to be ignored. Accepting it would replace the foreign bytes with a drawing
    // that holds only this stroke.
    scribble(*editor);
    EXPECT_TRUE(editor->canvas()->model().drawing().strokes.isEmpty());
    EXPECT_TRUE(written.isEmpty());
    // The original bytes are still what the canvas hands out, so the note's data survives being
    // opened here.
    EXPECT_EQ(editor->canvas()->model().currentData(), foreign);

    // Readable data ends this state, and the notice goes away without reopening the editor.
    editor->setData(InkDrawing{{mouseStroke(straight({10, 10}, {90, 10}, 8))}}.data());
    EXPECT_FALSE(editor->notice()->isVisible());
}

TEST_F(HandwritingEditorTest, RemembersTheScrollPositionInNoteUnits)
{
    const QString key = u"3F2504E0-4F89-11D3-9A0C-0305E82C3301"_s;
    QList<NotePage> pages;
    for (int i = 0; i < 8; ++i)
        pages.append({600, 800, std::nullopt, QString(64, u'f')});

    auto editor = open(std::nullopt, pages, key, QSize(612, 500));
    // Screen pixels per note unit at this width; positions are divided by it when stored and
    // multiplied when restored.
    const double scale = editor->canvas()->pageScale();
    QScrollBar *bar = editor->scrollArea()->verticalScrollBar();
    bar->setValue(1200);
    // The position is written once 400 ms have passed after scrolling: nothing after 399, the
    // entry after one more. Each scroll therefore does not cause a write of its own.
    clock.advance(399ms);
    EXPECT_FALSE(NotePosition::load(defaults, u"ink."_s + key));
    clock.advance(1ms);
    const std::optional<QList<double>> saved = NotePosition::load(defaults, u"ink."_s + key);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), 3);
    EXPECT_EQ(saved->at(0), 0);
    // The second number is the vertical offset in note units, so the same place can be found in an
    // editor of another width.
    EXPECT_NEAR(saved->at(1), 1200 / scale, 1e-9);
    EXPECT_EQ(saved->at(2), 1);
    // Closed before the position is overwritten below, so only reopened editors are involved from
    // here on.
    editor.reset();

    const struct
    {
        const char *name;
        QSize size;
        // Empty leaves the position from the scroll above in place. That case has to come first,
        // as the others overwrite the entry.
        std::optional<QList<double>> stored;
        // A function, because the expected value depends on the scale and the scroll range of the
        // editor that is yet to be opened.
        std::function<int(QScrollBar *, double scale)> expected;
    } cases[] = {
        {"nominal: the same place at another width", QSize(912, 500), std::nullopt,
            [&](QScrollBar *, double s) { return int(saved->at(1) * s); }},
        {"edge: beyond the end scrolls to the bottom", QSize(612, 500), QList<double>{0, 1e6, 1},
            [](QScrollBar *b, double) { return b->maximum(); }},
        {"robustness: fewer than two numbers are ignored", QSize(612, 500), QList<double>{500},
            [](QScrollBar *, double) { return 0; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored)
            NotePosition::save(defaults, u"ink."_s + key, *c.stored);
        const auto before = NotePosition::load(defaults, u"ink."_s + key);
        auto reopened = open(std::nullopt, pages, key, c.size);
        QScrollBar *scroll = reopened->scrollArea()->verticalScrollBar();
        // The stored 1e6 lies far below the last page and ends at the maximum, while a list with a
        // single number leaves the view at the top.
        EXPECT_EQ(scroll->value(), c.expected(scroll, reopened->canvas()->pageScale()));
        // Restoring is not scrolling: nothing is saved by it.
        clock.advance(1s);
        // A second is well past the 400 ms delay, so a write caused by the restore would have
        // happened by now. The out-of-range and the short entries stay as they were too.
        EXPECT_EQ(NotePosition::load(defaults, u"ink."_s + key), before);
    }
}

// The outline depends on the pair of colour and background: black needs one on the dark bar only,
// white on the light bar only, and the blue does without on the dark bar.
TEST(InkSwatchTest, ADiscAboutAsLightAsTheBarGetsAHairline)
{
    const Theme light = Theme::standard();
    const Theme dark = Theme::make(true, AccentChoice::green, SurfaceTheme::mono);
    struct Case
    {
        const char *name;
        QColor color;
        Theme theme;
        bool outlined;
    };
    const QList<Case> cases{
        {"black ink on the dark bar", InkPrefs::basePalette()[0], dark, true},
        {"black ink on the light bar", InkPrefs::basePalette()[0], light, false},
        {"blue on the dark bar", InkPrefs::basePalette()[1], dark, false},
        {"white on the light bar", QColor(Qt::white), light, true},
        {"white on the dark bar", QColor(Qt::white), dark, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InkSwatch::needsOutline(c.color, c.theme.bg), c.outlined);
        QWidget window;
        // Set on the window before its children are created, so both discs are drawn with this
        // theme.
        ThemeScope::set(&window, c.theme);
        // The swatch and the collapsed bar's pen dot, each with the top of its disc: the hairline in
        // `line`, else the disc's own edge over the bar.
        const QList<std::pair<QWidget *, QPoint>> discs{{new InkSwatch(c.color, &window), QPoint(11, 2)},
            {new InkDot(c.color, 10, &window), QPoint(5, 0)}};
        for (const auto &[disc, top] : discs) {
            const QImage drawn = disc->grab().toImage();
            // The grabbed image is in device pixels, so the point is scaled by the ratio; at a
            // ratio of 2, (11, 2) becomes (22, 4).
            const QColor edge = drawn.pixelColor(top * drawn.devicePixelRatio());
            if (c.outlined) {
                // Asks whether the pixel is nearer to the line colour than to the background in
                // lightness, since a thin curved edge need not hit the colour exactly.
                EXPECT_LT(std::abs(edge.lightnessF() - c.theme.line.lightnessF()),
                    std::abs(edge.lightnessF() - c.theme.bg.lightnessF()));
            }
        }
    }
}
