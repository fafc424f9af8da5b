// The scanner's settings from the words of strings, and one read of the sources.
#include "cli/strings_command.h"

#include "cli/strings_report.h"
#include "search/text_search.h"

namespace morvane::cli {

int RunStrings(const StringsOptions& options, bool raw, const std::string& outputPath, Environment& env) {
    search::ScanSettings settings;
    settings.minChars = options.minChars;
    settings.gbk = options.forms & kGbkForm;
    settings.utf16le = options.forms & kUtf16LeForm;
    settings.utf8 = options.forms & kUtf8Form;
    settings.all = options.all;
    search::SourceRequest request;
    request.paths = options.sources;
    request.recursive = options.recursive;
    request.pid = options.pid;

    std::unique_ptr<Output> output = env.OpenOutput(outputPath);
    const TextEncoding terminal = raw ? TextEncoding::Gbk() : env.TerminalEncoding();
    StringsReport report(options, *output, env, raw ? TextEncoding::Gbk() : env.ArgumentEncoding(), terminal);
    search::FindTextRuns(settings, request, env.Sources(), report);
    const int status = report.Finish();
    output->Commit();
    return status;
}

}  // namespace morvane::cli
