/*
 * Decides whether a record's value may replace a field's text. Edits and composition set m_typing;
 * while it is set, show() marks a differing value in m_held instead of filling the field, and
 * commit() writes the text back if one was held.
 */
#include "ui/design/field_draft.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QWidget>

FieldDraft::FieldDraft(QWidget *field, Text text, SetText setText, Write write)
    : QObject(field)
    , m_field(field)
    , m_text(std::move(text))
    , m_setText(std::move(setText))
    , m_write(std::move(write))
{
    field->installEventFilter(this);
}

void FieldDraft::edited()
{
    if (m_field->hasFocus())
        m_typing = true;
}

void FieldDraft::show(const QString &value)
{
    if (value == m_text()) {
        // The record now agrees with the field, so nothing is left to write back.
        m_held = false;
        return;
    }
    if (m_typing) {
        m_held = true;
        return;
    }
    m_setText(value);
}

void FieldDraft::commit()
{
    // Cleared before the write, so a commit() reached from within it does not write again.
    if (std::exchange(m_held, false))
        m_write(m_text());
    m_typing = false;
}

bool FieldDraft::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field) {
        if (event->type() == QEvent::InputMethod) {
            const auto *input = static_cast<QInputMethodEvent *>(event);
            if (!input->preeditString().isEmpty() || !input->commitString().isEmpty())
                m_typing = true;
        } else if (event->type() == QEvent::FocusOut
            && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
            commit();
        }
    }
    return QObject::eventFilter(watched, event);
}
