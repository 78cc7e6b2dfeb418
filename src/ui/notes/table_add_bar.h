#pragma once

#include <QAbstractButton>

// A "+" bar beside the table grid that adds a row (horizontal, under the grid, 22 high) or a column
// (vertical, right of it, 22 wide): a muted plus on `hover`, in a rounded rectangle.
class TableAddBar : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int thickness = 22;

    TableAddBar(Qt::Orientation orientation, const QString &accessibleName, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation m_orientation;
};
