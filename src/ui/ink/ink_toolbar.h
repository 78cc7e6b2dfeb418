#pragma once

#include "core/ink/ink_tool.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>

class Dot;
class InkColorPopover;
class InkSwatch;
class InkToolState;
class InkWidthDot;
class InkWidthPopover;
class QAction;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;

// The handwriting toolbar in its two forms, one of which shows: the collapsed bar (the tool's
// symbol, its pen colour, a text such as "펜 · 2.8pt", undo and redo, "도구 ▾") and the open bar (the
// tool picker, the pen colours with the add button, the three quick widths with the size button,
// undo and redo, clear, collapse). Choices go into the tool state, which saves them at once; the form
// is remembered under "macInkToolbarOpen". The undo and redo actions, with their shortcuts, belong to
// the editor; both forms show them.
class InkToolbar : public QWidget
{
    Q_OBJECT

public:
    // `tools` must outlive the toolbar.
    InkToolbar(InkToolState &tools, QAction *undo, QAction *redo, QWidget *parent = nullptr);

    bool isOpen() const { return m_open; }
    // Shows the open or the collapsed bar and remembers the choice.
    void setOpen(bool open);
    // Shows the tool state again after a change made elsewhere (a restore).
    void refresh();
    // The clear button works only while the note holds a drawing.
    void setClearEnabled(bool enabled);

    // The pen colour of the add-colour panel is added to the list and becomes the pen colour.
    void addColor(const QColor &color);
    void removeColor(const QString &hex);
    void openColorPopover();
    void openWidthPopover();

    // The parts, as the editor's tests reach them.
    QWidget *collapsedBar() const { return m_collapsed; }
    QWidget *fullBar() const { return m_full; }
    QString collapsedText() const;
    QToolButton *toolButton(InkTool tool) const { return m_toolButtons.value(tool); }
    QWidget *colorGroup() const { return m_colorGroup; }
    // The base colours, then the added ones that parse.
    QList<InkSwatch *> swatches() const;
    QList<InkWidthDot *> widthDots() const { return m_dots; }
    QPushButton *sizeButton() const { return m_sizeButton; }
    QToolButton *addColorButton() const { return m_addColor; }
    QToolButton *clearButton() const { return m_clear; }
    QToolButton *collapseButton() const { return m_collapse; }
    QToolButton *expandButton() const { return m_expand; }
    Dot *collapsedDot() const { return m_collapsedDot; }
    // Null until first opened.
    InkColorPopover *colorPopover() const { return m_colorPopover; }
    InkWidthPopover *widthPopover() const { return m_widthPopover; }

Q_SIGNALS:
    // The tool, the pen colour or a width changed.
    void toolsChanged();
    // The clear button was pressed; the editor asks before clearing.
    void clearRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildCollapsedBar(QAction *undo, QAction *redo);
    QWidget *buildFullBar(QAction *undo, QAction *redo);
    QHBoxLayout *historyButtons(QAction *undo, QAction *redo);
    void rebuildCustomSwatches();
    void applyIcons();
    void changed();

    InkToolState &m_tools;
    bool m_open;
    QAction *m_undo; // the editor's
    QAction *m_redo; // the editor's

    // All children of this.
    QWidget *m_collapsed;
    QLabel *m_collapsedSymbol;
    Dot *m_collapsedDot;
    QLabel *m_collapsedLabel;
    QToolButton *m_expand;

    QWidget *m_full;
    QHash<InkTool, QToolButton *> m_toolButtons;
    QWidget *m_colorGroup;
    QHBoxLayout *m_colorLayout;
    QList<InkSwatch *> m_baseSwatches;
    QList<InkSwatch *> m_customSwatches;
    QStringList m_shownCustom; // the list the custom swatches were made for
    QToolButton *m_addColor;
    QList<InkWidthDot *> m_dots;
    QPushButton *m_sizeButton;
    QToolButton *m_clear;
    QToolButton *m_collapse;
    InkColorPopover *m_colorPopover = nullptr;
    InkWidthPopover *m_widthPopover = nullptr;
};
