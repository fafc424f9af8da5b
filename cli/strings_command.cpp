// The scanner's settings from the words of strings, and one read of the sources.
#include "cli/strings_command.h"

#include "cli/search_run.h"
#include "cli/strings_report.h"
#include "search/text_search.h"

namespace morvane::cli {

// Maps the --encoding bits to the scanner's three flags and scans all sources in one pass, with
// the report receiving each run; the exit status comes from report.Finish().
int RunStrings(const StringsOptions& options, bool raw, const std::string& outputPath, Environment& env) {
    search::ScanSettings settings;
    settings.minChars = options.minChars;
    settings.gbk = options.forms & kGbkForm;
    settings.utf16le = options.forms & kUtf16LeForm;
    settings.utf8 = options.forms & kUtf8Form;
    settings.all = options.all;
    SearchRun run = StartSearchRun(options.sources, options.recursive, options.pid, raw, outputPath, env);
    StringsReport report(options, *run.output, env, run.names, run.terminal);
    search::FindTextRuns(settings, run.request, env.Sources(), report);
    const int status = report.Finish();
    // Commit comes after Finish, so the report's last lines are written first, and an exception
    // from the scan or the report skips it.
    run.output->Commit();
    return status;
}

}  // namespace morvane::cli
