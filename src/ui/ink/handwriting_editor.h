#pragma once

#include "core/ink/ink_tool_state.h"
#include "core/notes/note_page.h"

#include <QByteArray>
#include <QList>
#include <QWidget>
#include <optional>

class Clock;
class Defaults;
class InkCanvasView;
class InkToolbar;
class QAction;
class QLabel;
class QMessageBox;
class QScrollArea;

// The editor of a note's handwriting: the ink toolbar, a divider and, below them, the note's
// canvas in a vertical scroll area, as wide as the area and as tall as the note's pages. The drawing
// goes out through dataWritten() after each change the user makes and comes in through setData()
// when it changed elsewhere. Tool, colour and widths are the remembered ones, brought back each time
// the editor comes on screen and saved after every change. Ctrl+Z and Ctrl+Shift+Z undo and redo in
// the whole window while the editor shows, with the toolbar open or collapsed.
class HandwritingEditor : public QWidget
{
    Q_OBJECT

public:
    static inline const QString unreadableNotice = QStringLiteral("이 필기는 이 기기에서 열 수 없습니다");
    static inline const QString clearQuestion = QStringLiteral("손글씨를 모두 지울까요?");

    // The settings and the clock must outlive the editor; `positionKey` is where the canvas keeps
    // its scroll position.
    HandwritingEditor(Defaults &defaults, Clock &clock, const std::optional<QByteArray> &data,
        const QList<NotePage> &pages, const std::optional<QString> &positionKey, QWidget *parent = nullptr);

    // The note's drawing as it now stands; the canvas reloads (dropping its history) unless the data
    // is what it last loaded or wrote.
    void setData(const std::optional<QByteArray> &data);
    void setPages(const QList<NotePage> &pages);

    // The height of the canvas for an area `width` points wide, before it is stretched to the
    // area's height: 2400 without pages, else the page stack and 120 below it, scaled to the width.
    static double canvasHeight(const QList<NotePage> &pages, double width);

    // Asks "손글씨를 모두 지울까요?" and clears the drawing (as one undoable step) on "모두 지우기".
    void confirmClear();

    InkToolbar *toolbar() const { return m_toolbar; }
    InkCanvasView *canvas() const { return m_canvas; }
    QScrollArea *scrollArea() const { return m_scroll; }
    QAction *undoAction() const { return m_undo; }
    QAction *redoAction() const { return m_redo; }
    const InkToolState &tools() const { return m_tools; }
    // Shown while the drawing's bytes cannot be read.
    QLabel *notice() const { return m_notice; }
    // The open question, or null.
    QMessageBox *clearConfirmation() const { return m_confirmation; }

Q_SIGNALS:
    // After every change the user made: the drawing's data, absent without strokes.
    void dataWritten(const std::optional<QByteArray> &data);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyTools();
    void layoutCanvas();
    void updateStates();

    InkToolState m_tools;
    QList<NotePage> m_pages;
    QAction *m_undo; // child
    QAction *m_redo; // child
    InkToolbar *m_toolbar; // child
    QLabel *m_notice; // child
    QScrollArea *m_scroll; // child
    InkCanvasView *m_canvas; // child of the scroll area
    QMessageBox *m_confirmation = nullptr; // child while open
};
