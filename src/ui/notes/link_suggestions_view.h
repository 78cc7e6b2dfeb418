#pragma once

#include "core/notes/link_suggestions.h"

#include <QList>
#include <QWidget>

class QAbstractButton;
class QVBoxLayout;
class SectionLabel;
class TextButton;

// The floating list of titles under an open "[[" in the note editor: a header with the query and
// "esc", one row per candidate (a mark, the title, NOTE or TASK), and the new-link row. It takes no
// keys of its own: Escape in the editor and "esc" close it.
class LinkSuggestionsView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int listWidth = 320;

    explicit LinkSuggestionsView(QWidget *parent = nullptr);

    // Shows the query's candidates.
    void showQuery(const QString &query, const QList<LinkSuggestions::Candidate> &candidates);

    QString headerText() const;
    // The candidates' rows, then the new-link row when it stands.
    QList<QAbstractButton *> rows() const { return m_rows; }
    QAbstractButton *newLinkRow() const { return m_newLink; }
    QAbstractButton *escButton() const;

Q_SIGNALS:
    void picked(const QString &title);
    void dismissed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SectionLabel *m_header;
    TextButton *m_esc;
    QVBoxLayout *m_rowsLayout;
    QList<QAbstractButton *> m_rows;
    QAbstractButton *m_newLink = nullptr;
};
