#include "ui/diet/diet_fields.h"

#include "core/store/fmt.h"
#include "ui/design/design_font.h"
#include "ui/design/icons.h"
#include "ui/design/theme_scope.h"
#include "ui/diet/diet_setup_form.h"

using namespace Qt::StringLiterals;

namespace {

template <class Edit> Edit *styled(Edit *edit, const QString &format)
{
    edit->setLocale(Fmt::locale());
    edit->setDisplayFormat(format);
    edit->setFont(DesignFont::body(13));
    return edit;
}

} // namespace

namespace DietFields {

QDateEdit *date(QWidget *parent)
{
    auto *edit = styled(new QDateEdit(parent), u"yyyy년 M월 d일 (ddd)"_s);
    edit->setCalendarPopup(true);
    return edit;
}

QDateTimeEdit *dateTime(QWidget *parent)
{
    auto *edit = styled(new QDateTimeEdit(parent), u"yyyy년 M월 d일 (ddd) HH:mm"_s);
    edit->setCalendarPopup(true);
    return edit;
}

QTimeEdit *time(QWidget *parent)
{
    return styled(new QTimeEdit(parent), u"HH:mm"_s);
}

QComboBox *workouts(QWidget *parent)
{
    auto *picker = new QComboBox(parent);
    picker->setFont(DesignFont::body(13));
    const QColor ink = ThemeScope::of(parent).text;
    for (const Diet::Workout workout : DietSetupForm::workoutMenu())
        picker->addItem(
            Icons::icon(Diet::icon(workout), ink), Diet::label(workout), static_cast<int>(workout));
    return picker;
}

void select(QComboBox *picker, Diet::Workout workout)
{
    picker->setCurrentIndex(picker->findData(static_cast<int>(workout)));
}

Diet::Workout selected(const QComboBox *picker)
{
    return Diet::workoutFromCode(picker->currentData().toInt());
}

} // namespace DietFields
