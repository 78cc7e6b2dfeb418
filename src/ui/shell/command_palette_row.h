#pragma once

#include <QWidget>

// One row of the command palette: the glyph in a 16-wide box, the title, and the detail at the
// right end, on the selection colour while highlighted. No hover effect: only the highlight shows
// what Return runs. A click emits clicked(). The palette keeps its rows from one list to the next
// and gives each the texts of the item it shows now.
class CommandPaletteRow : public QWidget
{
    Q_OBJECT

public:
    explicit CommandPaletteRow(QWidget *parent = nullptr);

    void setTexts(const QString &glyph, const QString &title, const QString &detail);
    QString title() const { return m_title; }
    // The title and detail as drawn at the row's current width: a detail takes at most half the
    // room, so a long project name never hides the title; each ends in "…" where it is cut.
    QString shownTitle() const { return layout().title; }
    QString shownDetail() const { return layout().detail; }
    bool isActive() const { return m_active; }
    void setActive(bool active);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    struct Layout
    {
        QRect glyphArea;
        QRect titleArea;
        QRect detailArea;
        QString title;
        QString detail;
    };
    Layout layout() const;

    QString m_glyph;
    QString m_title;
    QString m_detail;
    bool m_active = false;
};
