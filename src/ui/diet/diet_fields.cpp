/*
 * Builds the input widgets of the diet sheets and converts between a workout and its row in the
 * pop-up. The date and time pickers share one styling step, while the workout pop-up keeps its
 * icons in step with the theme.
 */
#include "ui/diet/diet_fields.h"

#include "core/store/fmt.h"
#include "ui/design/design_font.h"
#include "ui/design/icons.h"
#include "ui/design/mono_calendar.h"
#include "ui/design/theme_scope.h"
#include "ui/diet/diet_setup_form.h"

#include <QEvent>

using namespace Qt::StringLiterals;

namespace {

// Being a template, it hands back the concrete editor type, so callers can chain it. The weekday
// that `ddd` prints comes from the locale set here.
template <class Edit> Edit *styled(Edit *edit, const QString &format)
{
    edit->setLocale(Fmt::locale());
    edit->setDisplayFormat(format);
    edit->setFont(DesignFont::body(13));
    return edit;
}

// The workout pop-up: its symbols in the theme's text colour, tinted again when the theme around
// it changes.
class WorkoutPicker : public QComboBox
{
public:
    using QComboBox::QComboBox;

    void tint()
    {
        const QColor ink = ThemeScope::of(this).text;
        // `m_ink` starts as an invalid colour, so the first call draws the icons; later calls with
        // the same colour do no work.
        if (ink == m_ink)
            return;
        m_ink = ink;
        for (int i = 0; i < count(); ++i) {
            const Diet::Workout workout = Diet::workoutFromCode(itemData(i).toInt());
            setItemIcon(i, Icons::icon(Diet::icon(workout), ink));
        }
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QComboBox::changeEvent(event);
        // The window's theme arrives as a new palette; a move under another window as a parent change.
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
            tint();
    }

private:
    QColor m_ink;
};

} // namespace

namespace DietFields {

QDateEdit *date(QWidget *parent)
{
    auto *edit = styled(new QDateEdit(parent), u"yyyy년 M월 d일 (ddd)"_s);
    edit->setCalendarPopup(true);
    // Qt accepts a calendar widget only while the pop-up is enabled and the format has a date
    // part, so this comes last.
    edit->setCalendarWidget(new MonoCalendar(edit));
    return edit;
}

QDateTimeEdit *dateTime(QWidget *parent)
{
    auto *edit = styled(new QDateTimeEdit(parent), u"yyyy년 M월 d일 (ddd) HH:mm"_s);
    edit->setCalendarPopup(true);
    edit->setCalendarWidget(new MonoCalendar(edit));
    return edit;
}

QTimeEdit *time(QWidget *parent)
{
    return styled(new QTimeEdit(parent), u"HH:mm"_s);
}

QComboBox *workouts(QWidget *parent)
{
    auto *picker = new WorkoutPicker(parent);
    picker->setFont(DesignFont::body(13));
    for (const Diet::Workout workout : DietSetupForm::workoutMenu())
        picker->addItem(Diet::label(workout), static_cast<int>(workout));
    // Tinting walks the existing items, so it has to follow the loop that adds them.
    picker->tint();
    return picker;
}

void select(QComboBox *picker, Diet::Workout workout)
{
    // A workout outside the menu gives index -1, which clears the selection; `selected` then
    // decodes code 0.
    picker->setCurrentIndex(picker->findData(static_cast<int>(workout)));
}

Diet::Workout selected(const QComboBox *picker)
{
    return Diet::workoutFromCode(picker->currentData().toInt());
}

} // namespace DietFields
