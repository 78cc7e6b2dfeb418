#pragma once

#include <QStyledItemDelegate>

// Paints the rows of a TaskListModel: a caption row (its section label, danger or muted, over a
// hairline) and a task row: the check box, the title (struck through and muted when done), the
// meta text, then the priority badge or the project's dot, over a hairline, on the row background
// (selected, under the pointer, or clear). Sizes are constant per kind, so long lists lay out fast.
class TaskRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int insetX = 20;
    static constexpr int insetY = 10;
    static constexpr int spacing = 10;
    static constexpr int checkboxSize = 14;

    static int taskRowHeight();
    static int captionRowHeight();
    // Where the check box of a task row in `rowRect` is drawn (the click target of the tick).
    static QRect checkboxRect(const QRect &rowRect);

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void paintCaption(QPainter &painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintTask(QPainter &painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
};
