// The real environment of the program, one per platform.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/environment.h"

namespace morvane::cli {

std::unique_ptr<Environment> MakeSystemEnvironment();
// The words after the program's name, as UTF-8 on Windows, as given elsewhere.
std::vector<std::string> CommandLineWords(int argc, char** argv);
// Process-wide settings before a run (signals, binary standard streams).
void PrepareProcess();

}  // namespace morvane::cli
