#pragma once

#include "core/notes/styled_run.h"

#include <QClipboard>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

struct Theme;

// One note text of the preview (a heading, an item, a quote, a paragraph): its styled runs wrapped
// to the width it is given, its lines `gap` apart beyond the font's own line height, links in the
// accent and highlights on the pale accent. The runs go into the text as characters, never read as
// markup. The text can be selected with the mouse and copied; a click on a link, or Return on the
// link that Tab moved to, hands its address to linkActivated.
//
// A preview holds thousands of these, so each lays its text out once per width it is given and
// asks for no width of its own: the layout around it gives it the width there is.
class PreviewText : public QWidget
{
    Q_OBJECT

public:
    // `monoFamily` is the face of code spans; `theme` gives the link and highlight colours.
    PreviewText(const StyledText &text, const QFont &font, const QColor &color, double gap,
        const Theme &theme, const QString &monoFamily, QWidget *parent = nullptr);

    // Shows another text in place of the one shown, as if the widget were made anew for it.
    void setText(const StyledText &text, const QFont &font, const QColor &color, double gap,
        const Theme &theme, const QString &monoFamily);

    const StyledText &runs() const { return m_runs; }
    // The colour of text that is no link.
    QColor color() const { return m_color; }
    QString plainText() const;
    QString selectedText() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void linkActivated(const QString &url);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The text laid out at `width`, once for each new width.
    void layOut(int width) const;
    // The character position under a point of the widget, or -1 off the text.
    int positionAt(const QPointF &point) const;
    QString linkAt(const QPointF &point) const;
    // The link runs' spans, in reading order.
    struct LinkSpan
    {
        int start = 0;
        int end = 0;
        QString url;
    };
    void selectSpan(int start, int end);
    void copy(QClipboard::Mode mode) const;

    StyledText m_runs;
    QColor m_color;
    int m_gap = 0;
    // How many texts the document shows before it is cleared rather than emptied.
    static constexpr int textsPerClear = 32;

    mutable QTextDocument m_document;
    int m_textsShown = 0;
    mutable int m_laidOutWidth = -1;
    QList<LinkSpan> m_links;
    QTextCursor m_selection; // anchor and position of what is selected; none while it is empty
    int m_focusedLink = -1; // the link Tab moved to
    QString m_pressedLink; // the link a press came down on, activated when it comes up there
    bool m_dragged = false;
};
