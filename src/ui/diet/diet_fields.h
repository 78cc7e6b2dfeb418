#pragma once

#include "core/diet/workouts.h"

#include <QComboBox>
#include <QDateTimeEdit>

class QWidget;

// The pickers of the diet sheets, each in the sheets' look.
namespace DietFields {

// A date picker with a calendar pop-up, in Korean.
QDateEdit *date(QWidget *parent);
// A date-and-time picker with a calendar pop-up, in Korean.
QDateTimeEdit *dateTime(QWidget *parent);
// An hour-and-minute picker on a 24-hour clock.
QTimeEdit *time(QWidget *parent);

// A pop-up of the twelve workouts in menu order, each with its symbol; the item data is the
// workout's code.
QComboBox *workouts(QWidget *parent);
void select(QComboBox *picker, Diet::Workout workout);
Diet::Workout selected(const QComboBox *picker);

} // namespace DietFields
