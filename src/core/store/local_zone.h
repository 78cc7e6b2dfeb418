#pragma once

#include <memory>
#include <string>
#include <unicode/timezone.h>

// The user's time zone as the system names it now. ICU detects the host's zone once per process and
// keeps it, so a change of the machine's zone would not reach the dates until a restart; this looks
// again: "TZ" at every call (a read of the environment), else the zone that /etc/localtime links
// to, read again at most once a second per thread. The date helpers and formatters compare the key
// on every use and take the new zone when it differs.
namespace LocalZone {

// A text naming the zone now; it changes whenever the zone does. Valid until the next call on the
// same thread.
const std::string &key();
// A new ICU zone for a key given by key(); never null (an unknown name gives ICU's own reading of
// the host's zone).
std::unique_ptr<icu::TimeZone> make(const std::string &key);

} // namespace LocalZone
