#pragma once

#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>
#include <limits>

// Places its items left to right and starts a new row when the next item would pass the right
// edge, like words in a paragraph: rows top-aligned and left-aligned, `spacing` between items and
// between rows. Every item keeps its own size hint; nothing is stretched, shrunk or clipped, so an
// item wider than the room stands alone on its row and overflows it.
class FlowLayout : public QLayout
{
    Q_OBJECT

public:
    // Where the items of the given sizes go in a row of `width` pixels (unlimited by default),
    // from (0, 0): an item wraps when it does not stand first on its row and would pass the width.
    struct Arrangement
    {
        QList<QRect> frames;
        QSize size; // the widest row (trailing gaps not counted) by the rows' heights
    };
    static Arrangement arrange(
        const QList<QSize> &sizes, int spacing, int width = std::numeric_limits<int>::max());

    explicit FlowLayout(int spacing, QWidget *parent = nullptr);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    QList<QSize> itemSizes() const;

    QList<QLayoutItem *> m_items;
};
