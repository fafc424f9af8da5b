// Lines of the strings report. A human line:
//   a.dll:0x1A2B encoding=gbk length=5 section=.rdata rva=0x3A2B text=文件已保存
//   pid 4242:0x7F3A12345678 encoding=utf-16le length=4 module=/usr/lib/x.so module_offset=0x1A2B text=正在下载
// The text runs to the end of the line; a backslash, control characters and
// characters the terminal lacks are escaped, so every line is one run.
// A JSON line holds the same as numbers and strings, the text as UTF-8.
#include "cli/strings_report.h"

#include "cli/report_format.h"
#include "cli/run.h"

namespace morvane::cli {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// \u{XXXX}: at least four hex digits.
void AppendUnicodeEscape(std::string& out, char32_t c) {
    std::string digits;
    for (; c != 0 || digits.size() < 4; c >>= 4) digits.insert(digits.begin(), kDigits[c & 15]);
    out += "\\u{" + digits + "}";
}

}  // namespace

std::string_view EncodingName(search::RunEncoding encoding) {
    switch (encoding) {
        case search::RunEncoding::Gbk: return "gbk";
        case search::RunEncoding::Utf16Le: return "utf-16le";
        case search::RunEncoding::Utf8: return "utf-8";
        case search::RunEncoding::Ascii: return "ascii";
    }
    return "?";
}

StringsReport::StringsReport(const StringsOptions& options, Output& output, Environment& env, TextEncoding names,
                             TextEncoding terminal)
    : options_(options), lines_(output, env, std::move(names), std::move(terminal)), terminal_(lines_.Terminal()),
      utf8_(TextEncoding::Utf8()) {}

// The characters in the terminal's encoding, one escape for each that it lacks.
void StringsReport::AppendText(std::string& out, std::span<const char32_t> characters) const {
    for (const char32_t c : characters) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c < 0x20 || c == 0x7F) out += std::string("\\x") + kDigits[c >> 4] + kDigits[c & 15];
        else if (c < 0x80) out += static_cast<char>(c);
        else if (c < 0xA0) AppendUnicodeEscape(out, c);
        else AppendCharacter(out, c, terminal_);
    }
}

// One character as `writer` writes it, or its escape when the encoding lacks it.
void StringsReport::AppendCharacter(std::string& out, char32_t c, const CharacterWriter& writer) {
    char bytes[4];
    char* end = bytes;
    if (writer.Write(c, end)) out.append(bytes, end);
    else AppendUnicodeEscape(out, c);
}

bool StringsReport::OnRun(const search::FoundTextRun& found) {
    const search::TextRun& run = found.run;
    ++runs_;
    std::string line;
    if (options_.json) {
        std::string text;
        for (const char32_t c : run.characters) AppendCharacter(text, c, utf8_);
        line = "{\"source\":" + lines_.JsonSource(found.source) + ",\"offset\":" + std::to_string(run.offset) + ",\"encoding\":\"" +
               std::string(EncodingName(run.encoding)) + "\",\"length\":" + std::to_string(run.characters.size());
        if (found.image) lines_.AppendJsonImage(line, *found.image, false);
        if (found.module) lines_.AppendJsonModule(line, *found.module);
        line += ",\"text\":";
        AppendJsonString(line, text);
        line += '}';
    } else {
        line = lines_.ShownSource(found.source) + ":";
        AppendHex(line, run.offset);
        line += " encoding=" + std::string(EncodingName(run.encoding)) + " length=" + std::to_string(run.characters.size());
        if (found.image) lines_.AppendImage(line, *found.image, false);
        if (found.module) lines_.AppendModule(line, *found.module);
        line += " text=";
        AppendText(line, run.characters);
    }
    lines_.Add(line);
    return true;
}

void StringsReport::OnSourceError(std::string_view source, std::string_view reason) {
    lines_.SourceFailed(source, reason);
}

void StringsReport::OnRegionsSkipped(std::string_view source, std::uint64_t regions, std::uint64_t bytes) {
    lines_.RegionsSkipped(source, regions, bytes, "");
}

int StringsReport::Finish() {
    lines_.Flush();
    if (lines_.Failed()) return kExitUsage;
    return runs_ > 0 ? 0 : kExitFailure;
}

}  // namespace morvane::cli
