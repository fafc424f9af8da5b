// The section map's fixture images, embedded at build time, and a plain
// reading of their fields at the offsets the format documents, kept apart
// from the library's own reader so the tests check it against something else.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::pe::testing {

using Bytes = std::vector<std::uint8_t>;

struct Fixture {
    std::string_view name;
    bool is64;
    // The preferred base the build linked the image at.
    std::uint64_t linkedBase;
    Bytes image;
    // The image's symbol table as nm prints it: "address type name" a line.
    std::string_view symbols;

    // The address the linker gave a symbol; fails the test when there is none.
    std::uint64_t Symbol(std::string_view symbol) const;
    // Offset of the first occurrence of text in the image; fails the test when absent.
    std::size_t Find(std::string_view text) const;
};

Fixture Pe32Fixture();
Fixture Pe64Fixture();

template <class T>
T Get(const Bytes& bytes, std::size_t offset) {
    T value{};
    if (offset <= bytes.size() && sizeof(T) <= bytes.size() - offset)
        std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}
template <class T>
void Put(Bytes& bytes, std::size_t offset, T value) {
    if (offset > bytes.size() || sizeof(T) > bytes.size() - offset) throw std::out_of_range("patch outside the image");
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

// Field offsets as the format documents them.
inline constexpr std::size_t kLfanew = 60;
inline constexpr std::size_t kNumberOfSections = 6;       // from the NT headers
inline constexpr std::size_t kSizeOfOptionalHeader = 20;  // from the NT headers
inline constexpr std::size_t kOptionalHeader = 24;        // from the NT headers
inline constexpr std::size_t kSizeOfHeaders = 60;         // from the optional header
inline constexpr std::size_t kSectionHeaderSize = 40;
inline constexpr std::size_t kVirtualSize = 8, kVirtualAddress = 12, kSizeOfRawData = 16, kPointerToRawData = 20,
                             kCharacteristics = 36;  // from a section header

inline std::size_t NtOffset(const Bytes& image) { return Get<std::uint32_t>(image, kLfanew); }
// ImageBase: 32 bits at 28 of a PE32 optional header, 64 bits at 24 of a PE32+ one.
inline std::uint64_t ImageBase(const Bytes& image, bool is64) {
    const std::size_t optional = NtOffset(image) + kOptionalHeader;
    return is64 ? Get<std::uint64_t>(image, optional + 24) : Get<std::uint32_t>(image, optional + 28);
}
inline std::size_t SectionCount(const Bytes& image) {
    return Get<std::uint16_t>(image, NtOffset(image) + kNumberOfSections);
}
inline std::size_t SectionTable(const Bytes& image) {
    return NtOffset(image) + kOptionalHeader + Get<std::uint16_t>(image, NtOffset(image) + kSizeOfOptionalHeader);
}
inline std::size_t SectionTableEnd(const Bytes& image) {
    return SectionTable(image) + kSectionHeaderSize * SectionCount(image);
}

struct RawSection {
    std::string name;
    std::uint32_t virtualSize, virtualAddress, sizeOfRawData, pointerToRawData, characteristics;
    std::size_t headerOffset;
};

std::vector<RawSection> RawSections(const Bytes& image);
// The section of that name; fails the test when there is none.
RawSection RawSectionNamed(const Bytes& image, std::string_view name);

}  // namespace morvane::pe::testing
