#pragma once

#include "core/focus/focus_rows.h"

#include <QWidget>

class ElidedLabel;
class QLabel;

// One row of the focus log: the start time in a fixed column, the title on one line and the status
// at the end, in `accent` for the focus under way.
class FocusLogRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int timeColumn = 99;

    explicit FocusLogRow(QWidget *parent = nullptr);

    void setRow(const FocusRows::LogRow &row);
    FocusRows::LogRow row() const { return m_row; }

private:
    QLabel *m_time;
    ElidedLabel *m_title;
    QLabel *m_status;
    FocusRows::LogRow m_row;
};
