#pragma once

#include "ui/design/theme.h"

#include <QColor>
#include <QWidget>
#include <optional>

// A list row's backdrop: `sel` while selected, else `hover` while the pointer is over the row
// (its children included), else nothing. Put the row's content in a layout on this widget.
class RowBackground : public QWidget
{
    Q_OBJECT

public:
    explicit RowBackground(QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isHovering() const { return m_hovering; }

    // The backdrop colour, or nothing for a clear row (for item delegates). Selection wins.
    static std::optional<QColor> color(const Theme &theme, bool selected, bool hovering);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected = false;
    bool m_hovering = false;
};
