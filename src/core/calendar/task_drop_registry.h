#pragma once

#include "core/store/model_context.h"

#include <QPointer>

// Where a task dropped on a calendar day finds the store: the app object hands it the main context
// at start-up.
class TaskDropRegistry
{
public:
    static TaskDropRegistry &shared();

    ModelContext *context() const { return m_context; }
    void setContext(ModelContext *context) { m_context = context; }

private:
    TaskDropRegistry() = default;

    QPointer<ModelContext> m_context; // observed; the app object owns the store
};
