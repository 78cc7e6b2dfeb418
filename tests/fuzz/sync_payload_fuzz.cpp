#include "core/store/diet_log.h"
#include "core/store/diet_profile.h"
#include "core/store/note.h"
#include "core/store/pomodoro_session.h"
#include "core/store/task_item.h"
#include "core/sync/sync_mapper.h"
#include "core/sync/sync_payloads.h"

#include <cstdlib>

namespace {

// A payload that reads is written into a fresh object of its model, and its own text reads back
// to a payload that writes the same text again.
template <class Payload> void check(QByteArrayView text)
{
    const std::optional<Payload> payload = Payload::decode(text);
    if (!payload)
        return;
    std::unique_ptr model = payload->create();
    payload->writeInto(*model);
    const std::optional<QByteArray> written = payload->encode();
    if (!written)
        std::abort();
    const std::optional<Payload> again = Payload::decode(*written);
    if (!again || again->encode() != written)
        std::abort();
}

} // namespace

// Any bytes as the payload text of each kind, and as the text the pages are taken out of.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView text(reinterpret_cast<const char *>(data), qsizetype(size));
    check<TaskPayload>(text);
    check<NotePayload>(text);
    check<PomodoroPayload>(text);
    check<DietPayload>(text);
    check<DietLogPayload>(text);
    SyncMapper::pagesData(QString::fromUtf8(text));
    return 0;
}
