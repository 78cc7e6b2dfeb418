/*
 * Builds two small dialogs, one for a weekly study slot and one for a project's progress, that
 * work on their own values until saved. The slot editor keeps the weekdays and the length in
 * members and the start in its time field; a click changes one of these and calls refresh(), which
 * derives the checked discs, the texts and the enabled buttons. The progress editor keeps its
 * state in three text fields and turns them into numbers when it saves. In both, saved() goes out
 * before accept() closes the dialog, and cancelling goes straight to reject().
 */
#include "ui/study/study_editors.h"

#include "core/store/dates.h"
#include "core/store/fmt.h"
#include "core/store/task_item.h"
#include "core/study/study.h"
#include "core/study/study_edits.h"
#include "ui/design/default_button.h"
#include "ui/design/design_font.h"
#include "ui/design/mono_button.h"
#include "ui/design/mono_field_style.h"
#include "ui/design/theme_scope.h"
#include "ui/design/tone_label.h"
#include "ui/design/value_button.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QTimeEdit>

using namespace Qt::StringLiterals;

namespace {

constexpr MonoButtonStyle quiet{.filled = false, .mono = false, .compact = true};
constexpr MonoButtonStyle strong{.filled = true, .mono = false, .compact = true};

// A weekday of the slot editor: its name on a 34-pixel disc, `accent` while chosen.
class DayButton : public QAbstractButton
{
public:
    // A click flips the checked state of a checkable button before clicked() is emitted. The
    // editor's refresh() then sets it again from the chosen days, so the set decides what the disc
    // shows and not the button.
    DayButton(const QString &name, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(name);
        setCheckable(true);
        setFixedSize(34, 34);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Theme theme = ThemeScope::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(isChecked() ? theme.accent : theme.sel);
        // Half a pixel less on each side makes a disc of 33 pixels, so its smoothed edge isn't cut
        // off at the widget's border.
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        p.setFont(DesignFont::body(12, QFont::Medium));
        p.setPen(isChecked() ? theme.bg : theme.text);
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

QLabel *title(const QString &text, QWidget *parent)
{
    auto *label = new ToneLabel(DesignFont::body(15, QFont::DemiBold), ToneLabel::Tone::text, parent);
    label->setText(text);
    return label;
}

// The fixed width makes the fields of a dialog start at the same x, so the rows of one dialog have
// to pass the same number: 62 in the slot editor, 83 in the progress editor.
ToneLabel *rowLabel(const QString &text, int width, QWidget *parent)
{
    auto *label = new ToneLabel(DesignFont::mono(11), ToneLabel::Tone::muted, parent);
    label->setText(text);
    label->setFixedWidth(width);
    return label;
}

// Takes over the theme in force at the parent. Both constructors call it first, before they create
// the labels and buttons of their rows.
void theme(QDialog *dialog, QWidget *parent)
{
    ThemeScope::set(dialog, ThemeScope::of(parent));
    dialog->setAutoFillBackground(true);
}

} // namespace

StudySlotEditor::StudySlotEditor(const StudySlot &initial, QWidget *parent)
    : QDialog(parent)
    , m_days(initial.days.begin(), initial.days.end())
    , m_minutes(initial.minutes)
    , m_start(new QTimeEdit(this))
    , m_shorter(new MonoButton(u"−"_s, quiet, this))
    , m_length(new ToneLabel(DesignFont::mono(14), ToneLabel::Tone::text, this))
    , m_longer(new MonoButton(u"+"_s, quiet, this))
    , m_preview(new ToneLabel(DesignFont::body(12), ToneLabel::Tone::muted, this))
    , m_cancel(new MonoButton(u"취소"_s, quiet, this))
    , m_save(new MonoButton(u"저장"_s, strong, this))
{
    theme(this, parent);
    setWindowTitle(u"공부 시간"_s);
    setMinimumWidth(340);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addWidget(title(u"공부 시간"_s, this));

    auto *days = new QHBoxLayout;
    days->setSpacing(6);
    // Weekdays count from 1, hence the - 1 into the names. The buttons are appended in the order
    // of weekOrder, and refresh() relies on that to match a button to its day by position.
    for (const int weekday : Study::weekOrder) {
        auto *button = new DayButton(Study::dayNames().at(weekday - 1), this);
        m_dayButtons.append(button);
        days->addWidget(button);
        connect(button, &QAbstractButton::clicked, this, [this, weekday] {
            // remove() tells whether the day was there, so one click handler does both: with {1,
            // 3} chosen, a click on 3 leaves {1}, and another click puts 3 back.
            if (!m_days.remove(weekday))
                m_days.insert(weekday);
            refresh();
        });
    }
    days->addStretch(1);
    column->addLayout(days);

    auto *presets = new QHBoxLayout;
    presets->setSpacing(6);
    for (const StudyEdits::Preset &preset : StudyEdits::presets()) {
        auto *button = new MonoButton(preset.label, quiet, this);
        m_presets.append(button);
        presets->addWidget(button);
        // The handler outlives the loop, so it captures its own copy of the days. A preset
        // replaces the whole choice; it doesn't add to the days already chosen.
        const QSet<int> chosen = preset.days;
        connect(button, &QAbstractButton::clicked, this, [this, chosen] {
            m_days = chosen;
            refresh();
        });
    }
    presets->addStretch(1);
    column->addLayout(presets);

    auto *start = new QHBoxLayout;
    start->addWidget(rowLabel(u"시작"_s, 62, this));
    // The 24-hour form, whatever the desktop's locale.
    m_start->setDisplayFormat(u"HH:mm"_s);
    // Minutes since midnight become a clock time: 1110 gives 18 and 30, so 18:30. The % 24 turns
    // 1440 into 00:00, where an hour of 24 would make an invalid QTime.
    m_start->setTime(QTime(initial.start / 60 % 24, initial.start % 60));
    start->addWidget(m_start);
    start->addStretch(1);
    column->addLayout(start);
    // Connected after the field has its first time, so filling it in doesn't call refresh() while
    // the constructor is still at work.
    connect(m_start, &QTimeEdit::timeChanged, this, &StudySlotEditor::refresh);

    auto *length = new QHBoxLayout;
    length->setSpacing(8);
    length->addWidget(rowLabel(u"길이"_s, 62, this));
    length->addWidget(m_shorter);
    // Room for the text, so that the "+" button doesn't shift as a short length grows longer.
    m_length->setMinimumWidth(73);
    m_length->setAlignment(Qt::AlignCenter);
    length->addWidget(m_length);
    length->addWidget(m_longer);
    length->addStretch(1);
    column->addLayout(length);
    connect(m_shorter, &QAbstractButton::clicked, this, [this] {
        m_minutes = StudyEdits::shorter(m_minutes);
        refresh();
    });
    connect(m_longer, &QAbstractButton::clicked, this, [this] {
        m_minutes = StudyEdits::longer(m_minutes);
        refresh();
    });

    column->addWidget(m_preview);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    column->addLayout(buttons);
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_save, &QAbstractButton::clicked, this, [this] {
        // The start is read from the field at this moment, as no member holds it. Receivers
        // connected directly have the slot before the dialog closes.
        Q_EMIT saved(StudyEdits::editedSlot(m_days, startMinute(), m_minutes));
        accept();
    });
    DefaultButton::set(this, m_save);
    refresh();
}

// The reverse of the split in the constructor: 18:30 gives 18 * 60 + 30 = 1110. The result lies
// between 0 and 1439.
int StudySlotEditor::startMinute() const
{
    const QTime time = m_start->time();
    return time.hour() * 60 + time.minute();
}

QString StudySlotEditor::lengthText() const
{
    return m_length->text();
}

QString StudySlotEditor::previewText() const
{
    return m_preview->text();
}

// Has to follow every change of m_days, m_minutes or the start. setChecked() may emit toggled()
// but not clicked(), so setting the discs here doesn't run the day handlers again.
void StudySlotEditor::refresh()
{
    for (qsizetype i = 0; i < m_dayButtons.size(); ++i)
        m_dayButtons[i]->setChecked(m_days.contains(Study::weekOrder[std::size_t(i)]));
    m_length->setText(Fmt::minutes(m_minutes));
    m_shorter->setEnabled(StudyEdits::canShorten(m_minutes));
    m_longer->setEnabled(StudyEdits::canLengthen(m_minutes));
    m_preview->setText(StudyEdits::slotPreview(startMinute(), m_minutes));
    // A slot needs at least one weekday to be saved.
    m_save->setEnabled(!m_days.isEmpty());
}

StudyProgressEditor::StudyProgressEditor(const TaskItem &project, QWidget *parent)
    : QDialog(parent)
    , m_total(new QLineEdit(this))
    , m_unit(new QLineEdit(this))
    , m_done(new QLineEdit(this))
    , m_cancel(new MonoButton(u"취소"_s, quiet, this))
    , m_save(new MonoButton(u"저장"_s, strong, this))
{
    theme(this, parent);
    setWindowTitle(u"진도"_s);
    setMinimumWidth(340);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);
    column->addWidget(title(u"진도"_s, this));

    const auto field
        = [this, column](const QString &label, const QString &placeholder, QLineEdit *edit, bool number) {
              auto *row = new QHBoxLayout;
              row->addWidget(rowLabel(label, 83, this));
              MonoFieldStyle::apply(edit, true);
              edit->setFont(DesignFont::mono(14));
              edit->setPlaceholderText(placeholder);
              row->addWidget(edit, 1);
              column->addLayout(row);
              if (number) {
                  // setText() emits textChanged() again, with the filtered text. The comparison
                  // ends that recursion once the filter leaves the text as it is. It also keeps
                  // the cursor in place during accepted typing, since setText() moves it to the
                  // end.
                  connect(edit, &QLineEdit::textChanged, this, [edit](const QString &text) {
                      const QString kept = StudyEdits::numberFieldText(text);
                      if (kept != text)
                          edit->setText(kept);
                  });
              }
          };
    field(u"전체"_s, u"120"_s, m_total, true);
    field(u"단위"_s, u"강, 쪽, 장, 문제"_s, m_unit, false);
    auto *units = new QHBoxLayout;
    units->setSpacing(6);
    for (const QString &word : StudyEdits::unitSuggestions()) {
        auto *button = new MonoButton(word, quiet, this);
        m_units.append(button);
        units->addWidget(button);
        connect(button, &QAbstractButton::clicked, this, [this, word] { m_unit->setText(word); });
    }
    units->addStretch(1);
    column->addLayout(units);
    field(u"지금까지"_s, u"0"_s, m_done, true);

    // Defaults first, then the project's own values over them. With a total of 120, 30 done and
    // the unit "쪽" the fields show just that; without a total, the total stays empty with its
    // placeholder, and done is 0.
    m_unit->setText(u"강"_s);
    m_done->setText(u"0"_s);
    if (project.progressTotal() > 0) {
        m_total->setText(QString::number(project.progressTotal()));
        m_done->setText(QString::number(project.progressDone()));
    }
    // Tested apart from the total, so a unit stored without a total is still offered.
    if (!project.progressUnit().isEmpty())
        m_unit->setText(project.progressUnit());

    auto *buttons = new QHBoxLayout;
    if (project.progressTotal() > 0) {
        auto *clear = new ValueButton(DesignFont::mono(11), this);
        clear->setValue(u"진도 없애기"_s, ToneLabel::Tone::danger);
        m_clear = clear;
        buttons->addWidget(clear);
        connect(clear, &QAbstractButton::clicked, this, [this] {
            // Bypasses the fields, so clearing works whatever is typed in them, even while "저장" is
            // disabled.
            Q_EMIT saved(0, 0, QString());
            accept();
        });
    }
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    column->addLayout(buttons);
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_save, &QAbstractButton::clicked, this, [this] {
        // The signal takes done, total, unit, which isn't the order of the fields on screen. Text
        // that gives no count is sent as 0.
        Q_EMIT saved(StudyEdits::parseCount(m_done->text()).value_or(0),
            StudyEdits::parseCount(m_total->text()).value_or(0), StudyEdits::unitWord(m_unit->text()));
        accept();
    });
    DefaultButton::set(this, m_save);
    // The total alone decides whether saving is possible. It was filled in before this connection,
    // hence the one direct call below.
    const auto enable = [this] { m_save->setEnabled(StudyEdits::canSaveProgress(m_total->text())); };
    connect(m_total, &QLineEdit::textChanged, this, enable);
    enable();
}
