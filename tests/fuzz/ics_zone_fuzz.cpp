#include "linux/ics_item.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

// Any bytes as the parts of a calendar file's zone description, read with the events that use it:
// whatever the rules say, the read takes at most about a second (twice that, for the sanitizers'
// checks) and never the file's refusal for its zone.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray parts(reinterpret_cast<const char *>(data), qsizetype(size));
    QByteArray file = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Fuzz//EN\r\n"
                      "BEGIN:VTIMEZONE\r\nTZID:Fuzz\r\n"
        + parts + "\r\nEND:VTIMEZONE\r\n";
    for (const char *start : {"19991231T235959", "20260329T023000", "21500701T090000"}) {
        file += QByteArray("BEGIN:VEVENT\r\nUID:") + start
            + "@example.org\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;TZID=Fuzz:" + start + "\r\nEND:VEVENT\r\n";
    }
    file += "END:VCALENDAR\r\n";
    const auto began = std::chrono::steady_clock::now();
    QString reason;
    const std::optional<IcsItem> item = IcsItem::read(file, &reason);
    const auto took = std::chrono::steady_clock::now() - began;
    if (took > std::chrono::seconds(2)) {
        std::fprintf(stderr, "the read took %lld ms\n",
            static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
        std::abort();
    }
    if (!item && reason.contains(u"VTIMEZONE"))
        std::abort();
    return 0;
}
