#pragma once

#include <memory>
#include <string>
#include <unicode/timezone.h>

// The user's time zone as the system names it now. ICU detects the host's zone once per process and
// keeps it, so a change of the machine's zone would not reach the dates until a restart; this looks
// again: "TZ" at every call (a read of the environment), else /etc/localtime, read again at most
// once a second per thread, whether it links into the zone database or is a copy of one of its
// files, as some systems and containers keep it. The date helpers and formatters compare the key
// on every use and take the new zone when it differs.
namespace LocalZone {

// A text naming the zone now; it changes whenever the zone does. Valid until the next call on the
// same thread.
const std::string &key();
// The key of the zone that `zoneFile` gives now, as key() reads /etc/localtime: the target of a
// link into the zone database, else the zone of the database whose file holds the same bytes,
// else those bytes' digest. A change of the link or of the bytes changes the key; the same bytes
// written anew do not. "link=" alone when there is no file. Any thread.
std::string keyOfFile(const char *zoneFile);
// A new ICU zone for a key given by key(); never null (an unknown name, and a file the zone
// database does not hold, give ICU's own reading of the host's zone).
std::unique_ptr<icu::TimeZone> make(const std::string &key);

} // namespace LocalZone
