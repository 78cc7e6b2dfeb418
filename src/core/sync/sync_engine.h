#pragma once

#include "core/store/model_context.h"

#include <QObject>
#include <QPointer>
#include <QString>

// The shared sync and account object. The app object makes the single instance at start-up with
// the store's main context and the location of the sync-state file.
class SyncEngine : public QObject
{
    Q_OBJECT

public:
    SyncEngine(ModelContext *context, const QString &stateFile, QObject *parent = nullptr);

    // True while an account is signed in.
    bool isSignedIn() const { return m_signedIn; }
    QString stateFile() const { return m_stateFile; }

    // Starts the automatic schedule; only the first call per engine does anything.
    void startAutomaticSync();
    bool isAutomaticSyncStarted() const { return m_automaticStarted; }
    // Asks for a sync after `seconds`; nothing happens while signed out.
    void scheduleSync(double seconds);

Q_SIGNALS:
    void signedInChanged(bool signedIn);

private:
    QPointer<ModelContext> m_context; // observed; the app object owns the store
    QString m_stateFile;
    bool m_signedIn = false;
    bool m_automaticStarted = false;
};
