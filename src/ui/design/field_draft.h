#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QWidget;

// What the user types into one text field that shows a value of a record, kept against that value
// changing elsewhere meanwhile (a sync, another window). The field is typed in from the first edit
// or composition after it takes focus until it loses focus (a context menu is no leaving). While it
// is typed in, a value shown from the record that differs from the field's text leaves the text,
// and an input method's composition, as they are; once the field loses focus, or when the owner
// calls commit(), the field's text goes to the record through `write`, so what was typed last wins
// and is written once. A field not typed in shows every value at once.
//
// The owner writes each edit to the record as before and calls edited() for it; `text` reads the
// field, `setText` fills it without counting as an edit. Lives as a child of the field. Main thread.
class FieldDraft : public QObject
{
public:
    using Text = std::function<QString()>;
    using SetText = std::function<void(const QString &text)>;
    using Write = std::function<void(const QString &text)>;

    FieldDraft(QWidget *field, Text text, SetText setText, Write write);

    // The user changed the field's text.
    void edited();
    // The record's value, shown unless the field is typed in.
    void show(const QString &value);
    // The field is about to stand for another record: a text held against a value from elsewhere
    // goes to this one now.
    void commit();
    bool isTyping() const { return m_typing; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_field;
    Text m_text;
    SetText m_setText;
    Write m_write;
    bool m_typing = false;
    bool m_held = false; // a value from elsewhere was left unshown while the field was typed in
};
