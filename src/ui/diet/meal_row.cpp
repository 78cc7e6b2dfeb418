/*
 * Shows one stored meal as a single clickable row: photo, kind, time, AI mark, title and kcal. The
 * texts are read from the record by small getters, and refresh() copies them into the labels. The
 * row changes nothing in the store; a click and the context menu only emit signals that carry the
 * record. It keeps a plain pointer, so the record has to outlive the use of the row.
 */
#include "ui/diet/meal_row.h"

#include "core/store/diet_log.h"
#include "core/store/fmt.h"
#include "ui/design/design_font.h"
#include "ui/design/elided_label.h"
#include "ui/design/focus_ring.h"
#include "ui/design/theme_scope.h"
#include "ui/design/tone_label.h"
#include "ui/diet/diet_texts.h"
#include "ui/diet/meal_thumb.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Tone = ToneLabel::Tone;

namespace {

constexpr int thumbSide = 44;

} // namespace

MealRow::MealRow(DietLog *meal, QWidget *parent)
    : QAbstractButton(parent)
    , m_meal(meal)
    , m_thumb(new MealThumb(thumbSide, this))
    , m_kind(new ToneLabel(DesignFont::mono(10), Tone::muted, this))
    , m_time(new ToneLabel(DesignFont::mono(10), Tone::muted, this))
    , m_ai(new ToneLabel(DesignFont::mono(9), Tone::accent, this))
    , m_title(new ElidedLabel(this))
    , m_kcal(new ToneLabel(DesignFont::mono(12), Tone::text, this))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_title->setFont(DesignFont::body(13));
    m_ai->setText(u"AI"_s);

    auto *marks = new QHBoxLayout;
    marks->setSpacing(6);
    marks->addWidget(m_kind);
    marks->addWidget(m_time);
    marks->addWidget(m_ai);
    marks->addStretch(1);
    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    text->addLayout(marks);
    text->addWidget(m_title);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(12);
    row->addWidget(m_thumb);
    row->addLayout(text, 1);
    row->addWidget(m_kcal);
    // The whole row is the button: its parts take no clicks of their own.
    for (QWidget *part : findChildren<QWidget *>())
        part->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The pointer is read at the time of the click and passed on as it is; opening the meal is up
    // to the receiver.
    connect(this, &QAbstractButton::clicked, this, [this] { Q_EMIT opened(m_meal); });
    refresh();
}

QString MealRow::kindText() const
{
    return DietTexts::mealKind(m_meal->meal());
}

QString MealRow::timeText() const
{
    return Fmt::time(m_meal->date());
}

bool MealRow::showsAIMark() const
{
    return m_meal->source() == u"ai"_s;
}

QString MealRow::titleText() const
{
    return DietTexts::mealTitle(m_meal->title());
}

QString MealRow::kcalText() const
{
    return QString::number(m_meal->kcal()) + u"kcal"_s;
}

// Runs once from the constructor. The row does not watch its record, so it has to be called again
// after the meal changes, or the old texts stay.
void MealRow::refresh()
{
    m_thumb->setPhoto(m_meal->photo());
    m_kind->setText(kindText());
    m_time->setText(timeText());
    m_ai->setVisible(showsAIMark());
    m_title->setText(titleText());
    m_kcal->setText(kcalText());
}

QSize MealRow::sizeHint() const
{
    return layout()->sizeHint();
}

QSize MealRow::minimumSizeHint() const
{
    // A width of 0 lets the row shrink with a narrow window, where the elided title gives way,
    // while the height still keeps both text lines and the photo whole.
    return {0, layout()->minimumSize().height()};
}

void MealRow::paintEvent(QPaintEvent *)
{
    // The labels and the thumbnail draw themselves as child widgets, so the button itself adds
    // just the focus ring and is otherwise left unpainted.
    if (!FocusRing::shown(this))
        return;
    QPainter p(this);
    FocusRing::paint(p, QRectF(rect()), 6, ThemeScope::of(this));
}

void MealRow::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *remove = menu.addAction(u"삭제"_s);
    // exec() waits for the choice and gives null when the menu is dismissed, which never equals
    // the entry, so nothing is emitted then.
    if (menu.exec(event->globalPos()) == remove)
        Q_EMIT deleteRequested(m_meal);
}
