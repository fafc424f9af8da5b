// Held-back report lines and the messages written between them.
#include "cli/report_lines.h"

#include "cli/report_format.h"

namespace morvane::cli {
namespace {

// Held-back lines are written once they reach 256 KiB.
constexpr std::size_t kFlushAt = 256 * 1024;

}  // namespace

ReportLines::ReportLines(Output& output, Environment& env, TextEncoding names, TextEncoding terminal)
    : output_(output), env_(env), names_(std::move(names)), terminal_(std::move(terminal)) {}

std::string ReportLines::Shown(std::string_view name) const { return Convert(name, names_, terminal_); }

std::string ReportLines::JsonText(std::string_view name) const {
    std::string out;
    AppendJsonString(out, Convert(name, names_, TextEncoding::Utf8()));
    return out;
}

const ReportLines::Names& ReportLines::SourceNames(std::string_view source) {
    // Only the last source is cached: a different name replaces it. This pays because the finds of
    // one source come together. A returned reference stays valid until another source is named.
    if (!source_ || source_->source != source) source_ = Names{std::string(source), Shown(source), JsonText(source)};
    return *source_;
}

void ReportLines::AppendImage(std::string& line, const search::ImagePlace& image, bool withAddress) const {
    if (!image.section.empty()) {
        line += " section=";
        // A section name has no known encoding, so it is escaped as bytes before any quoting.
        AppendValue(line, Escaped(image.section));
    }
    line += " rva=";
    AppendHex(line, image.rva);
    if (withAddress) {
        line += " address=";
        AppendHex(line, image.address);
    }
}

void ReportLines::AppendModule(std::string& line, const search::ModulePlace& module) const {
    line += " module=";
    AppendValue(line, Shown(module.module));
    line += " module_offset=";
    AppendHex(line, module.offset);
}

void ReportLines::AppendJsonImage(std::string& line, const search::ImagePlace& image, bool withAddress) const {
    if (!image.section.empty()) line += ",\"section\":" + JsonText(Escaped(image.section));
    // JSON members carry numbers in decimal, while the human line's fields use hex.
    line += ",\"rva\":" + std::to_string(image.rva);
    if (withAddress) line += ",\"address\":" + std::to_string(image.address);
}

void ReportLines::AppendJsonModule(std::string& line, const search::ModulePlace& module) const {
    line += ",\"module\":" + JsonText(module.module) + ",\"module_offset\":" + std::to_string(module.offset);
}

void ReportLines::Add(std::string& line) {
    // The newline is added to the caller's string, so that string is changed too.
    line += '\n';
    buffer_ += line;
    if (buffer_.size() >= kFlushAt) Flush();
}

void ReportLines::SourceFailed(std::string_view source, std::string_view reason) {
    // From here on Failed() reports true, so the caller can choose the run's exit status.
    failed_ = true;
    // Lines before the message stay before it.
    Flush();
    env_.WriteError("morvane-cli: " + Shown(source) + ": " + std::string(reason) + "\n");
}

void ReportLines::RegionsSkipped(std::string_view source, std::uint64_t regions, std::uint64_t bytes,
                                 std::string_view during) {
    // regions == 1 chooses the singular. For example, 3 regions of 8192 bytes during " during the
    // search" read "3 regions (8192 bytes) went away or could not be read during the search and
    // were skipped". Unlike SourceFailed, this neither flushes nor marks the run as failed.
    env_.WriteError("morvane-cli: " + Shown(source) + ": " + std::to_string(regions) +
                    (regions == 1 ? " region" : " regions") + " (" + std::to_string(bytes) +
                    " bytes) went away or could not be read" + std::string(during) + " and were skipped\n");
}

void ReportLines::Flush() {
    // A Failure or ClosedPipe from the write passes to the caller before the buffer is cleared, so
    // the lines are kept.
    output_.Write(buffer_);
    buffer_.clear();
}

}  // namespace morvane::cli
