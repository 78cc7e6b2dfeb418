/*
 * Lets a run started with the right settings resize its wide window, save a picture of it as PNG
 * and exit, or exit once a window has first painted. Resizing and the picture need demo mode and
 * are put off through the given clock; the window is looked up when the timer fires, so it need
 * not exist at scheduling time. The picture's status becomes the exit code, with the reason for a
 * failure on stderr. Ending at the first paint is independent of demo mode and works through an
 * event filter.
 */
#include "app/window_snapshot.h"

#include "core/demo/demo_mode.h"
#include "core/store/defaults.h"
#include "core/store/private_files.h"
#include "platform/api/clock.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QEvent>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <climits>
#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// A snapshot delay shorter than this takes the picture before the requested size is applied.
constexpr int sizeDelayMs = 500;
constexpr int minimumWideWidth = 400;

// A window-modal window over another one: how the main window shows its sheets.
bool isSheet(const QWidget *widget)
{
    return widget->parentWidget() && widget->windowModality() == Qt::WindowModal;
}

// The width includes the window frame and must exceed the minimum: exactly 400 is not wide.
bool isWide(const QWidget *widget)
{
    return widget->isVisible() && widget->frameGeometry().width() > minimumWideWidth;
}

QWidget *sheetOf(QWidget *window)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // isSheet comes before the parent is used, as it also rules out a null parent. The parent
        // may be a child widget, so its top-level window is compared.
        if (widget != window && widget->isVisible() && isSheet(widget)
            && widget->parentWidget()->window() == window)
            return widget;
    }
    return nullptr;
}

std::optional<double> positiveNumber(const QString &piece)
{
    if (piece.trimmed() != piece)
        return std::nullopt;
    bool ok = false;
    const double value = piece.toDouble(&ok);
    // "inf" and "nan" can parse as numbers, and NaN would pass the comparison with zero.
    if (!ok || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

// Ends the run on the event loop's next turn after the first paint of the window it filters, so the
// children painted in the same pass are on screen too.
class FirstPaintExit : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Later paints must not queue a second exit.
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, qApp, [] {
                std::fputs("painted\n", stdout);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        // The event is passed on, so the window still paints itself.
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

} // namespace

namespace WindowSnapshot {

std::optional<QSize> parseSize(const QString &text)
{
    // Empty pieces are dropped before counting. "1280.5x800" gives 1281 by 800, as fractions are
    // rounded.
    const QStringList pieces = text.split(u'x', Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return std::nullopt;
    const std::optional<double> width = positiveNumber(pieces[0]);
    const std::optional<double> height = positiveNumber(pieces[1]);
    // Checked before the conversion, since a larger value would not fit an int.
    if (!width || !height || *width > INT_MAX || *height > INT_MAX)
        return std::nullopt;
    return QSize(int(std::lround(*width)), int(std::lround(*height)));
}

int delayMilliseconds(const Defaults &defaults)
{
    const double seconds = defaults.value(Settings::bwSnapshotDelay);
    // Zero, negative and NaN all fail this test and take the fallback.
    const double chosen = seconds > 0 ? seconds : Settings::bwSnapshotDelay.fallback;
    // 0.25 seconds gives 250. The cap is applied while the value is still a double, because
    // casting one out of range is undefined.
    return int(std::min(chosen * 1000, double(INT_MAX)));
}

bool isRequested(const Defaults &defaults)
{
    return DemoMode::isOn(defaults) && defaults.stored(Settings::bwSnapshot).has_value();
}

bool endsAtFirstPaint(const Defaults &defaults)
{
    return defaults.value(Settings::bwFirstPaint);
}

QWidget *wideWindow()
{
    // Sheets are passed over, so that a wide one is not mistaken for the window it belongs to.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (isWide(widget) && !isSheet(widget))
            return widget;
    }
    return nullptr;
}

// Each failure writes its reason through `error`, which must therefore point to a string; success
// leaves it alone.
Status capture(QWidget *window, const QString &path, QString *error)
{
    if (!window) {
        *error = u"스냅숏을 찍을 창이 없습니다"_s;
        return noWindow;
    }
    // An open sheet is pictured instead of its window, not together with it.
    QWidget *target = sheetOf(window);
    if (!target)
        target = window;
    // The widget renders itself into the pixmap, so other windows covering it do not show.
    const QPixmap picture = target->grab();
    if (picture.isNull()) {
        *error = u"창을 그림으로 그릴 수 없습니다"_s;
        return noPicture;
    }
    // Encoding happens in memory first, so a failure there never touches the file at `path`.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG")) {
        *error = u"PNG로 바꿀 수 없습니다"_s;
        return writeFailed;
    }
    QString reason;
    if (!PrivateFiles::writeAtomically(path, png, &reason)) {
        *error = u"스냅숏을 저장할 수 없습니다: "_s + path + u": "_s + reason;
        return writeFailed;
    }
    return written;
}

void applySize(const Defaults &defaults, Clock &clock)
{
    if (!DemoMode::isOn(defaults))
        return;
    const std::optional<QSize> size = parseSize(defaults.value(Settings::bwWindowSize));
    if (!size)
        return;
    clock.singleShot(std::chrono::milliseconds(sizeDelayMs), qApp, [size = *size] {
        QWidget *window = wideWindow();
        // Without a wide window by now the size is dropped; there is no second try.
        if (!window)
            return;
        // A window left maximized (kept in the copied settings) takes the size asked for as well.
        window->showNormal();
        window->move(40, 40);
        window->resize(size);
        // Paints at once instead of waiting for the next paint event.
        window->repaint();
    });
}

void scheduleIfRequested(const Defaults &defaults, Clock &clock)
{
    if (!isRequested(defaults))
        return;
    // The path is copied into the callback, which runs after this function has returned.
    clock.singleShot(std::chrono::milliseconds(delayMilliseconds(defaults)), qApp,
        [path = defaults.value(Settings::bwSnapshot)] {
            QString error;
            const Status status = capture(wideWindow(), path, &error);
            if (status != written)
                std::fputs((error + u'\n').toUtf8().constData(), stderr);
            QCoreApplication::exit(status);
        });
}

void endAtFirstPaintIfRequested(const Defaults &defaults, QWidget *window)
{
    // The window is the filter's parent and deletes it along with itself.
    if (endsAtFirstPaint(defaults) && window)
        window->installEventFilter(new FirstPaintExit(window));
}

} // namespace WindowSnapshot
