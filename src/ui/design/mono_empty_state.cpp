/*
 * Stacks a caption and a wrapping message between two equal stretches, which keep the pair in the
 * vertical middle of the widget; the two labels hold the texts themselves, so the getters and
 * setters go straight to them.
 */
#include "ui/design/mono_empty_state.h"

#include "ui/design/design_font.h"
#include "ui/design/section_label.h"

#include <QLabel>
#include <QVBoxLayout>

MonoEmptyState::MonoEmptyState(const QString &label, const QString &message, QWidget *parent)
    : QWidget(parent)
    , m_label(new SectionLabel(label, this))
    , m_message(new QLabel(message, this))
{
    m_label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Left to itself, QLabel guesses the format, and a message that contains something like a tag
    // would be drawn as rich text.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_message->setFont(DesignFont::body(13));
    // The theme's palette carries `muted` in this role.
    m_message->setForegroundRole(QPalette::PlaceholderText);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(6);
    layout->addStretch();
    layout->addWidget(m_label, 0, Qt::AlignHCenter);
    layout->addWidget(m_message);
    layout->addStretch();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QString MonoEmptyState::label() const
{
    return m_label->text();
}

QString MonoEmptyState::message() const
{
    return m_message->text();
}

void MonoEmptyState::setLabel(const QString &label)
{
    m_label->setText(label);
}

void MonoEmptyState::setMessage(const QString &message)
{
    m_message->setText(message);
}
