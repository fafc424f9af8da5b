// Reading what find is asked to find, and running one search over the sources.
#include "cli/find_command.h"

#include <algorithm>

#include "cli/find_report.h"
#include "cli/codec_stage.h"
#include "cli/run.h"
#include "cli/search_run.h"
#include "cli/stage.h"
#include "cli/transcoder.h"
#include "core/hex_codecs.h"
#include "core/utf16_codecs.h"
#include "search/pattern.h"

namespace morvane::cli {
namespace {

struct Wanted {
    search::Pattern pattern;
    PatternLabel label;
};

[[noreturn]] void Refuse(const std::string& message) { throw Failure(message, kExitUsage); }

// A signature as find reads it; the place names where it came from.
search::Pattern Signature(const std::string& text, const std::string& place) {
    search::PatternReading reading = search::ReadPattern(text);
    if (!reading.pattern) Refuse(place + "pattern '" + text + "': " + reading.fault.Describe());
    return std::move(*reading.pattern);
}

std::string Trimmed(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    const std::size_t first = line.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : line.substr(first);
}

std::string ReadWhole(Environment& env, const std::string& path) {
    try {
        std::unique_ptr<Input> input = env.OpenInput(path);
        std::string text;
        std::vector<char> block(64 * 1024);
        for (std::size_t n; (n = input->Read(block.data(), block.size())) > 0;) text.append(block.data(), n);
        return text;
    } catch (const Failure& failure) {
        Refuse(failure.what());
    }
}

// Runs text through a conversion made of stages, the last feeding `result`.
template <class Build>
std::string Through(const std::string& text, Build build) {
    StringStage result;
    try {
        std::vector<std::unique_ptr<Stage>> stages;
        Stage& first = build(result, stages);
        first.Put(text);
        first.End();
    } catch (const Failure& failure) {
        Refuse(failure.what());
    }
    return result.text;
}

// A text's bytes in each encoding asked for: code page 936 first (the
// terminal's text converted, or taken as it is with --raw), the others made
// from it by the same conversions as `hex --encoding`.
void AddTextForms(const std::string& text, unsigned forms, bool raw, const TextEncoding& words, std::vector<Wanted>& wanted) {
    const std::string subject = "text '" + text + "'";
    if (text.empty()) Refuse("--text needs a text to find");
    const std::string gbk = raw ? text : Through(text, [&](Stage& last, auto& stages) -> Stage& {
        stages.push_back(std::make_unique<Transcoder>(words, TextEncoding::Gbk(), subject, last));
        return *stages.back();
    });
    if (forms & kGbkForm) wanted.push_back({search::Pattern::Exact(gbk), {text, "gbk"}});
    if (forms & kUtf16LeForm) {
        const std::string units = Through(gbk, [&](Stage& last, auto& stages) -> Stage& {
            stages.push_back(std::make_unique<CodecStage<HexDecoder>>(HexDecoder(), last));
            stages.push_back(std::make_unique<CodecStage<Cp936ToUnicodeHex>>(
                Cp936ToUnicodeHex(Cp936ToUnicodeHex::Reading::Exact), subject,
                "not a code page 936 character, so the text has no UTF-16LE form", *stages.back()));
            return *stages.back();
        });
        wanted.push_back({search::Pattern::Exact(units), {text, "utf-16le"}});
    }
    if (forms & kUtf8Form) {
        const std::string utf8 = Through(gbk, [&](Stage& last, auto& stages) -> Stage& {
            stages.push_back(std::make_unique<Transcoder>(TextEncoding::Gbk(), TextEncoding::Utf8(), subject, last));
            return *stages.back();
        });
        wanted.push_back({search::Pattern::Exact(utf8), {text, "utf-8"}});
    }
}

// Every pattern asked for, each read whole before any source is opened;
// `given` counts them as the user gave them (a text once, whatever its encodings).
std::vector<Wanted> ReadWanted(const FindOptions& o, bool raw, Environment& env, std::size_t& given) {
    std::vector<Wanted> wanted;
    for (const std::string& text : o.patterns) wanted.push_back({Signature(text, ""), {Trimmed(text), ""}});
    for (const std::string& path : o.patternFiles) {
        if (path == "-" && o.sources.empty() && !o.pid)
            Refuse("-f - reads the patterns from standard input, so name the sources to search");
        const std::string text = ReadWhole(env, path);
        const std::string name = path == "-" ? "standard input" : path;
        std::size_t count = 0, lineNumber = 0;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = std::min(text.find('\n', at), text.size());
            const std::string line = Trimmed(text.substr(at, end - at));
            ++lineNumber;
            at = end + 1;
            if (line.empty()) continue;
            wanted.push_back({Signature(line, name + ": line " + std::to_string(lineNumber) + ": "), {line, ""}});
            ++count;
        }
        if (count == 0) Refuse(name + ": no patterns in it");
    }
    given = wanted.size() + o.texts.size();
    const TextEncoding words = env.ArgumentEncoding();
    for (const std::string& text : o.texts) AddTextForms(text, o.forms, raw, words, wanted);
    return wanted;
}

// The same bytes asked for twice are searched once; a text whose bytes are
// the same in two encodings (ASCII) names both.
std::vector<Wanted> Merged(std::vector<Wanted> wanted) {
    std::vector<Wanted> merged;
    for (Wanted& w : wanted) {
        const auto same = std::find_if(merged.begin(), merged.end(), [&](const Wanted& m) { return m.pattern == w.pattern; });
        if (same == merged.end()) merged.push_back(std::move(w));
        else if (same->label.text == w.label.text && !w.label.encoding.empty())
            same->label.encoding += "," + w.label.encoding;
    }
    return merged;
}

}  // namespace

int RunFind(const FindOptions& options, bool raw, const std::string& outputPath, Environment& env) {
    std::size_t given = 0;
    std::vector<Wanted> wanted = Merged(ReadWanted(options, raw, env, given));
    if (options.max && *options.max == 0) return kExitFailure;  // as grep -m 0: nothing is read

    std::vector<search::Pattern> patterns;
    std::vector<PatternLabel> labels;
    for (Wanted& w : wanted) {
        patterns.push_back(std::move(w.pattern));
        labels.push_back(std::move(w.label));
    }
    const search::PatternSet set(std::move(patterns));
    SearchRun run = StartSearchRun(options.sources, options.recursive, options.pid, raw, outputPath, env);
    FindReport report(options, std::move(labels), given > 1, *run.output, env, run.names, run.terminal);
    search::SearchOptions searchOptions;
    searchOptions.context = options.context;
    search::Search(set, run.request, env.Sources(), report, searchOptions);
    const int status = report.Finish();
    run.output->Commit();
    return status;
}

}  // namespace morvane::cli
