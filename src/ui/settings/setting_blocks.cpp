/*
 * Provides the building blocks of the settings panes: groups, rows, full-width stacks and
 * exclusive plate buttons. Rows and stacks share textColumn() for the caption and help text, and
 * each takes over the control it is given as its child. A group in turn takes over the rows added
 * to it, so deleting a group deletes everything in it.
 */
#include "ui/settings/setting_blocks.h"

#include "ui/design/design_font.h"
#include "ui/design/hairline.h"
#include "ui/design/section_label.h"
#include "ui/design/theme_scope.h"
#include "ui/design/wrapped_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The caption and the muted help text below it, 2 pixels apart; without help text only the
// caption shows.
QVBoxLayout *textColumn(const QString &title, const QString &detail, QWidget *parent, WrappedLabel **help)
{
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // Both labels get their parent at creation. Making the help text visible without one would
    // open it as a window of its own.
    auto *caption = new WrappedLabel(title, parent);
    caption->setFont(DesignFont::body(13));
    column->addWidget(caption);
    *help = new WrappedLabel(detail, parent);
    (*help)->setFont(DesignFont::body(12));
    (*help)->setTone(WrappedLabel::Tone::muted);
    (*help)->setVisible(!detail.isEmpty());
    column->addWidget(*help);
    // The column has no owner yet; the caller's addLayout() takes it over.
    return column;
}

} // namespace

SettingGroup::SettingGroup(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_caption(new SectionLabel(title, this))
    , m_rows(new QVBoxLayout)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_caption);
    layout->addSpacing(4);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    layout->addLayout(m_rows);
}

void SettingGroup::setTitle(const QString &title)
{
    m_title = title;
    m_caption->setText(title);
}

// The group owns the row from here on.
void SettingGroup::add(QWidget *row)
{
    row->setParent(this);
    m_rows->addWidget(row);
}

SettingRow::SettingRow(const QString &title, const QString &detail, QWidget *control, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_control(control)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 12, 0, 12);
    row->setSpacing(16);
    // The stretch of 1 gives the text all the width the control does not need. textColumn() also
    // sets m_detail, which detail() and setDetail() rely on.
    row->addLayout(textColumn(title, detail, this, &m_detail), 1);
    if (control) {
        control->setParent(this);
        row->addWidget(control, 0, Qt::AlignVCenter);
    }
    layout->addLayout(row);
    layout->addWidget(new Hairline(Qt::Horizontal, this));
}

SettingStack::SettingStack(const QString &title, const QString &detail, QWidget *control, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_control(control)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(12);
    layout->addLayout(textColumn(title, detail, this, &m_detail));
    // Unlike in SettingRow, the control is used unchecked here and must not be null.
    control->setParent(this);
    auto *controlBox = new QVBoxLayout;
    controlBox->setContentsMargins(0, 12, 0, 12);
    controlBox->addWidget(control);
    layout->addLayout(controlBox);
    layout->addWidget(new Hairline(Qt::Horizontal, this));
}

QString SettingRow::detail() const
{
    return m_detail->text();
}

void SettingRow::setDetail(const QString &detail)
{
    m_detail->setText(detail);
    // A hidden label takes no room in the layout, so an empty text also gives back the 2 pixels of
    // spacing.
    m_detail->setVisible(!detail.isEmpty());
}

PlateButton::PlateButton(const QString &title, const Look &look, QWidget *parent)
    : QAbstractButton(parent)
    , m_look(look)
{
    setText(title);
    setCheckable(true);
    // Exclusive among the buttons of the same parent: checking one unchecks the others, and a
    // click on the checked one leaves it checked.
    setAutoExclusive(true);
    setCursor(Qt::PointingHandCursor);
    // A mouse click gives no focus, so the focus plate appears for keyboard users.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(look.leading ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PlateButton::sizeHint() const
{
    // Measured in the medium weight of the checked state, so that choosing a button does not
    // change its size. The 20 is 10 pixels on each side: a title 60 pixels wide asks for 80.
    return {DesignFont::textWidth(DesignFont::body(m_look.size, QFont::Medium), text()) + 20,
        DesignFont::lineHeight(DesignFont::body(m_look.size)) + m_look.verticalPadding};
}

void PlateButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Theme theme = ThemeScope::of(this);
    if (isChecked() || hasFocus()) {
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 5, 5);
        // A button that is both checked and focused gets the `sel` plate.
        p.fillPath(plate, isChecked() ? theme.sel : theme.hover);
    }
    p.setFont(DesignFont::body(m_look.size, isChecked() ? QFont::Medium : QFont::Normal));
    p.setPen(!isChecked() && m_look.mutedWhenOff ? theme.muted : theme.text);
    if (m_look.leading)
        p.drawText(rect().adjusted(10, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
    else
        p.drawText(rect(), Qt::AlignCenter, text());
}
