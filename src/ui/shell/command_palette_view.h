#pragma once

#include "ui/state/shell_environment.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

class CommandPalette;
class CommandPaletteRow;
class PaletteSearchIndex;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class SectionLabel;

// The command palette over the main window: a dimmed backdrop covering its parent and, near the
// top, the card with the input line (searched as it stands on screen, the syllable being composed
// included), the rows under their section captions, and the footer with
// the key hints and the row count. Up and Down move the highlight, Return runs the highlighted row,
// Escape or a click on the backdrop or on "esc" closes it. It hides itself only through
// AppState::showPalette; the root view then removes it.
class CommandPaletteView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cardMaxWidth = 580;
    static constexpr int listMaxHeight = 380;
    static constexpr int cardTop = 80;
    static constexpr int cardSideMargin = 12;

    // Covers `parent` and follows its size; focuses the input line when shown.
    CommandPaletteView(const ShellEnvironment &environment, PaletteSearchIndex *index, QWidget *parent);

    CommandPalette *palette() const { return m_palette; }
    QLineEdit *input() const { return m_input; }
    QWidget *card() const { return m_card; }
    QScrollArea *list() const { return m_scroll; }
    // The rows on show, in list order.
    const QList<CommandPaletteRow *> &rows() const { return m_rows; }
    QString footerCount() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showResults();
    // One more row at the end of the list, with the caption that stands above it.
    void addRow();
    void showHighlight(int index);
    void placeCard();
    // What the frame of a card at `card` covers: the card with its shadow.
    static QRect frameArea(const QRect &card);
    // The shadow and outline of a short card of the card's width, drawn when the width or the theme
    // changed: paintEvent stretches its straight middle to the card's height.
    const QPixmap &cardFrame(int width);

    CommandPalette *m_palette; // child
    QWidget *m_card;
    QLabel *m_glass;
    QLineEdit *m_input;
    QLabel *m_esc;
    QScrollArea *m_scroll;
    QWidget *m_rowsHost;
    QVBoxLayout *m_rowsLayout;
    QLabel *m_empty;
    QLabel *m_count;
    // Every row made so far, each under its caption (shown where its row begins a section): a
    // keystroke gives the rows it keeps the texts of its list instead of making them again.
    QList<CommandPaletteRow *> m_madeRows;
    QList<SectionLabel *> m_captions;
    QList<CommandPaletteRow *> m_rows; // the first of m_madeRows, one per item of the list
    // Every keystroke that changes the list repaints the card: the rings of its shadow cost more to
    // fill than the rows, so they are kept, with what they were drawn for, whatever the list's length.
    QPixmap m_frame;
    QString m_frameKey;
};
