/*
 * Builds one window holding the design controls in many states, grabs it as a picture and compares
 * chosen pixels with the theme's colours. Gallery creates the widgets, applies the theme, shows
 * the window and then sets up focus and hover, in that order. Its pointers let the test find a
 * control, and in() turns a point inside that control into a point of the whole picture. The test
 * repeats this for light and dark with two accents and saves each picture to a folder.
 */
#include "ui/design/color_mix.h"
#include "ui/design/design_font.h"
#include "ui/design/dot.h"
#include "ui/design/ghost_button.h"
#include "ui/design/hairline.h"
#include "ui/design/mono_button.h"
#include "ui/design/mono_checkbox.h"
#include "ui/design/mono_empty_state.h"
#include "ui/design/mono_field_style.h"
#include "ui/design/mono_segmented.h"
#include "ui/design/mono_toggle.h"
#include "ui/design/overlay_panel.h"
#include "ui/design/priority_badge.h"
#include "ui/design/row_background.h"
#include "ui/design/screen_header_row.h"
#include "ui/design/section_label.h"
#include "ui/design/theme_scope.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The label has no parent until the caller adds it to a layout, which hands it over to that
// layout's widget. Its colour is given as a palette role, so it follows the theme that is set
// after the labels exist.
QLabel *textLabel(const QString &text, const QFont &font, QPalette::ColorRole role = QPalette::WindowText)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setForegroundRole(role);
    return label;
}

// Every control in the states worth seeing, laid out like a quiet settings-and-tasks screen.
struct Gallery
{
    // Held by value and parent of the widgets below, which it deletes when the Gallery goes. The
    // pointers that follow only refer to them.
    QWidget window;
    ScreenHeaderRow *header = nullptr;
    MonoSegmented *viewPicker = nullptr;
    MonoButton *addButton = nullptr;
    MonoButton *cancelButton = nullptr;
    MonoButton *pressedButton = nullptr;
    MonoButton *disabledButton = nullptr;
    MonoButton *narrowButton = nullptr;
    MonoCheckbox *emptyBox = nullptr;
    MonoCheckbox *tickedBox = nullptr;
    MonoToggle *toggleOff = nullptr;
    MonoToggle *toggleOn = nullptr;
    MonoSegmented *priorityPicker = nullptr;
    Hairline *rule = nullptr;
    RowBackground *selectedRow = nullptr;
    RowBackground *hoveredRow = nullptr;
    QLineEdit *field = nullptr;
    Dot *accentDot = nullptr;
    QWidget *screen = nullptr;
    OverlayPanel *panel = nullptr;

    // A finished task gets a ticked box and a placeholder-coloured title. The title takes the
    // spare width, which pushes the badge and the time to the right edge.
    RowBackground *taskRow(const QString &title, TaskPriority priority, bool done, QWidget *parent)
    {
        auto *row = new RowBackground(parent);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(20, 8, 20, 8);
        layout->setSpacing(10);
        auto *box = new MonoCheckbox(15, row);
        box->setChecked(done);
        layout->addWidget(box);
        auto *label
            = textLabel(title, DesignFont::body(13), done ? QPalette::PlaceholderText : QPalette::WindowText);
        layout->addWidget(label, 1);
        layout->addWidget(new PriorityBadge(priority, row));
        auto *due = textLabel(u"14:00"_s, DesignFont::mono(11), QPalette::PlaceholderText);
        layout->addWidget(due);
        return row;
    }

    // Builds the whole tree first and sets the theme once at the end. Focus and hover come last
    // because they need a window that is already shown.
    explicit Gallery(const Theme &theme)
    {
        // Paints the theme's ground behind the controls, so clear areas can be compared with
        // theme.bg.
        window.setAutoFillBackground(true);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);

        header = new ScreenHeaderRow(&window);
        header->addWidget(textLabel(u"할 일"_s, DesignFont::body(16, QFont::Bold)));
        header->addWidget(textLabel(u"12"_s, DesignFont::mono(11), QPalette::PlaceholderText));
        header->addStretch();
        viewPicker = new MonoSegmented({{0, u"목록"_s}, {1, u"보드"_s}, {2, u"캘린더"_s}});
        // The test reads segment 0 of this picker as the selected plate.
        viewPicker->setSelection(0);
        header->addWidget(viewPicker);
        addButton = new MonoButton(u"새 할 일"_s, {.filled = true, .compact = true});
        header->addWidget(addButton);
        column->addWidget(header);

        auto *body = new QWidget(&window);
        auto *grid = new QGridLayout(body);
        grid->setContentsMargins(20, 16, 20, 16);
        grid->setHorizontalSpacing(24);
        grid->setVerticalSpacing(12);
        int line = 0;
        // Puts a caption and its content in the next grid row. `line` is captured by reference, so
        // the order of the calls is the order on screen.
        const auto section = [&](const QString &caption, QWidget *content) {
            grid->addWidget(new SectionLabel(caption), line, 0, Qt::AlignLeft | Qt::AlignVCenter);
            grid->addWidget(content, line, 1, Qt::AlignLeft | Qt::AlignVCenter);
            ++line;
        };
        // The holder starts without a parent and is taken over by the grid when section() adds it.
        // The items become its children through the layout.
        const auto rowOf = [](std::initializer_list<QWidget *> items, int spacing = 10) {
            auto *holder = new QWidget;
            auto *layout = new QHBoxLayout(holder);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(spacing);
            for (QWidget *item : items)
                layout->addWidget(item, 0, Qt::AlignVCenter);
            return holder;
        };

        cancelButton = new MonoButton(u"취소"_s);
        pressedButton = new MonoButton(u"눌림"_s);
        // setDown holds the pressed look without a mouse event, so it is still there when the
        // picture is taken.
        pressedButton->setDown(true);
        disabledButton = new MonoButton(u"저장"_s, {.filled = true});
        disabledButton->setEnabled(false);
        narrowButton = new MonoButton(u"아주 긴 제목의 버튼입니다"_s);
        // A fixed width smaller than the title wants makes the button fit its text; the test
        // checks that the width stays 120.
        narrowButton->setFixedWidth(120);
        section(u"Buttons"_s,
            rowOf({new MonoButton(u"저장"_s, {.filled = true}), cancelButton, pressedButton, disabledButton,
                new MonoButton(u"Ctrl+K"_s, {.mono = true, .compact = true}), narrowButton}));

        emptyBox = new MonoCheckbox(16);
        tickedBox = new MonoCheckbox(16);
        tickedBox->setChecked(true);
        // These two boxes are here for the saved picture; no pixel of them is checked.
        auto *emphasized = new MonoCheckbox(18);
        emphasized->setEmphasized(true);
        auto *small = new MonoCheckbox(13);
        small->setChecked(true);
        toggleOff = new MonoToggle;
        toggleOn = new MonoToggle;
        toggleOn->setChecked(true);
        // The bare QWidget draws nothing and just sets the boxes apart from the toggles.
        section(
            u"선택"_s, rowOf({emptyBox, tickedBox, emphasized, small, new QWidget, toggleOff, toggleOn}, 12));

        priorityPicker = new MonoSegmented({{0, u"없음"_s}, {1, u"P3"_s}, {2, u"P2"_s}, {3, u"P1"_s}});
        priorityPicker->setMono(true);
        priorityPicker->setFontSize(11);
        priorityPicker->setSelection(3);
        // The colour is captured by value because the function is stored in the picker and may run
        // after `theme` is out of reach. Value 3 is painted in danger, and the others return no
        // colour and so keep the usual plate.
        priorityPicker->setActiveColor([danger = theme.danger](const QVariant &v) -> std::optional<QColor> {
            if (v.toInt() == 3)
                return danger;
            return std::nullopt;
        });
        // No selection is set here, to show the picker with nothing picked.
        auto *noneSelected
            = new MonoSegmented({{u"day"_s, u"일"_s}, {u"week"_s, u"주"_s}, {u"month"_s, u"월"_s}});
        section(u"Segments"_s, rowOf({priorityPicker, noneSelected}, 16));

        // `accentDot` is assigned inside the list, since the test needs that one dot again while
        // the others go straight into the row.
        section(u"표시"_s,
            rowOf({new PriorityBadge(TaskPriority::high), new PriorityBadge(TaskPriority::medium),
                      new PriorityBadge(TaskPriority::low), new PriorityBadge(TaskPriority::none),
                      accentDot = new Dot(theme.accent, 8), new Dot(QColor(0x7B4FD6), 8),
                      new Dot(theme.danger, 8), new GhostButton(u"모두 보기"_s),
                      new GhostButton(u"ctrl+n"_s, true)},
                10));

        field = new QLineEdit;
        field->setPlaceholderText(u"검색하거나 명령 입력"_s);
        // With a known width of 260, x = 130 is the middle of the top edge, where the test looks
        // for the outline.
        field->setFixedWidth(260);
        MonoFieldStyle::apply(field);
        auto *filled = new QLineEdit(u"내일 14시 회의 #개인 !p1"_s);
        filled->setFixedWidth(300);
        MonoFieldStyle::apply(filled, true);
        section(u"Fields"_s, rowOf({field, filled}, 12));
        grid->setColumnStretch(1, 1);
        column->addWidget(body);

        rule = new Hairline(Qt::Horizontal, &window);
        column->addWidget(rule);
        auto *list = new QWidget(&window);
        auto *rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 8, 0, 8);
        rows->setSpacing(0);
        auto *caption = new SectionLabel(u"오늘 · Today"_s, list);
        // Lines the caption up with the rows, whose own left margin is 20.
        caption->setContentsMargins(20, 0, 0, 0);
        rows->addWidget(caption);
        rows->addSpacing(4);
        rows->addWidget(taskRow(u"분기 보고서 초안 검토"_s, TaskPriority::high, false, list));
        selectedRow = taskRow(u"디자인 리뷰 회의 준비"_s, TaskPriority::medium, false, list);
        selectedRow->setSelected(true);
        rows->addWidget(selectedRow);
        // Looks like an ordinary row for now; an enter event sent below turns on its hover.
        hoveredRow = taskRow(u"운동 30분"_s, TaskPriority::none, false, list);
        rows->addWidget(hoveredRow);
        rows->addWidget(taskRow(u"장보기 목록 정리"_s, TaskPriority::low, true, list));
        column->addWidget(list);
        column->addWidget(new Hairline(Qt::Horizontal, &window));

        screen = new QWidget(&window);
        // The fixed height leaves room for the empty state with the panel lying over it.
        screen->setFixedHeight(220);
        auto *screenLayout = new QHBoxLayout(screen);
        screenLayout->setContentsMargins(0, 0, 0, 0);
        screenLayout->addWidget(new MonoEmptyState(
            u"비어 있음"_s, u"이 프로젝트에는 아직 할 일이 없습니다.\n새 할 일을 추가해 보세요."_s));
        // Has no parent yet; it is handed to OverlayPanel as its content.
        auto *inspector = new QWidget;
        auto *inspectorLayout = new QVBoxLayout(inspector);
        inspectorLayout->setContentsMargins(20, 16, 20, 16);
        inspectorLayout->setSpacing(8);
        inspectorLayout->addWidget(new SectionLabel(u"Inspector"_s));
        inspectorLayout->addWidget(textLabel(u"디자인 리뷰 회의 준비"_s, DesignFont::body(15, QFont::Bold)));
        inspectorLayout->addWidget(
            textLabel(u"내일 오후 2:00 · 30분"_s, DesignFont::body(12), QPalette::PlaceholderText));
        inspectorLayout->addStretch();
        inspectorLayout->addWidget(new MonoButton(u"완료로 표시"_s));
        // The panel is a child of `screen` but not part of its layout, so it can cover the empty
        // state instead of sitting beside it.
        panel = new OverlayPanel(inspector, 240, screen);
        column->addWidget(screen);

        // Set on the window once the whole tree exists, so one call reaches all the controls.
        ThemeScope::set(&window, theme);
        // The width is fixed and the height comes from the hint, which is asked for after theming
        // and before the window is shown.
        window.resize(900, window.sizeHint().height());
        window.show();
        panel->show();
        // Keeps the panel above its siblings inside `screen`.
        panel->raise();
        // Keyboard focus on one button shows the accent focus ring.
        QApplication::setActiveWindow(&window);
        // Qt sets this attribute when the user moves focus with the keyboard. No key is pressed
        // here, so it is set by hand before the focus moves.
        window.setAttribute(Qt::WA_KeyboardFocusChange);
        cancelButton->setFocus(Qt::TabFocusReason);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        // Hover is faked with an event, so the result does not depend on where the real pointer
        // is. sendEvent finishes before it returns, which is why the event can live on the stack.
        QApplication::sendEvent(hoveredRow, &enter);
        // Lets waiting layout and paint events run before anything is grabbed.
        QApplication::processEvents();
    }

    // RGB32 has no transparency, so its pixels read as opaque and compare directly with
    // QColor::rgb().
    QImage render() { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

QRgb rgb(const QColor &c)
{
    return c.rgb();
}

// `root` has to be an ancestor of `w`, as mapTo requires.
QPoint in(const QWidget *w, const QWidget *root, QPoint at)
{
    return w->mapTo(root, at);
}

} // namespace

TEST(MonoControlsRender, EveryControlInLightAndDarkAndTwoAccents)
{
    const QString folder = QStringLiteral(BW_BINARY_DIR) + u"/design-pictures"_s;
    // mkpath also succeeds when the folder is already there, so repeated runs overwrite the same
    // pictures.
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct
    {
        const char *name;
        bool dark;
        AccentChoice accent;
    } cases[] = {
        {"light-green", false, AccentChoice::green},
        {"dark-green", true, AccentChoice::green},
        {"light-blue", false, AccentChoice::blue},
        {"dark-blue", true, AccentChoice::blue},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Theme theme = Theme::make(c.dark, c.accent, SurfaceTheme::mono);
        // A fresh Gallery for each case, so no focus, hover or theme carries over from the one
        // before.
        Gallery g(theme);
        const QImage image = g.render();
        ASSERT_TRUE(image.save(folder + u"/controls-"_s + QString::fromLatin1(c.name) + u".png"_s));

        // Treats widget positions as picture pixels, which holds when the window is grabbed at a
        // pixel ratio of 1.
        const auto at = [&](const QWidget *w, QPoint p) { return image.pixel(in(w, &g.window, p)); };
        EXPECT_EQ(image.pixel(2, 2), rgb(theme.bg));
        // 48 pixels of header plus a line of one pixel, which therefore sits in row 48.
        EXPECT_EQ(g.header->height(), 48 + 1);
        EXPECT_EQ(at(g.header, {100, 48}), rgb(theme.line));
        EXPECT_EQ(at(g.rule, {100, 0}), rgb(theme.line));

        // Three pixels in from the left at half height is inside the plate and short of the title.
        // Several checks below use the same spot.
        EXPECT_EQ(at(g.addButton, {3, g.addButton->height() / 2}), rgb(theme.text));
        EXPECT_EQ(at(g.cancelButton, {g.cancelButton->width() / 2, 0}), rgb(theme.accent)); // focus ring
        EXPECT_EQ(at(g.pressedButton, {3, g.pressedButton->height() / 2}), rgb(theme.sel));
        EXPECT_EQ(at(g.pressedButton, {g.pressedButton->width() / 2, 0}), rgb(theme.line));
        EXPECT_EQ(g.narrowButton->width(), 120);

        EXPECT_EQ(g.toggleOn->size(), QSize(34, 20));
        // The toggles are read at mirrored points of their 34 pixels: x = 6 when on and x = 34 − 6
        // = 28 when off.
        EXPECT_EQ(at(g.toggleOn, {6, 10}), rgb(theme.text));
        EXPECT_EQ(at(g.toggleOff, {28, 10}), rgb(theme.line));
        EXPECT_EQ(g.emptyBox->size(), QSize(16, 16));
        EXPECT_EQ(at(g.tickedBox, {3, 3}), rgb(theme.muted));
        EXPECT_EQ(at(g.emptyBox, {3, 3}), rgb(theme.bg));

        // Segment rectangles are in the picker's own coordinates, so they still pass through at().
        const QRect selected = g.viewPicker->segmentRects().at(0);
        EXPECT_EQ(at(g.viewPicker, {selected.left() + 3, selected.center().y()}), rgb(theme.text));
        const QRect p1 = g.priorityPicker->segmentRects().at(3);
        EXPECT_EQ(at(g.priorityPicker, {p1.left() + 3, p1.center().y()}), rgb(theme.danger));
        EXPECT_EQ(at(g.accentDot, {4, 4}), rgb(theme.accent));

        // Two pixels down is within the row's top margin of 8, so no text can be hit.
        EXPECT_EQ(at(g.selectedRow, {300, 2}), rgb(theme.sel));
        EXPECT_EQ(at(g.hoveredRow, {300, 2}), rgb(theme.hover));
        EXPECT_EQ(at(g.field, {130, 0}), rgb(theme.line));

        EXPECT_EQ(g.panel->content()->width(), 240);
        // The expected dimming is black mixed over the ground, much stronger in dark themes. At
        // 0.08 a channel of 255 would come to about 235. Blending rounds, so the red channel may
        // be off by one.
        const QColor dimmed = ColorMix::mix(theme.bg, Qt::black, theme.isDark ? 0.4 : 0.08);
        EXPECT_NEAR(qRed(at(g.screen, {20, 20})), dimmed.red(), 1);
        // Ten pixels down is above the content's top margin of 16, so this reads the panel's bare
        // ground, which must not be dimmed.
        EXPECT_EQ(at(g.panel->content(), {120, 10}), rgb(theme.bg));
    }
}
