#pragma once

#include <QFrame>

// A small panel that opens under the control it belongs to and closes when the user clicks
// elsewhere or presses Escape.
class InkPopover : public QFrame
{
    Q_OBJECT

public:
    explicit InkPopover(QWidget *parent = nullptr);

    // Shows the panel below `anchor`, kept on the anchor's screen.
    void popUp(QWidget *anchor);
};
