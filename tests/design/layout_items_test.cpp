/*
 * Checks that LayoutItems::clear empties a layout, spares the widgets its predicate accepts, and
 * disposes of the rest either at once or later. QPointer turns null when its label is destroyed,
 * which is how the two ways are told apart.
 */
#include "ui/design/layout_items.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(LayoutItems, ClearingDisposesOfEveryWidgetButTheKeptOnes)
{
    for (const auto disposal : {LayoutItems::Disposal::now, LayoutItems::Disposal::later}) {
        SCOPED_TRACE(int(disposal));
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        QPointer<QLabel> first = new QLabel(u"a"_s, &host);
        QPointer<QLabel> kept = new QLabel(u"b"_s, &host);
        layout->addWidget(first);
        layout->addSpacing(8);
        layout->addWidget(kept);
        // isVisible() is true only while the parent is shown too, so the host has to be on screen
        // before the checks below mean anything.
        host.show();

        LayoutItems::clear(layout, disposal, [&kept](const QWidget *w) { return w == kept; });
        // The spacing goes as well, and the kept label leaves the layout while staying a visible
        // child of `host`.
        EXPECT_EQ(layout->count(), 0);
        ASSERT_TRUE(kept);
        EXPECT_TRUE(kept->isVisible()) << "a kept widget is left as it was";
        if (disposal == LayoutItems::Disposal::now) {
            EXPECT_FALSE(first);
        } else {
            ASSERT_TRUE(first) << "still alive inside its own handler";
            EXPECT_FALSE(first->isVisible());
            // No event loop runs here, so the pending deletion is delivered by hand.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(first);
        }
    }
}
