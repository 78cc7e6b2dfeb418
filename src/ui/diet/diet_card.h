#pragma once

#include <QWidget>

class QVBoxLayout;

// The frame of the dashboard's cards: a column 10 pixels apart, inset 16 on every side, as wide
// as the room, outlined in `line` with corners of 8.
class DietCard : public QWidget
{
    Q_OBJECT

public:
    explicit DietCard(QWidget *parent = nullptr);

    QVBoxLayout *column() const { return m_column; }

private:
    QVBoxLayout *m_column;
};
