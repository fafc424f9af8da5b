// What the windows ask of a search through files and what they hear back. The
// windows know the search through this header alone: a pattern given as the
// text a box shows, a list of files and folders, and a sink on the searching
// thread that receives what is found and may stop the search.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::ui::find {

// Why a text is no signature: the 1-based column (in characters of the text)
// and what is wrong there, as a few words of UTF-8 for the user. Column 0
// when the fault is the whole text's (nothing in it, nothing but wildcards).
struct PatternRefusal {
    int column = 0;
    std::string what;
};

// Nothing when the text reads as a signature.
std::optional<PatternRefusal> RefusalOf(std::string_view text);

// The signature as the results name it: pairs of digits and '?' separated by
// spaces ("8B ?5 F?"), whatever form the text wrote it in. Only for texts
// that read as a signature.
std::string ShownPattern(std::string_view text);

// A hit as the search hands it over: everything it points to is valid only
// during the call, so a search that finds millions costs no allocation each.
struct FileHit {
    std::uint64_t offset = 0;
    std::string_view section;          // empty outside a PE image's sections
    std::optional<std::uint64_t> rva;  // only inside a PE image
    // The bytes matched, with up to kContextBytes on either side.
    std::span<const std::uint8_t> before;
    std::span<const std::uint8_t> match;
    std::span<const std::uint8_t> after;
};

inline constexpr std::size_t kContextBytes = 8;

// Called on the searching thread, in the order of the files.
class SearchSink {
public:
    virtual ~SearchSink() = default;
    // A file is being searched (it could be opened); the hits that follow lie
    // in it. Called before its first hit, at the latest when it is done.
    virtual void fileStarted(const std::filesystem::path& file) = 0;
    virtual void found(const FileHit& hit) = 0;
    // A file or folder that could not be read (or not to its end), and why.
    virtual void unreadable(const std::filesystem::path& source, std::string reason) = 0;
    // Bytes searched so far of all files, and the total of their sizes (0
    // while not known).
    virtual void progress(std::uint64_t done, std::uint64_t total) = 0;
    // Asked between blocks; true ends the search soon.
    virtual bool stopping() const = 0;
};

// Searches the files in order and the files of each folder (and its folders)
// in the order of their names; returns when all are done or the sink stops it.
// The pattern must read as a signature.
void SearchFiles(std::string_view pattern, std::span<const std::filesystem::path> sources, SearchSink& sink);

}  // namespace morvane::ui::find
