#pragma once

#include "ui/tasks/chip_row_layout.h"

#include <QWidget>

class QPainter;
struct Theme;

// The filter chips of the narrow layout's chip row, the smart lists and then the projects, drawn in
// one widget as wide as all of them: a chip is drawn only while the row shows it, so a store of
// thousands of projects costs the row no more than a few. A chip shows its list when clicked; a
// project's chip offers its menu. From the keyboard the row is one stop: it takes the focus on the
// shown list's chip, the arrows, Home and End move along, Return or Space shows that chip's list and
// the menu key opens a project chip's menu.
class FilterChipStrip : public QWidget
{
    Q_OBJECT

public:
    static constexpr int spacing = 6;

    explicit FilterChipStrip(QWidget *parent = nullptr);

    // The chips' items, from the sidebar model.
    void setItems(const QList<TaskSidebarModel::Item> &smart, const QList<TaskSidebarModel::Item> &projects);
    // The list shown, whose chip stands on its plate.
    void setShown(const TaskFilter &filter);

    const ChipRowLayout &chips() const { return m_chips; }
    // The chip's place in the strip.
    QRect chipRect(int index) const;
    // The chip of the list shown; -1 when none shows it.
    int shownIndex() const { return m_chips.indexOf(m_shown); }
    // The chip the keyboard is on.
    int currentIndex() const { return m_current; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // A chip's size for `label`, at its widest (selected).
    static QSize chipSize(const QString &label);
    // Draws a chip of `label` filling `rect`: on a `text` plate when `selected`, else outlined, its
    // label in `muted` where `muted` (a chip that adds something).
    static void paintChip(
        QPainter &p, const QRect &rect, const QString &label, bool selected, bool muted, const Theme &theme);

Q_SIGNALS:
    void chosen(const TaskFilter &filter);
    // A project chip's menu, at `globalPos`.
    void menuRequested(const TaskFilter &filter, const QPoint &globalPos);
    // The keyboard moved onto the chip at `rect`, which the row brings into view.
    void currentMoved(const QRect &rect);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void setCurrent(int index);
    void repaintChip(int index);

    ChipRowLayout m_chips;
    int m_chipHeight;
    TaskFilter m_shown;
    int m_current = -1;
    int m_pressed = -1;
};
