/*
 * Builds the text for a failed call: refusals pass on the message they carry, the other kinds get
 * fixed wording.
 */
#include "core/sync/sync_error.h"

using namespace Qt::StringLiterals;

QString SyncError::description() const
{
    switch (m_kind) {
    case Kind::unauthorized:
    case Kind::aiNotAllowed:
    case Kind::server:
        return m_message;
    case Kind::network:
        return u"서버에 연결할 수 없습니다. ("_s + m_message + u')';
    case Kind::badURL:
        return u"서버 주소가 올바르지 않습니다."_s;
    case Kind::cancelled:
        return u"취소됨"_s;
    }
    return m_message;
}

QString WireReadError::description() const
{
    const QString text = u"서버의 응답을 읽을 수 없습니다."_s;
    return path.isEmpty() ? text : text + u" ("_s + path + u')';
}

QString SyncFailure::description() const
{
    if (const SyncError *error = syncError())
        return error->description();
    // The variant holds one of two types, so when syncError() is null, readError() is not.
    return readError()->description();
}
