/*
 * Supplies the tests with two fixture images, PE32 and PE32+, built from byte arrays and nm
 * listings that are linked in as external symbols, and reads their section headers straight from
 * the bytes. Symbol scans the nm text for a name, Find searches the image bytes for a text, and
 * RawSections walks the section table found through the NT headers. A lookup that finds nothing
 * records a non-fatal test failure and returns zero, npos or an empty section, so the test can go
 * on.
 */
#include "pe/tests/pe_fixtures.h"

#include <gtest/gtest.h>

#include <sstream>

extern const unsigned char pe_fixture_pe32_image[];
extern const std::size_t pe_fixture_pe32_image_size;
extern const unsigned char pe_fixture_pe32_symbols[];
extern const std::size_t pe_fixture_pe32_symbols_size;
extern const unsigned char pe_fixture_pe64_image[];
extern const std::size_t pe_fixture_pe64_image_size;
extern const unsigned char pe_fixture_pe64_symbols[];
extern const std::size_t pe_fixture_pe64_symbols_size;

namespace morvane::pe::testing {
namespace {

std::string_view AsText(const unsigned char* data, std::size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

// A C symbol as nm shows it: plain on x86-64; on x86 with a leading
// underscore, and a stdcall function with its argument size after '@'.
bool NamesSymbol(std::string_view shown, std::string_view symbol, bool is64) {
    // On x86 "_Entry@4" loses its underscore here and its "@4" below, leaving "Entry"; a name that
    // begins with '@' is kept whole.
    if (!is64 && shown.starts_with('_')) shown.remove_prefix(1);
    if (const auto at = shown.find('@'); at != std::string_view::npos && at != 0) shown = shown.substr(0, at);
    return shown == symbol;
}

}  // namespace

std::uint64_t Fixture::Symbol(std::string_view symbol) const {
    // The listing is copied into a std::string because istringstream reads from a string; the
    // first matching line wins.
    std::istringstream lines{std::string(symbols)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string address, type, shown;
        // A line with fewer than three fields fails the extraction and is skipped; the address
        // column is parsed as hex.
        if (fields >> address >> type >> shown && NamesSymbol(shown, symbol, is64))
            return std::stoull(address, nullptr, 16);
    }
    ADD_FAILURE() << "no symbol " << symbol << " in " << name;
    return 0;
}

std::size_t Fixture::Find(std::string_view text) const {
    const std::size_t at = AsText(image.data(), image.size()).find(text);
    if (at == std::string_view::npos) ADD_FAILURE() << "no text \"" << text << "\" in " << name;
    return at;
}

Fixture Pe32Fixture() {
    // The image bytes are copied into a vector so a test can patch its own copy, while the symbol
    // text keeps viewing the static array.
    return {"PE32", false, PE32_FIXTURE_BASE,
            Bytes(pe_fixture_pe32_image, pe_fixture_pe32_image + pe_fixture_pe32_image_size),
            AsText(pe_fixture_pe32_symbols, pe_fixture_pe32_symbols_size)};
}

Fixture Pe64Fixture() {
    return {"PE32+", true, PE64_FIXTURE_BASE,
            Bytes(pe_fixture_pe64_image, pe_fixture_pe64_image + pe_fixture_pe64_image_size),
            AsText(pe_fixture_pe64_symbols, pe_fixture_pe64_symbols_size)};
}

std::vector<RawSection> RawSections(const Bytes& image) {
    std::vector<RawSection> sections;
    for (std::size_t i = 0; i < SectionCount(image); ++i) {
        const std::size_t at = SectionTable(image) + kSectionHeaderSize * i;
        // The name field is 8 bytes and has no terminating NUL when all 8 are used, hence strnlen.
        const char* name = reinterpret_cast<const char*>(image.data() + at);
        // Get yields 0 for any field past the end of the image, so a truncated table gives zeroed
        // fields instead of an out-of-range read.
        sections.push_back(
            {std::string(name, strnlen(name, 8)), Get<std::uint32_t>(image, at + kVirtualSize),
             Get<std::uint32_t>(image, at + kVirtualAddress), Get<std::uint32_t>(image, at + kSizeOfRawData),
             Get<std::uint32_t>(image, at + kPointerToRawData), Get<std::uint32_t>(image, at + kCharacteristics), at});
    }
    return sections;
}

RawSection RawSectionNamed(const Bytes& image, std::string_view name) {
    for (const RawSection& section : RawSections(image))
        if (section.name == name) return section;
    ADD_FAILURE() << "no section " << name;
    return {};
}

}  // namespace morvane::pe::testing
