// What the incremental conversions (codecs) share: how they say where a fault
// lies, and how their output is appended to a string or byte set.
//
// A codec takes its input in pieces of any size and gives, over all pieces,
// exactly what the whole-buffer conversion gives on the whole input. Each one
// offers:
//   std::size_t MaxOutput(std::size_t n) const;  room one Put of n bytes (or Finish, n = 0) may write
//   std::size_t Put(std::string_view in, char* out);  converts a piece; returns the bytes written
//   std::size_t Finish(char* out);  the input has ended; writes what was held back
// and a codec that can meet input it cannot convert also
//   const std::optional<CodecFault>& Fault() const;  set at the first fault; nothing is written after it
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace morvane {

struct CodecFault {
    std::uint64_t offset = 0;  // of the first byte of `found`, from the start of all input
    std::string found;         // the bytes there that make no character
    bool cutOff = false;       // the input ended inside the character
};

// Appends the codec's output for `in` to `out` (a Text or a ByteSet).
template <class Codec, class Bytes>
void PutInto(Codec& codec, std::string_view in, Bytes& out) {
    const std::size_t at = out.size();
    out.resize(at + codec.MaxOutput(in.size()));
    out.resize(at + codec.Put(in, reinterpret_cast<char*>(out.data()) + at));
}

template <class Codec, class Bytes>
void FinishInto(Codec& codec, Bytes& out) {
    const std::size_t at = out.size();
    out.resize(at + codec.MaxOutput(0));
    out.resize(at + codec.Finish(reinterpret_cast<char*>(out.data()) + at));
}

// The codec's whole output for `in`, converted in place in one call: for
// codecs whose room (MaxOutput) is about what they write.
template <class Bytes, class Codec>
Bytes RunWhole(Codec& codec, std::string_view in) {
    Bytes out(codec.MaxOutput(in.size()), 0);
    std::size_t size = codec.Put(in, reinterpret_cast<char*>(out.data()));
    out.resize(std::max(out.size(), size + codec.MaxOutput(0)));
    size += codec.Finish(reinterpret_cast<char*>(out.data()) + size);
    out.resize(size);
    return out;
}

// The same for codecs whose room is well beyond what they write, or whose
// output runs to megabytes: the room for all of it is only reserved, and each
// piece is converted into a small buffer and appended, so memory that is not
// used is never touched and what is used is written once, not zeroed first.
template <class Bytes, class Codec>
Bytes RunWholeInPieces(Codec& codec, std::string_view in) {
    constexpr std::size_t kPiece = 16 * 1024;
    Bytes out;
    out.reserve(codec.MaxOutput(in.size()) + codec.MaxOutput(0));
    std::string buffer;
    const auto append = [&](std::size_t written) {
        if constexpr (std::is_same_v<Bytes, std::string>) {
            out.append(buffer.data(), written);
        } else {
            const auto* bytes = reinterpret_cast<const typename Bytes::value_type*>(buffer.data());
            out.insert(out.end(), bytes, bytes + written);
        }
    };
    for (std::size_t done = 0; done < in.size(); done += kPiece) {
        const std::string_view piece = in.substr(done, kPiece);
        buffer.resize(codec.MaxOutput(piece.size()));
        append(codec.Put(piece, buffer.data()));
    }
    buffer.resize(codec.MaxOutput(0));
    append(codec.Finish(buffer.data()));
    return out;
}

}  // namespace morvane
