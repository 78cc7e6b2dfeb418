#pragma once

#include <QSize>
#include <QString>
#include <optional>

class Clock;
class Defaults;
class QWidget;

// Screenshots of the demo store without a manual step: with "BWDemo" on, "BWWindowSize" sizes the
// main window and "BWSnapshot" writes a PNG of it (or of the sheet over it) after
// "BWSnapshotDelay" seconds and ends the process. Outside demo mode nothing happens.
namespace WindowSnapshot {

// Exit statuses of a snapshot run.
enum Status { written = 0, writeFailed = 1, noWindow = 2, noPicture = 3 };

// "<width>x<height>", two positive decimal numbers around the letter x (empty pieces dropped, no
// spaces); nothing for any other text.
std::optional<QSize> parseSize(const QString &text);
// The wait before the picture in milliseconds: "BWSnapshotDelay" seconds when above 0, else its
// default.
int delayMilliseconds(const Defaults &defaults);
// A demo run with "BWSnapshot" set: a one-shot run that ends with the picture.
bool isRequested(const Defaults &defaults);
// A run with "BWFirstPaint" on, demo or not: a one-shot run that ends at the first paint.
bool endsAtFirstPaint(const Defaults &defaults);

// The first visible top-level window wider than 400 that is not itself a sheet; null for none.
QWidget *wideWindow();
// Draws the window's sheet when one is open on it, else the window, into a PNG at `path`. Gives
// the exit status and, unless written, the reason in `error`.
Status capture(QWidget *window, const QString &path, QString *error);

// Half a second after the call on `clock`, moves the first wide window to (40, 40) and gives it
// the size of "BWWindowSize".
void applySize(const Defaults &defaults, Clock &clock);
// After the delay on `clock`, captures the first wide window to the "BWSnapshot" path and ends the
// event loop with the status; a failure is printed to the standard error stream.
void scheduleIfRequested(const Defaults &defaults, Clock &clock);
// With "BWFirstPaint" on, once `window` has been painted for the first time (the whole pass drawn),
// prints "painted" on the standard output and ends the event loop with 0.
void endAtFirstPaintIfRequested(const Defaults &defaults, QWidget *window);

} // namespace WindowSnapshot
