// morvane-cli: the conversions of the window program for shells and scripts.
#include "cli/run.h"
#include "cli/system_environment.h"

int main(int argc, char** argv) {
    using namespace morvane::cli;
    PrepareProcess();
    const auto environment = MakeSystemEnvironment();
    return Run(CommandLineWords(argc, argv), *environment);
}
