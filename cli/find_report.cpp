// Lines of the find report. A human line:
//   a.dll:0x1A2B pattern="8B ?5 F? 89" section=.text rva=0x2B2B address=0x180002B2B context=5589E5[8B45F089]C3
//   pid 4242:0x7F3A12345678 module=/usr/lib/libc.so.6 module_offset=0x1A2B
// A JSON line holds the same as numbers and strings.
#include "cli/find_report.h"

#include "cli/report_format.h"
#include "cli/run.h"
#include "cli/stage.h"
#include "cli/transcoder.h"

namespace morvane::cli {
// Each label is turned into its human and JSON forms once; labelForms_ is filled in the order of
// labels_, so hit.pattern indexes both vectors alike.
FindReport::FindReport(const FindOptions& options, std::vector<PatternLabel> labels, bool showPattern, Output& output,
                       Environment& env, TextEncoding names, TextEncoding terminal)
    : options_(options), labels_(std::move(labels)), showPattern_(showPattern),
      lines_(output, env, std::move(names), std::move(terminal)) {
    // Converted once here rather than at every hit.
    for (const PatternLabel& label : labels_) {
        std::string shown;
        AppendValue(shown, lines_.Shown(label.text));
        labelForms_.push_back({std::move(shown), lines_.JsonText(label.text)});
    }
}

bool FindReport::OnHit(const search::FoundHit& hit) {
    // hits_ counts every hit the search reports, printed_ only those within --max, and
    // sourcePrinted_ those within --max for the source under way; with --count no line is built
    // here, but all three counters still move.
    ++hits_;
    if (!options_.max || printed_ < *options_.max) {
        ++printed_;
        ++sourcePrinted_;
        if (!options_.count) {
            const PatternLabel& label = labels_[hit.pattern];
            std::string line;
            if (options_.json) {
                // The JSON line always has source, offset and pattern; every other key appears
                // only when the hit or the options carry it.
                line = "{\"source\":" + lines_.JsonSource(hit.source) + ",\"offset\":" + std::to_string(hit.offset) +
                       ",\"pattern\":" + labelForms_[hit.pattern].json;
                if (!label.encoding.empty()) line += ",\"encoding\":\"" + label.encoding + "\"";
                if (hit.image) lines_.AppendJsonImage(line, *hit.image, true);
                // In a process the offset is the address.
                if (hit.module || options_.pid) line += ",\"address\":" + std::to_string(hit.offset);
                if (hit.module) lines_.AppendJsonModule(line, *hit.module);
                if (options_.context > 0) {
                    line += ",\"context\":{\"before\":\"";
                    AppendBytes(line, hit.before);
                    line += "\",\"match\":\"";
                    AppendBytes(line, hit.match);
                    line += "\",\"after\":\"";
                    AppendBytes(line, hit.after);
                    line += "\"}";
                }
                line += '}';
            } else {
                // Unlike the JSON line, the pattern is named only when showPattern_ is set, and no
                // address field is written.
                line = lines_.ShownSource(hit.source) + ":";
                AppendHex(line, hit.offset);
                if (showPattern_) {
                    line += " pattern=";
                    line += labelForms_[hit.pattern].shown;
                }
                if (!label.encoding.empty()) line += " encoding=" + label.encoding;
                if (hit.image) lines_.AppendImage(line, *hit.image, true);
                if (hit.module) lines_.AppendModule(line, *hit.module);
                if (options_.context > 0) {
                    line += " context=";
                    AppendBytes(line, hit.before);
                    line += '[';
                    AppendBytes(line, hit.match);
                    line += ']';
                    AppendBytes(line, hit.after);
                }
            }
            lines_.Add(line);
        }
    }
    // The return tells the search whether to go on. With --max 1 and --unique, the first hit sets
    // printed_ to 1, so 1 < 1 fails and hits_ < 2 keeps the search going; the second hit makes
    // hits_ 2 and the search stops. Without --unique the first hit already stops it.
    if (!options_.max || printed_ < *options_.max) return true;
    // Past the most to print, --unique still needs to know whether a second hit exists.
    return options_.unique && hits_ < 2;
}

// The hits argument is not used: the count line gives sourcePrinted_, and since it only grows with
// printed_, the counts of all sources together never pass --max.
void FindReport::OnSourceDone(std::string_view source, std::uint64_t) {
    if (options_.count) {
        std::string line = options_.json ? "{\"source\":" + lines_.JsonSource(source) + ",\"count\":" + std::to_string(sourcePrinted_) + "}"
                                         : lines_.ShownSource(source) + ":" + std::to_string(sourcePrinted_);
        lines_.Add(line);
    }
    // Reset even without --count, so each source's count starts at zero.
    sourcePrinted_ = 0;
}

void FindReport::OnSourceError(std::string_view source, std::string_view reason) {
    lines_.SourceFailed(source, reason);
}

void FindReport::OnRegionsSkipped(std::string_view source, std::uint64_t regions, std::uint64_t bytes) {
    lines_.RegionsSkipped(source, regions, bytes, " during the search");
}

int FindReport::Finish() {
    lines_.Flush();
    // With --max the search stops at the second hit, so the count may be short.
    if (options_.unique && hits_ > 1)
        lines_.Error("morvane-cli: not unique: " + std::string(options_.max ? "at least " : "") + std::to_string(hits_) +
                        " hits\n");
    // A failure recorded by lines_ wins over the hit counts. With --unique exactly one hit gives
    // 0, so no hit and two hits both give kExitFailure; otherwise any hit gives 0 and none gives
    // kExitFailure.
    if (lines_.Failed()) return kExitUsage;
    if (options_.unique) return hits_ == 1 ? 0 : kExitFailure;
    return hits_ > 0 ? 0 : kExitFailure;
}

}  // namespace morvane::cli
