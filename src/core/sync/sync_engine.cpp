#include "core/sync/sync_engine.h"

SyncEngine::SyncEngine(ModelContext *context, const QString &stateFile, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_stateFile(stateFile)
{ }

void SyncEngine::startAutomaticSync()
{
    if (m_automaticStarted)
        return;
    m_automaticStarted = true;
    scheduleSync(0);
}

void SyncEngine::scheduleSync(double)
{
    // Syncs run only for a signed-in account, and no account can sign in yet.
}
