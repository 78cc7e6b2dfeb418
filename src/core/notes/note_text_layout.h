#pragma once

#include <QAbstractTextDocumentLayout>
#include <QList>
#include <QString>

class QTextBlock;

// The layout of a plain text document (a note as the editor holds it), line below line at the width
// of the page, laid out only where it is looked at. Each block is laid out as QTextDocument's own
// layout lays it out (the same lines, the same fixed line heights, the same place on the page) once
// it is drawn, hit or asked for; a block never near the screen stands at a height guessed from its
// text. Opening or rewrapping a long note so costs about a screen of layout, where the standard
// layout goes through the whole text. A guess is replaced by the measure as its block comes near:
// prepare() measures what a view is about to show and says how far what it shows moved, so that
// the view can stay on the same line. The document may hold nothing but its root frame (no tables,
// lists, images or child frames) and no block margins, indents or floats: what a plain text editor
// puts in. Main thread.
class NoteTextLayout : public QAbstractTextDocumentLayout
{
    Q_OBJECT
    Q_PROPERTY(int cursorWidth READ cursorWidth WRITE setCursorWidth)

public:
    // Becomes the layout of `document`, which owns it from then on.
    static NoteTextLayout *install(QTextDocument *document);

    void draw(QPainter *painter, const PaintContext &context) override;
    int hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    // The page's width and the height of every block, guessed where not measured.
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame *frame) const override;
    // Measures the block when it is not measured yet.
    QRectF blockBoundingRect(const QTextBlock &block) const override;

    int cursorWidth() const { return m_cursorWidth; }
    void setCursorWidth(int width) { m_cursorWidth = width; }

    // Measures the blocks from `margin` above `top` to `margin` below `bottom` (document
    // coordinates). Gives how far the line that stood at `top` moved down as the blocks above it
    // took their measures (negative: up), which a view scrolls by to keep showing it.
    qreal prepare(qreal top, qreal bottom, qreal margin);
    // How many blocks were laid out since the layout was made (for measurements).
    qint64 blocksLaidOut() const { return m_laidOut; }

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    // Heights are kept in 1/64 pixels, as the standard layout keeps them, so that sums of many lines
    // land on the same pixels.
    using Fixed = qint64;
    static constexpr qint64 unknown = -1;

    struct Entry
    {
        Fixed height = unknown; // measured at m_width
        Fixed guess = unknown; // guessed at m_width
    };

    explicit NoteTextLayout(QTextDocument *document);

    bool hasPage() const;
    // Whether the layout heard of every edit of the text: false while one is under way.
    bool heard() const;
    Fixed topMargin() const;
    // The measured height of block `index`, or its guess.
    Fixed heightOf(qsizetype index, const QTextBlock &block) const;
    Fixed guess(const QTextBlock &block) const;
    // The top of block `index` (or the end of the last one for the count of blocks).
    Fixed top(qsizetype index) const;
    // The block whose room holds `y`, clamped to the blocks there are.
    qsizetype indexAt(Fixed y) const;
    // Lays the block out at the page's width unless it is measured; places its layout at its top.
    void measure(const QTextBlock &block) const;
    void place(const QTextBlock &block) const;
    // Forgets the measures and guesses of blocks [from, to), whose tops below are then unknown.
    void forget(qsizetype from, qsizetype to) const;
    // Tells the views of a new height, at once or once control is back in the event loop (a
    // measure taken while the view paints or hits).
    void reportSize() const;
    void sizeMayHaveChanged() const;

    mutable QList<Entry> m_entries; // by block number
    mutable QList<Fixed> m_tops; // of blocks [0, m_tops.size()), the blocks' room stacked
    qreal m_width = 0;
    // The text's revision the layout last heard of, and the default font and options its measures
    // were taken under.
    int m_heardRevision = -1;
    QString m_look;
    int m_cursorWidth = 1;
    // The measures of a guess: a line of body text, and the advances of a wide (Hangul) and a
    // narrow character of the default font.
    qreal m_wideAdvance = 1;
    qreal m_narrowAdvance = 1;
    mutable Fixed m_reportedHeight = unknown;
    mutable bool m_sizeQueued = false;
    mutable qint64 m_laidOut = 0;
};
