#pragma once

#include "app/entry.h"

#include <functional>

// The self-check runs behind the command-line switches. Each run prints one line per check to
// standard output and reports its process status once through `finished`, on the main thread.
namespace SelfCheckRuns {

void start(const Entry::Selection &selection, const std::function<void(int status)> &finished);

} // namespace SelfCheckRuns
