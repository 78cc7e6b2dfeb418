#pragma once

class AppState;
class Defaults;
class ModelContext;

// The launch settings beginning "BW" that open the app onto a given tab, calendar mode, selection or
// sheet, for demonstrations and screenshots (also given as `-Key value` launch arguments). The app
// object calls apply() and then selectDefaults() right after it has made the AppState.
namespace DemoMode {

// "BWTab" (a tab's raw value), "BWMode" ("day", "week" or "month") and "BWPalette", in demo mode
// or not. Writes a property only when its value changes; unknown texts change nothing.
void apply(AppState &state, const Defaults &defaults);

// Only in demo mode: selects the booking task and the trip note (the PDF note with "BWPdfNote",
// the first note whose title begins with "BWNote" when one does), then applies "BWDetail", "BWSettings",
// "BWNewEvent" (which replaces the settings sheet), "BWTask" (the first task whose title begins with the
// text) and "BWProject" (the project with exactly that title). Titles compare case-sensitively after NFC
// normalisation; the first match in store order wins.
void selectDefaults(AppState &state, const ModelContext &context, const Defaults &defaults);

} // namespace DemoMode
