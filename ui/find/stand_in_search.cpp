// A plain search behind search_job.h, kept only until the project's search
// library (its pattern reader, matcher and file sources) takes its place; then
// this file goes and search_job.h calls the library. It reads signatures in the
// forms the command line accepts, looks for one byte of the pattern with
// memchr and compares the rest, and places hits in PE images with the
// project's section map.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "pe/section_map.h"
#include "ui/find/search_job.h"

namespace morvane::ui::find {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

struct MaskedPattern {
    std::vector<std::uint8_t> value;
    std::vector<std::uint8_t> mask;
};

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Columns count characters: a byte of 0x80 or above starts a two-byte one.
struct Reading {
    MaskedPattern pattern;
    std::optional<PatternRefusal> refusal;
};

Reading Read(std::string_view text) {
    Reading reading;
    std::vector<int> columns;  // of each character
    std::string characters;    // one byte per character; 0 stands for a wide one
    int column = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        ++column;
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            reading.refusal = PatternRefusal{column, "不是十六进制数字、? 或空格"};
            return reading;
        }
        characters.push_back(text[i]);
        columns.push_back(column);
    }
    if (characters.find_first_not_of(' ') == std::string::npos) {
        reading.refusal = PatternRefusal{0, "没有内容"};
        return reading;
    }
    for (std::size_t i = 0; i < characters.size();) {
        if (characters[i] == ' ') {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < characters.size() && characters[end] != ' ') ++end;
        const std::string_view run(characters.data() + i, end - i);
        for (std::size_t k = 0; k < run.size(); ++k) {
            if (run[k] != '?' && DigitValue(run[k]) < 0) {
                reading.refusal = PatternRefusal{columns[i + k], "不是十六进制数字、? 或空格"};
                return reading;
            }
        }
        if (run == "?") {  // a lone '?' between spaces is a whole byte
            reading.pattern.value.push_back(0);
            reading.pattern.mask.push_back(0);
        } else if (run.size() % 2 != 0) {
            reading.refusal = PatternRefusal{columns[end - 1], "连写的数字是单数个"};
            return reading;
        } else {
            for (std::size_t k = 0; k < run.size(); k += 2) {
                std::uint8_t value = 0, mask = 0;
                for (std::size_t half = 0; half < 2; ++half) {
                    const int shift = half == 0 ? 4 : 0;
                    if (run[k + half] == '?') continue;
                    value |= static_cast<std::uint8_t>(DigitValue(run[k + half]) << shift);
                    mask |= static_cast<std::uint8_t>(0xF << shift);
                }
                reading.pattern.value.push_back(value);
                reading.pattern.mask.push_back(mask);
            }
        }
        i = end;
    }
    if (std::all_of(reading.pattern.mask.begin(), reading.pattern.mask.end(), [](std::uint8_t m) { return m == 0; })) {
        reading.refusal = PatternRefusal{0, "只有通配符"};
    }
    return reading;
}

std::string ReasonFor(std::error_code error) {
    if (error == std::errc::no_such_file_or_directory) return "找不到该文件";
    if (error == std::errc::permission_denied) return "拒绝访问，或已被其他程序锁定";
    if (error == std::errc::is_a_directory) return "是文件夹";
    return error.message();
}

// A byte the pattern fixes whole, to look for with memchr; reading stays
// far below the library's speed, but a huge file is not crawled byte by byte.
struct Anchor {
    std::size_t index = 0;
    int value = -1;  // none: every byte is a candidate
};

Anchor AnchorOf(const MaskedPattern& pattern) {
    for (std::size_t i = 0; i < pattern.value.size(); ++i) {
        if (pattern.mask[i] == 0xFF) return {i, pattern.value[i]};
    }
    return {};
}

bool Matches(const MaskedPattern& pattern, const std::uint8_t* at) {
    for (std::size_t i = 0; i < pattern.value.size(); ++i) {
        if ((at[i] & pattern.mask[i]) != pattern.value[i]) return false;
    }
    return true;
}

// The files of the sources in order: a folder gives its files (and those of
// its folders) sorted by name; what cannot be listed is reported at once.
std::vector<fs::path> ListFiles(std::span<const fs::path> sources, SearchSink& sink) {
    std::vector<fs::path> files;
    for (const fs::path& source : sources) {
        std::error_code error;
        if (!fs::is_directory(source, error)) {
            files.push_back(source);
            continue;
        }
        std::vector<fs::path> inside;
        fs::recursive_directory_iterator walk(source, fs::directory_options::skip_permission_denied, error);
        for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
            std::error_code kind;
            if (walk->is_regular_file(kind)) inside.push_back(walk->path());
        }
        if (error) sink.unreadable(source, ReasonFor(error));
        std::sort(inside.begin(), inside.end());
        files.insert(files.end(), inside.begin(), inside.end());
    }
    return files;
}

// The section map of a PE image, from its first bytes; none for other files.
std::optional<pe::SectionMap> MapOf(std::ifstream& in, std::optional<std::uint64_t> size) {
    std::vector<std::uint8_t> start;
    std::uint64_t wanted = 4096;
    for (;;) {
        start.resize(static_cast<std::size_t>(wanted));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(start.data()), static_cast<std::streamsize>(start.size()));
        start.resize(static_cast<std::size_t>(in.gcount()));
        in.clear();
        const std::uint64_t needed = pe::HeaderBytesNeeded(start);
        if (needed <= start.size() || start.size() < wanted) break;  // decided, or the file ends first
        wanted = needed;
    }
    in.seekg(0);
    return pe::ReadSectionMap(start, size);
}

// Progress over all files: bytes done of the sizes they had when listed.
struct Tally {
    std::uint64_t done = 0;
    std::uint64_t total = 0;
};

void SearchFile(const MaskedPattern& pattern, const fs::path& file, Tally& tally, SearchSink& sink) {
    errno = 0;
    // Unbuffered: each block is read straight into place, in one call.
    std::ifstream in;
    in.rdbuf()->pubsetbuf(nullptr, 0);
    in.open(file, std::ios::binary);
    if (!in) {
        std::error_code error(errno ? errno : ENOENT, std::generic_category());
        std::error_code kind;
        if (fs::is_directory(file, kind)) error = std::make_error_code(std::errc::is_a_directory);
        sink.unreadable(file, ReasonFor(error));
        return;
    }
    sink.fileStarted(file);
    std::error_code sizeError;
    const std::uintmax_t fileSize = fs::file_size(file, sizeError);
    const std::optional<pe::SectionMap> map =
        MapOf(in, sizeError ? std::nullopt : std::optional<std::uint64_t>(fileSize));
    const std::size_t length = pattern.value.size();
    const Anchor anchor = AnchorOf(pattern);
    // The buffer keeps what the next hits still need: the context before the
    // next start and a pattern's length less one.
    std::vector<std::uint8_t> buffer;
    std::uint64_t bufferOffset = 0;  // of buffer[0] in the file
    std::uint64_t next = 0;          // the next start to try
    bool atEnd = false;
    while (!atEnd && !sink.stopping()) {
        const std::size_t kept = buffer.size();
        buffer.resize(kept + kBlockBytes);
        in.read(reinterpret_cast<char*>(buffer.data() + kept), static_cast<std::streamsize>(kBlockBytes));
        const auto got = static_cast<std::size_t>(in.gcount());
        buffer.resize(kept + got);
        if (!in) {
            atEnd = true;
            if (in.bad()) sink.unreadable(file, "读到中途出错");
        }
        const std::size_t needed = atEnd ? length : length + kContextBytes;
        while (next - bufferOffset + needed <= buffer.size()) {
            std::size_t at = static_cast<std::size_t>(next - bufferOffset);
            if (anchor.value >= 0) {
                const std::size_t last = buffer.size() - needed;  // the last start this block can take
                const auto* found = static_cast<const std::uint8_t*>(
                    std::memchr(buffer.data() + at + anchor.index, anchor.value, last - at + 1));
                if (!found) {
                    next = bufferOffset + last + 1;
                    break;
                }
                at = static_cast<std::size_t>(found - buffer.data()) - anchor.index;
                next = bufferOffset + at;
            }
            if (Matches(pattern, buffer.data() + at)) {
                FileHit hit;
                hit.offset = next;
                if (const auto place = map ? map->AtFileOffset(next) : std::nullopt) {
                    if (place->section) hit.section = place->section->name;
                    hit.rva = place->rva;
                }
                const std::span<const std::uint8_t> held(buffer);
                const std::size_t from = at >= kContextBytes ? at - kContextBytes : 0;
                const std::size_t to = std::min(buffer.size(), at + length + kContextBytes);
                hit.before = held.subspan(from, at - from);
                hit.match = held.subspan(at, length);
                hit.after = held.subspan(at + length, to - at - length);
                sink.found(hit);
            }
            ++next;
        }
        const auto nextInBuffer = static_cast<std::size_t>(next - bufferOffset);
        const std::size_t keepFrom = nextInBuffer - std::min(kContextBytes, nextInBuffer);
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(keepFrom));
        bufferOffset += keepFrom;
        tally.done += got;
        sink.progress(tally.done, std::max(tally.done, tally.total));
    }
}

}  // namespace

std::optional<PatternRefusal> RefusalOf(std::string_view text) { return Read(text).refusal; }

std::string ShownPattern(std::string_view text) {
    const MaskedPattern pattern = Read(text).pattern;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string shown;
    for (std::size_t i = 0; i < pattern.value.size(); ++i) {
        if (!shown.empty()) shown += ' ';
        for (const int shift : {4, 0}) {
            shown += (pattern.mask[i] >> shift & 0xF) ? kDigits[pattern.value[i] >> shift & 0xF] : '?';
        }
    }
    return shown;
}

void SearchFiles(std::string_view text, std::span<const fs::path> sources, SearchSink& sink) {
    const Reading reading = Read(text);
    if (reading.refusal) return;
    const std::vector<fs::path> files = ListFiles(sources, sink);
    Tally tally;
    for (const fs::path& file : files) {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(file, error);
        if (!error) tally.total += size;
    }
    for (const fs::path& file : files) {
        if (sink.stopping()) return;
        SearchFile(reading.pattern, file, tally, sink);
    }
}

}  // namespace morvane::ui::find
