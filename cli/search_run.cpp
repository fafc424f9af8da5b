// The setting up find and strings share.
#include "cli/search_run.h"

namespace morvane::cli {

SearchRun StartSearchRun(const std::vector<std::string>& sources, bool recursive, std::optional<std::uint32_t> pid,
                         bool raw, const std::string& outputPath, Environment& env) {
    SearchRun run;
    run.request.paths = sources;
    run.request.recursive = recursive;
    run.request.pid = pid;
    run.output = env.OpenOutput(outputPath);
    // With raw, both the report's lines and the names use code page 936 instead of the
    // environment's terminal and argument encodings.
    run.terminal = raw ? TextEncoding::Gbk() : env.TerminalEncoding();
    run.names = raw ? TextEncoding::Gbk() : env.ArgumentEncoding();
    return run;
}

}  // namespace morvane::cli
