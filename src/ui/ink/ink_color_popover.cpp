#include "ui/ink/ink_color_popover.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

InkColorPopover::InkColorPopover(const QColor &color, QWidget *parent)
    : InkPopover(parent)
    , m_picker(new QColorDialog(color, this))
{
    // The picker's own panel, without its buttons, as part of this one.
    m_picker->setWindowFlags(Qt::Widget);
    m_picker->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);
    auto *headline = new QLabel(u"펜 색 추가"_s, this);
    QFont bold = headline->font();
    bold.setBold(true);
    headline->setFont(bold);
    layout->addWidget(headline);
    layout->addWidget(new QLabel(u"색"_s, this));
    layout->addWidget(m_picker);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(u"취소"_s, this);
    auto *confirm = new QPushButton(u"추가"_s, this);
    confirm->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(confirm, &QPushButton::clicked, this, &InkColorPopover::add);
}

QColor InkColorPopover::chosenColor() const
{
    return m_picker->currentColor();
}

void InkColorPopover::setChosenColor(const QColor &color)
{
    m_picker->setCurrentColor(color);
}

void InkColorPopover::add()
{
    const QColor color = chosenColor();
    close();
    Q_EMIT added(color);
}

void InkColorPopover::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        add();
        return;
    }
    InkPopover::keyPressEvent(event);
}
