// Ranges of bytes that hand out fields only when they lie wholly inside.
// Every read of an image, of a file's headers or of a mapping goes through a
// ByteWindow, so a damaged offset yields "absent" instead of a read outside
// the range. The loader writes into its own mapping through a
// WritableByteWindow, which keeps the same bounds.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

namespace morvane::pe {

class ByteWindow {
public:
    ByteWindow(const std::uint8_t* data, std::uint64_t size) : data_(data), size_(size) {}
    explicit ByteWindow(std::span<const std::uint8_t> bytes) : data_(bytes.data()), size_(bytes.size()) {}

    const std::uint8_t* Data() const { return data_; }
    std::uint64_t Size() const { return size_; }
    std::uintptr_t Address(std::uint64_t offset) const {
        return reinterpret_cast<std::uintptr_t>(data_) + static_cast<std::uintptr_t>(offset);
    }

    // Offsets and lengths are 64-bit so sums of 32-bit fields never wrap.
    bool Contains(std::uint64_t offset, std::uint64_t length) const {
        return offset <= size_ && length <= size_ - offset;
    }

    template <class T>
    std::optional<T> Read(std::uint64_t offset) const {
        static_assert(std::is_trivially_copyable_v<T>);
        if (!Contains(offset, sizeof(T))) return std::nullopt;
        T value;
        std::memcpy(&value, data_ + offset, sizeof(T));
        return value;
    }

    // The NUL-terminated text at offset; absent when it or its terminator lies outside.
    std::optional<std::string_view> TextAt(std::uint64_t offset) const {
        if (offset >= size_) return std::nullopt;
        const auto* start = data_ + offset;
        const auto* end = static_cast<const std::uint8_t*>(std::memchr(start, 0, size_ - offset));
        if (end == nullptr) return std::nullopt;
        return std::string_view(reinterpret_cast<const char*>(start), static_cast<std::size_t>(end - start));
    }

protected:
    const std::uint8_t* data_;
    std::uint64_t size_;
};

// A window on bytes its owner may change, such as the loader's own mapping.
class WritableByteWindow : public ByteWindow {
public:
    WritableByteWindow(std::uint8_t* data, std::uint64_t size) : ByteWindow(data, size) {}

    // Made only from writable bytes, so handing them out writable again is sound.
    std::uint8_t* Data() const { return const_cast<std::uint8_t*>(data_); }

    template <class T>
    bool Write(std::uint64_t offset, const T& value) const {
        static_assert(std::is_trivially_copyable_v<T>);
        if (!Contains(offset, sizeof(T))) return false;
        std::memcpy(Data() + offset, &value, sizeof(T));
        return true;
    }
};

}  // namespace morvane::pe
