#pragma once

#include "core/store/model_context.h"

#include <QObject>
#include <QPointer>

// The shared focus timer. The app object makes the single instance at start-up with the store's
// main context, where finished sessions are recorded.
class PomodoroTimer : public QObject
{
    Q_OBJECT

public:
    explicit PomodoroTimer(ModelContext *context, QObject *parent = nullptr);

    ModelContext *context() const { return m_context; }

private:
    QPointer<ModelContext> m_context; // observed; the app object owns the store
};
