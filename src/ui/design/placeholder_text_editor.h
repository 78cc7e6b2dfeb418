#pragma once

#include <QPlainTextEdit>

// A multi-line plain-text editor that shows a hint in `muted`, in its own font at the place of the
// text, while it holds no character at all (a blank hides it). No frame or background of its
// own; extra line spacing of half the design size. textEdited() reports the user's edits only.
class TextEditorWithPlaceholder : public QPlainTextEdit
{
    Q_OBJECT

public:
    TextEditorWithPlaceholder(const QString &placeholder, double designSize, QWidget *parent = nullptr);

    QString text() const { return toPlainText(); }
    // Replaces the text when it differs (caret and scroll position stay otherwise); emits nothing.
    void setText(const QString &text);

Q_SIGNALS:
    void textEdited(const QString &text);

private:
    void applyLineSpacing();

    double m_designSize;
    bool m_setting = false;
};
