#include "ui/design/design_font.h"
#include "ui/design/mono_style.h"
#include "ui/design/theme_scope.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

QStyleOptionSlider barAt(int value)
{
    QStyleOptionSlider option;
    option.orientation = Qt::Vertical;
    option.rect = QRect(0, 0, MonoStyle::scrollBarExtent, 300);
    option.minimum = 0;
    option.maximum = 200;
    option.pageStep = 100;
    option.sliderPosition = value;
    option.sliderValue = value;
    option.state = QStyle::State_Enabled;
    return option;
}

// A bar of the range barAt() describes at `value`, its width its own, shown in `theme`.
struct ThemedBar
{
    ThemedBar(MonoStyle &style, const Theme &theme, int value)
    {
        ThemeScope::set(&host, theme);
        bar.setStyle(&style);
        bar.setRange(0, 200);
        bar.setPageStep(100);
        bar.setValue(value);
        bar.resize(bar.sizeHint().width(), 300);
    }
    QWidget host;
    QScrollBar bar{Qt::Vertical, &host};
};

} // namespace

TEST(MonoStyle, TheScrollBarHandleRunsTheWholeGroove)
{
    MonoStyle style;
    const struct
    {
        int value;
        QRect handle;
        QStyle::SubControl above;
    } cases[] = {
        // A page of 100 in 300 units shows a third of the bar.
        {0, QRect(0, 0, 10, 100), QStyle::SC_ScrollBarSlider},
        {100, QRect(0, 100, 10, 100), QStyle::SC_ScrollBarSubPage},
        {200, QRect(0, 200, 10, 100), QStyle::SC_ScrollBarSubPage},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        const QStyleOptionSlider option = barAt(c.value);
        EXPECT_EQ(style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, nullptr),
            c.handle);
        // Where a press at the top lands: the handle, or the page above it.
        EXPECT_EQ(style.hitTestComplexControl(QStyle::CC_ScrollBar, &option, QPoint(5, 2), nullptr), c.above);
    }
}

TEST(MonoStyle, DrawsAThinHandleInTheThemeOfTheBar)
{
    MonoStyle style;
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        const Theme theme = Theme::make(dark, AccentChoice::green, SurfaceTheme::mono);
        ThemedBar themed(style, theme, 0);
        EXPECT_EQ(themed.bar.width(), MonoStyle::scrollBarExtent);
        const QImage image = themed.bar.grab().toImage();
        // The edges are the background; the middle of the handle is the muted colour over it.
        EXPECT_EQ(image.pixel(0, 50), theme.bg.rgb());
        EXPECT_EQ(image.pixel(5, 250), theme.bg.rgb());
        const QColor handle = image.pixelColor(5, 50);
        EXPECT_NE(handle.rgb(), theme.bg.rgb());
        EXPECT_EQ(handle.lightness() < theme.bg.lightness(), !dark);
    }
}

// The handle comes from a kept picture: each of its pixels is what the capsule drawn straight onto
// the bar gives, at either end of the groove and for a second bar that finds the picture kept.
TEST(MonoStyle, TheKeptHandleLooksAsTheHandleDrawnOnTheBar)
{
    MonoStyle style;
    const Theme theme = Theme::make(false, AccentChoice::green, SurfaceTheme::mono);
    for (const int value : {0, 200, 0}) {
        SCOPED_TRACE(value);
        ThemedBar themed(style, theme, value);
        const QImage shown = themed.bar.grab().toImage().convertToFormat(QImage::Format_RGB32);

        QImage expected(shown.size(), QImage::Format_RGB32);
        expected.fill(theme.bg);
        QStyleOptionSlider option = barAt(value);
        const QRectF slider
            = style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, nullptr);
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QColor ink = theme.muted;
        ink.setAlphaF(0.45f);
        painter.setBrush(ink);
        painter.drawRoundedRect(
            QRectF(slider.center().x() - 2, slider.top() + 2, 4, slider.height() - 4), 2, 2);
        painter.end();
        EXPECT_EQ(shown, expected);
    }
}

TEST(MonoStyle, ACheckedToolButtonStandsOutOnItsSurface)
{
    MonoStyle style;
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        const Theme theme = Theme::make(dark, AccentChoice::green, SurfaceTheme::mono);
        QWidget host;
        ThemeScope::set(&host, theme);
        const auto middleOf = [&](bool checked) {
            QToolButton button(&host);
            button.setStyle(&style);
            button.setCheckable(true);
            button.setChecked(checked);
            button.resize(24, 24);
            const QImage drawn = button.grab().toImage();
            return drawn.pixelColor(QPoint(12, 12) * drawn.devicePixelRatio());
        };
        const QColor on = middleOf(true);
        const QColor off = middleOf(false);
        // The checked panel differs from the unchecked one by at least a step of the theme's grey.
        EXPECT_GE(std::abs(on.lightness() - off.lightness()), 12)
            << on.name().toStdString() << " on " << off.name().toStdString();
        if (dark) {
            EXPECT_EQ(on, theme.line);
        }
    }
}

TEST(MonoStyle, DateAndTimePickersAreOutlinedFieldsWithTheirTextClearOfTheArrows)
{
    MonoStyle style;
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        const Theme theme = Theme::make(dark, AccentChoice::green, SurfaceTheme::mono);
        QWidget host;
        ThemeScope::set(&host, theme);
        auto *time = new QTimeEdit(QTime(21, 30), &host);
        auto *day = new QDateEdit(QDate(2026, 12, 19), &host);
        day->setCalendarPopup(true);
        day->move(0, 40);
        host.resize(300, 80);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        for (QAbstractSpinBox *picker : std::initializer_list<QAbstractSpinBox *>{time, day}) {
            SCOPED_TRACE(picker->metaObject()->className());
            picker->setStyle(&style);
            picker->resize(picker->sizeHint());
            QCoreApplication::processEvents();
            const QLineEdit *text = picker->findChild<QLineEdit *>();
            ASSERT_NE(text, nullptr);
            // The text stands 10 in from the left and clear of the arrow column on the right.
            EXPECT_GE(text->geometry().left(), 10);
            EXPECT_LE(text->geometry().right(), picker->width() - 22 - 4);
            EXPECT_GE(text->width(), text->fontMetrics().horizontalAdvance(text->text()));
            // The outline is the theme's `line` (`muted` while the keyboard is in the field), on the
            // theme's background.
            const QImage drawn = picker->grab().toImage();
            const int middle = picker->height() / 2;
            const QColor outline = picker->hasFocus() ? theme.muted : theme.line;
            EXPECT_EQ(drawn.pixelColor(0, middle).name(), outline.name());
            EXPECT_EQ(drawn.pixelColor(3, middle).name(), theme.bg.name());
        }
    }
}

// Qt widens a pop-up list to its longest entry as the box's font measures it: the list draws in
// that font, so the entry shows whole, also after the box's font changes.
TEST(MonoStyle, AComboBoxListHoldsItsLongestEntry)
{
    MonoStyle style;
    QWidget host;
    auto *box = new QComboBox(&host);
    box->setStyle(&style);
    for (const char16_t *entry : {u"반복 안 함", u"매일", u"매주"})
        box->addItem(QString::fromUtf16(entry));
    host.resize(300, 300);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    for (const int size : {12, 20}) {
        SCOPED_TRACE(size);
        box->setFont(DesignFont::body(size));
        box->showPopup();
        QAbstractItemView *list = box->view();
        EXPECT_EQ(list->font(), box->font());
        const QRect first = list->visualRect(list->model()->index(0, 0));
        EXPECT_GE(first.width(), list->fontMetrics().horizontalAdvance(box->itemText(0)));
        box->hidePopup();
    }
}

// Scrolling a form past a picker leaves its value alone; the picker that has the keyboard turns.
TEST(MonoStyle, TheWheelOverAPickerWithoutFocusScrollsTheForm)
{
    MonoStyle style;
    QScrollArea area;
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    auto *combo = new QComboBox(form);
    combo->addItems({u"헬스"_s, u"걷기"_s, u"수영"_s});
    auto *spin = new QSpinBox(form);
    spin->setValue(5);
    auto *date = new QDateEdit(QDate(2026, 2, 24), form);
    auto *focusHolder = new QLineEdit(form);
    column->addWidget(combo);
    column->addWidget(spin);
    column->addWidget(date);
    column->addWidget(focusHolder);
    column->addSpacing(2000);
    area.setWidget(form);
    area.setWidgetResizable(true);
    area.resize(300, 300);
    for (QWidget *widget : std::initializer_list<QWidget *>{&area, form, combo, spin, date, focusHolder})
        widget->setStyle(&style);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    QApplication::setActiveWindow(&area);

    const auto state = [&] { return std::tuple(combo->currentIndex(), spin->value(), date->date()); };
    const auto wheelDown = [](QWidget *over) {
        const QPointF at = QRectF(over->rect()).center();
        QWheelEvent wheel(
            at, over->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &wheel);
    };
    for (QWidget *picker : std::initializer_list<QWidget *>{combo, spin, date}) {
        SCOPED_TRACE(picker->metaObject()->className());
        EXPECT_EQ(picker->focusPolicy(), Qt::StrongFocus) << "the wheel gives it no focus";
        focusHolder->setFocus();
        area.verticalScrollBar()->setValue(0);
        const auto before = state();
        wheelDown(picker);
        EXPECT_EQ(state(), before);
        EXPECT_GT(area.verticalScrollBar()->value(), 0) << "the form scrolled";

        picker->setFocus();
        area.verticalScrollBar()->setValue(0);
        wheelDown(picker);
        EXPECT_NE(state(), before) << "with the keyboard the picker turns";
        EXPECT_EQ(area.verticalScrollBar()->value(), 0);
    }
}
