#pragma once

#include <QWidget>

class QHBoxLayout;

// The title row at the top of a screen: its items in one row, centred vertically 10 pixels
// apart, inset 20 pixels left and right and 12 at top and bottom, at least 48 pixels high, with a
// hairline under it.
class ScreenHeaderRow : public QWidget
{
    Q_OBJECT

public:
    explicit ScreenHeaderRow(QWidget *parent = nullptr);

    void addWidget(QWidget *item, int stretch = 0);
    void addStretch(int stretch = 1);
    // The row's layout, for anything else a caller needs to add.
    QHBoxLayout *row() const { return m_row; }

private:
    QHBoxLayout *m_row;
};
