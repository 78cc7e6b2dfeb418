/*
 * Plays a recording's states without sound: a path in m_path means recording, and m_stopping that
 * a stop awaits finish(). finish() and fail() reset both before they signal, so a slot can start
 * the next recording at once.
 */
#include "platform/api/memo_recorder.h"

#include <QFile>

bool FakeMemoRecorder::start(const QString &path, const AudioInput::Format &format, QString *error)
{
    if (!m_startError.isEmpty()) {
        *error = m_startError;
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("memo") != 4) {
        *error = file.errorString();
        file.remove();
        return false;
    }
    m_path = path;
    m_format = format;
    return true;
}

void FakeMemoRecorder::stop()
{
    ++m_stops;
    if (m_path.isEmpty()) {
        Q_EMIT finished();
        return;
    }
    m_stopping = true;
    if (!m_held)
        finish();
}

void FakeMemoRecorder::finish()
{
    // After fail() no stop is waiting, so a late finish() announces nothing.
    if (!m_stopping)
        return;
    m_stopping = false;
    m_path.clear();
    Q_EMIT finished();
}

void FakeMemoRecorder::fail(const QString &reason)
{
    if (m_path.isEmpty())
        return;
    m_stopping = false;
    m_path.clear();
    Q_EMIT failed(reason);
}
