#pragma once

#include "core/notes/preview_blocks.h"
#include "ui/design/theme.h"
#include "ui/notes/preview_fonts.h"

#include <QHash>
#include <QList>
#include <QObject>

class PreviewText;
class QWidget;

// Makes the views of a preview's blocks other than tables (headings, check, bulleted and numbered
// items, quotes, code, paragraphs, blank lines) and its pages hint, in the fonts and theme of the
// last setLook(). Every note text goes through the preview's inline reading and is escaped on its
// way into rich text.
//
// Views are shown again rather than made anew, in runs the caller keeps together without returning
// to the event loop: spare() the views the column gave up, make() the blocks that come near the
// screen (each takes a spared view of its kind and, for a check item, of its box's state, one in
// the host given first), then disposeSpares() for the views left over. Outside a run make() makes
// new views.
//
// Taps come as signals while the tapped widget's handler runs, so a receiver that redraws must wait
// until it returns: linkActivated for a link in any text, checkTapped for a check box, with the
// block's view and the state asked for. The box keeps its state until its block is made again.
// Main thread.
class PreviewBlockViews : public QObject
{
    Q_OBJECT

public:
    explicit PreviewBlockViews(QObject *parent = nullptr);

    // What the views made from now on look like; the views already made keep their looks.
    void setLook(const PreviewFonts &fonts, const Theme &theme);
    const PreviewFonts &fonts() const { return m_fonts; }
    // The theme the views were made with.
    const Theme &theme() const { return m_theme; }

    // Keeps `views`, which showed blocks of `kinds` (a table past the end of `kinds`), to show
    // other blocks; a table's frame goes at once. An entry without a view is passed over.
    void spare(const QList<QWidget *> &views, const QList<PreviewBlocks::Block::Kind> &kinds);
    // The view of `block`, a child of `parent`, with the room above it that its kind takes; `done`
    // is the state a check item's box shows. Not for tables.
    QWidget *make(const PreviewBlocks::Block &block, bool done, QWidget *parent);
    // Hides the spared views that no block took and deletes them once control returns to the event
    // loop.
    void disposeSpares();
    // An outlined plate holding `text` in the accent, wrapped, without a parent.
    QWidget *hintPlate(const QString &text) const;

Q_SIGNALS:
    void linkActivated(const QString &url);
    void checkTapped(QWidget *view, bool done);

private:
    // The view of `block`: `reused` (a view of a block alike) made to show it, or a new one.
    QWidget *blockView(const PreviewBlocks::Block &block, bool done, QWidget *reused, QWidget *parent);
    // A wrapped note text whose lines stand `gap` apart beyond the font's own line height: `text`
    // made to show it, or a new one.
    PreviewText *textLabel(PreviewText *text, QStringView markdown, const QFont &font, const QColor &color,
        double gap, QWidget *parent, bool struck = false);
    // The note text of a mark's row, after the mark.
    void setRowText(QWidget *row, QStringView markdown, const QFont &font, const QColor &color, double gap,
        bool struck = false);

    PreviewFonts m_fonts;
    Theme m_theme;
    // The spared views, by the blocks they can show again and then by the host they sit in, in the
    // order they stood.
    QHash<int, QHash<QWidget *, QList<QWidget *>>> m_spares;
};
