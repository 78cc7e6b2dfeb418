#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QWidget>

// Pointer input as the platform hands it to a widget, with event times in milliseconds.
class PointerEvents
{
public:
    // A mouse event; `device` is the one Qt names as its source (a pen for the mouse events made
    // from tablet input).
    static void mouse(QWidget *widget, QEvent::Type type, QPointF at, quint64 ms,
        const QPointingDevice *device = QPointingDevice::primaryPointingDevice())
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier, device);
        event.setTimestamp(ms);
        QCoreApplication::sendEvent(widget, &event);
    }

    // A press, moves through the points `step` ms apart and a release `hold` ms after the last.
    static void drag(QWidget *widget, const QList<QPointF> &points, quint64 start, quint64 step = 10,
        quint64 hold = 0, const QPointingDevice *device = QPointingDevice::primaryPointingDevice())
    {
        quint64 ms = start;
        mouse(widget, QEvent::MouseButtonPress, points.first(), ms, device);
        for (qsizetype i = 1; i < points.size(); ++i)
            mouse(widget, QEvent::MouseMove, points[i], ms += step, device);
        mouse(widget, QEvent::MouseButtonRelease, points.last(), ms + hold, device);
    }

    void tablet(QWidget *widget, QEvent::Type type, QPointF at, quint64 ms, qreal pressure)
    {
        const Qt::MouseButton button = type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton;
        QTabletEvent event(
            type, &pen, at, widget->mapToGlobal(at), pressure, 0, 0, 0, 0, 0, Qt::NoModifier, button, held);
        event.setTimestamp(ms);
        QCoreApplication::sendEvent(widget, &event);
    }

    QPointingDevice pen{QStringLiteral("test pen"), 4711, QInputDevice::DeviceType::Stylus,
        QPointingDevice::PointerType::Pen,
        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3};
};
