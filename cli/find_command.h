// `morvane-cli find`: its patterns read and refused before any source is
// opened, then one search over every source, reported as records.
#pragma once

#include <string>

#include "cli/environment.h"
#include "cli/find_options.h"

namespace morvane::cli {

// Returns the exit status: 0 a hit, 1 none, 2 an error. Throws Failure for a
// pattern or a pattern file that cannot be read (status 2) and for output
// that cannot be written.
int RunFind(const FindOptions& options, bool raw, const std::string& output, Environment& env);

}  // namespace morvane::cli
