#pragma once

#include "core/notes/note_text.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <array>
#include <limits>

// The side panel's outline of a note: one line per heading, in text order, indented by its level,
// each title wrapped at the outline's width. Painted as one widget, as tall as its headings (the
// panel scrolls, the outline never does), so that an outline of hundreds of headings measures
// each title once, breaks only those wider than the line, and paints only the lines in view.
class NoteOutline : public QWidget
{
    Q_OBJECT

public:
    explicit NoteOutline(const QList<NoteText::Heading> &headings, QWidget *parent = nullptr);

    const QList<NoteText::Heading> &headings() const { return m_headings; }
    // The lines of each heading as drawn at the current width.
    QList<QStringList> shownLines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The space between two headings' lines.
    static constexpr int rowGap = 6;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Where each heading stands at one width: its lines and the top of its first line.
    struct Layout
    {
        int width = std::numeric_limits<int>::min(); // none asked
        QList<QStringList> lines;
        QList<int> tops;
        int height = 0;
    };

    // The layout at `width`. The last few widths asked are kept until the font changes: a layout
    // asks the height for the same few widths many times.
    const Layout &layoutAt(int width) const;
    // The height of a heading of `lines` lines.
    int rowHeight(qsizetype lines) const;

    QList<NoteText::Heading> m_headings;
    mutable std::array<Layout, 3> m_layouts;
    mutable std::size_t m_nextLayout = 0;
};
