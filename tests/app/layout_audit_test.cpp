/*
 * Exercises the audit on small real windows and checks its contrast formula against known ratios.
 * The first test walks a table: each entry builds widgets into a fresh window, which is shown and
 * passed to faults(), and the messages must all begin with the expected words or be absent
 * altogether. Neighbouring entries often differ in one property, such as size, wrapping or scroll
 * policy, so they mark the boundary between a fault and an acceptable layout.
 */
#include "layout_audit.h"
#include "ui/design/elided_label.h"
#include "ui/design/sideways_scroll.h"

#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The spaces give the word-wrapping cases places to break the line.
const QString longTitle = u"제주 여행 준비물과 항공권 예약 확인"_s;

// The parent owns the label. With a null parent the caller must hand it on, as the scroll area
// cases do through setWidget().
QLabel *label(const QString &text, const QRect &geometry, QWidget *parent)
{
    auto *shown = new QLabel(text, parent);
    shown->setGeometry(geometry);
    return shown;
}

void paint(QWidget *widget, const QColor &text, const QColor &background)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Window, background);
    widget->setPalette(palette);
    // A QLabel does not fill its background by default, and the audit reads the background from
    // grabbed pixels, so the palette colour alone would have no effect.
    widget->setAutoFillBackground(true);
}

} // namespace

TEST(LayoutAudit, FindsCutTextChildrenOutsideAndFaintText)
{
    const struct
    {
        const char *name;
        std::function<void(QWidget *window)> build;
        QString fault; // how every fault found begins; empty when none may be found
    } cases[] = {
        {"a label narrower than its text",
            [](QWidget *w) {
                label(longTitle, {10, 10, 60, 20}, w);
            },
            u"cuts"_s},
        {"a label wide enough",
            [](QWidget *w) {
                label(u"제주"_s, {10, 10, 120, 20}, w);
            },
            {}},
        {"the same text elided",
            [](QWidget *w) {
                auto *elided = new ElidedLabel(w);
                elided->setText(longTitle);
                elided->setGeometry(10, 10, 60, 20);
            },
            {}},
        {"the same text wrapped in room enough",
            [](QWidget *w) {
                label(longTitle, {10, 10, 90, 80}, w)->setWordWrap(true);
            },
            {}},
        {"wrapped lines below the bottom",
            [](QWidget *w) {
                label(longTitle, {10, 10, 60, 20}, w)->setWordWrap(true);
            },
            u"cuts"_s},
        {"a child past its parent's right edge",
            [](QWidget *w) {
                // The window is 200 wide and this label ends at 180 + 60 = 240.
                label(u"제주"_s, {180, 10, 60, 20}, w);
            },
            u"sticks out"_s},
        {"content wider than a scroll area that scrolls sideways",
            [](QWidget *w) {
                auto *area = new QScrollArea(w);
                area->setGeometry(0, 0, 100, 80);
                area->setWidget(label(u"제주"_s, {0, 0, 300, 40}, nullptr));
            },
            {}},
        {"content wider than a strip that scrolls sideways without a bar",
            [](QWidget *w) {
                auto *strip = new SidewaysScroll(w);
                strip->setGeometry(0, 0, 100, 40);
                strip->setStrip(label(u"제주"_s, {0, 0, 300, 40}, nullptr));
            },
            {}},
        {"content wider than a scroll area that cannot",
            [](QWidget *w) {
                auto *area = new QScrollArea(w);
                area->setGeometry(0, 0, 100, 80);
                // The content is still 300 wide in an area of 100, but with the bar off
                // scrolledAxes() no longer frees the horizontal axis, so the label itself is
                // reported.
                area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                area->setWidget(label(u"제주"_s, {0, 0, 300, 40}, nullptr));
            },
            u"sticks out"_s},
        {"grey on grey",
            [](QWidget *w) {
                // These greys have a contrast of about 1.57, below the minimum of 3. The same text
                // colour on white reaches 4.48 and passes in the next case.
                paint(label(u"제주"_s, {10, 10, 120, 20}, w), QColor(0x77, 0x77, 0x77),
                    QColor(0x99, 0x99, 0x99));
            },
            u"shows"_s},
        {"muted on white",
            [](QWidget *w) {
                paint(label(u"제주"_s, {10, 10, 120, 20}, w), QColor(0x77, 0x77, 0x77), Qt::white);
            },
            {}},
        {"a faint label hidden under a panel",
            [](QWidget *w) {
                paint(label(u"제주"_s, {10, 10, 120, 20}, w), QColor(0x77, 0x77, 0x77),
                    QColor(0x99, 0x99, 0x99));
                // Created after the label, so it is stacked above it and shown() turns the label
                // down before its contrast is measured.
                auto *panel = new QWidget(w);
                panel->setGeometry(0, 0, 200, 100);
            },
            {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(200, 100);
        // Fixed colours keep the result independent of the desktop theme; children without a
        // palette of their own inherit them.
        paint(&window, Qt::black, Qt::white);
        // Must run before show(), which makes existing children visible too; children added
        // afterwards would stay hidden and go unexamined.
        c.build(&window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QStringList found = LayoutAudit::faults(&window);
        if (c.fault.isEmpty()) {
            EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
        } else {
            // Needed because the loop below would pass on an empty list.
            EXPECT_FALSE(found.isEmpty());
            for (const QString &fault : found)
                EXPECT_TRUE(fault.startsWith(c.fault)) << fault.toStdString();
        }
    }
}

TEST(LayoutAudit, MeasuresContrastAsTheWebDoes)
{
    const struct
    {
        QColor a, b;
        double ratio;
    } cases[] = {
        {Qt::black, Qt::white, 21},
        {Qt::white, Qt::white, 1},
        {QColor(0x77, 0x77, 0x77), Qt::white, 4.48},
        {QColor(0x8A, 0x8A, 0x8A), QColor(0x0F, 0x0F, 0x0F), 5.55},
    };
    for (const auto &c : cases) {
        EXPECT_NEAR(LayoutAudit::contrast(c.a, c.b), c.ratio, 0.01);
        // Swapping the colours must not change the ratio, whichever of them is lighter.
        EXPECT_NEAR(LayoutAudit::contrast(c.b, c.a), c.ratio, 0.01);
    }
}
