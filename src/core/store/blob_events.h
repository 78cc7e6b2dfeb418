#pragma once

#include <QObject>

// The process-wide announcement "BlobStore.didDownload": whoever stores downloaded blobs (the sync
// engine) calls announceDownload() afterwards, and views waiting for a blob that was missing (the
// pages of a handwriting note) connect to downloaded() with themselves as the context object, so the
// connection ends with them. Receivers run on their own thread.
class BlobEvents : public QObject
{
    Q_OBJECT

public:
    static BlobEvents &instance();

    void announceDownload() { Q_EMIT downloaded(); }

Q_SIGNALS:
    void downloaded();

private:
    BlobEvents() = default;
};
