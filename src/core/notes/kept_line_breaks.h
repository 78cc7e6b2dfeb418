#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QTextDocument;

// A text document makes every line break it is given ("\n", "\r", "\r\n", U+2029, U+FDD0, U+FDD1) a
// block of its own and gives each back as the same paragraph separator, so its text alone would
// rewrite a stored "\r" or U+2029 as "\n" at the first keystroke. This follows one document's edits
// and gives its text with every break as the text put in had it, where no edit reached it; a break
// typed since is "\n". A "\r\n" is one unit in the document and reads back as "\n", as does a lone
// "\r" directly before a break that reads as "\n" (the pair would read as one break). Positions in
// text() are those of the document. Main thread.
class KeptLineBreaks : public QObject
{
    Q_OBJECT

public:
    // Follows `document`, which must outlive the edits it is told of; starts as its current text.
    explicit KeptLineBreaks(QTextDocument *document);

    // The document's whole text is about to be set from outside: its edits go unread until reset().
    void pause() { m_paused = true; }
    // After the document's whole text was set to `text`.
    void reset(const QString &text);
    QString text() const;

private:
    void onContentsChange(int position, int removed, int added);

    QPointer<QTextDocument> m_document;
    QString m_known; // the document's text unit for unit, each break as the stored text had it
    qsizetype m_returns = 0; // carriage returns in m_known: without one, the text is m_known itself
    bool m_paused = false;
};
