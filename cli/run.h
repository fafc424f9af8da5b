// The command line: reads the words after the program's name, builds the
// chain of stages for the command and streams the input through it.
#pragma once

#include <string>
#include <vector>

#include "cli/environment.h"

namespace morvane::cli {

inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// The exit status: 0, kExitFailure or kExitUsage.
int Run(const std::vector<std::string>& args, Environment& env);

}  // namespace morvane::cli
