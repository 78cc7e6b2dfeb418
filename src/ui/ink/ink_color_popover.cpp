/*
 * Keeps three views of one colour in step: the field, the preview dot and the hex text. The field
 * holds the value that is handed out; a pick there updates the dot and the text, and a complete
 * typed code updates the field and the dot. The two handlers cannot set each other off, since the
 * field's setColor() emits nothing and setText() does not raise textEdited.
 */
#include "ui/ink/ink_color_popover.h"

#include "core/ink/ink_prefs.h"
#include "ui/design/dot.h"
#include "ui/ink/ink_color_field.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

InkColorPopover::InkColorPopover(const QColor &color, QWidget *parent)
    : InkPopover(parent)
    , m_field(new InkColorField(this))
    , m_preview(new Dot(color, 22, this))
    , m_hex(new QLineEdit(this))
{
    setFixedWidth(240);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);
    auto *headline = new QLabel(u"펜 색 추가"_s, this);
    QFont bold = headline->font();
    bold.setBold(true);
    headline->setFont(bold);
    layout->addWidget(headline);

    auto *picker = new QVBoxLayout;
    picker->setSpacing(6);
    picker->addWidget(new QLabel(u"색"_s, this));
    picker->addWidget(m_field);
    auto *text = new QHBoxLayout;
    text->setSpacing(8);
    text->addWidget(m_preview);
    m_hex->setMaxLength(7);
    // Short codes such as "#1A" match too, so that a code can be typed and erased digit by digit.
    m_hex->setValidator(new QRegularExpressionValidator(QRegularExpression(u"#[0-9A-Fa-f]{0,6}"_s), m_hex));
    text->addWidget(m_hex, 1);
    picker->addLayout(text);
    layout->addLayout(picker);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(u"취소"_s, this);
    auto *confirm = new QPushButton(u"추가"_s, this);
    confirm->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);

    connect(m_field, &InkColorField::colorPicked, this, [this](const QColor &picked) {
        m_preview->setColor(picked);
        m_hex->setText(InkPrefs::hex(picked));
    });
    connect(m_hex, &QLineEdit::textEdited, this, [this](const QString &typed) {
        // "#12AB3" changes nothing yet, "#12AB3F" is applied. Until the code is complete the field
        // keeps the previous colour, and that is what add() reports.
        if (typed.size() != 7)
            return;
        const QColor parsed = QColor::fromString(typed);
        m_field->setColor(parsed);
        m_preview->setColor(parsed);
    });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(confirm, &QPushButton::clicked, this, &InkColorPopover::add);
    showColor(color);
}

QColor InkColorPopover::chosenColor() const
{
    return m_field->color();
}

void InkColorPopover::setChosenColor(const QColor &color)
{
    showColor(color);
}

void InkColorPopover::showColor(const QColor &color)
{
    m_field->setColor(color);
    m_preview->setColor(color);
    m_hex->setText(InkPrefs::hex(color));
}

void InkColorPopover::add()
{
    const QColor color = chosenColor();
    // Closed first, so that receivers of added() run with the panel already gone.
    close();
    Q_EMIT added(color);
}

void InkColorPopover::keyPressEvent(QKeyEvent *event)
{
    // A default button answers Return only inside a QDialog, which this panel is not, so the key
    // is handled here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        add();
        return;
    }
    InkPopover::keyPressEvent(event);
}
