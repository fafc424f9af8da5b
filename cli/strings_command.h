// `morvane-cli strings`: the text runs of every source, over the search's sources.
#pragma once

#include <string>

#include "cli/environment.h"
#include "cli/strings_options.h"

namespace morvane::cli {

// The exit status: 0 runs found, 1 none, 2 a source could not be read.
int RunStrings(const StringsOptions& options, bool raw, const std::string& outputPath, Environment& env);

}  // namespace morvane::cli
