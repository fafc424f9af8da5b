// Pair splitting, space removal and the signature merge, as codecs (see
// core/codec.h) and, for the merge, a pattern that signatures are added to.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/text.h"

namespace morvane {

// SplitIntoPairs: pieces of two bytes (the last may have one), each followed
// by a space, with the spaces at the end then trimmed as TrimEnd trims them.
// Spaces that may turn out to end the text are held back until a character
// that is no space follows them.
class PairSplitter {
public:
    std::size_t MaxOutput(std::size_t n) const { return heldBytes_ + 3 * (n / 2 + 1); }
    std::size_t Put(std::string_view text, char* out);
    std::size_t Finish(char* out);

private:
    // Spaces of one kind: 20, or A1 A1 when wide.
    struct Run {
        bool wide;
        std::uint64_t count;
    };
    Run& HeldRun(std::size_t i) { return i < firstRuns_.size() ? firstRuns_[i] : moreRuns_[i - firstRuns_.size()]; }
    void Hold(const char* spaces, std::size_t n);
    std::size_t WriteHeld(char* out);
    int pendingByte_ = -1;  // the first byte of a piece whose second is still to come
    // The held spaces in runs; the first few need no memory of their own.
    std::array<Run, 4> firstRuns_{};
    std::vector<Run> moreRuns_;
    std::size_t runs_ = 0;
    std::size_t heldBytes_ = 0;
};

// RemoveSpaces: every half-width space that is a character of its own goes
// (a space right after a lead byte is that character's second byte and
// stays); a lone lead byte at the very end is dropped.
class SpaceRemover {
public:
    std::size_t MaxOutput(std::size_t n) const { return n + 1; }
    std::size_t Put(std::string_view text, char* out);
    std::size_t Finish(char*) { return 0; }

private:
    int pendingLead_ = -1;  // a lead byte that ended the last piece
};

// MergeSignatures over any number of signatures, each given in pieces: the
// first is the pattern; in each later one every byte that differs from the
// pattern's byte at its place makes that place '?', places past its end
// become '?', and its bytes past the pattern's end are ignored.
class SignatureMerge {
public:
    // The pattern of just these two, written at once without copying the first.
    static Text Of(std::string_view first, std::string_view second);

    void Put(std::string_view bytes);
    void EndSignature();
    // Signatures ended so far.
    std::size_t Count() const { return count_; }
    const Text& Pattern() const { return pattern_; }

private:
    // out[i] = pattern[i] where bytes[i] equals it, else '?'; out may be pattern.
    static void Compare(const char* pattern, const char* bytes, char* out, std::size_t n);
    Text pattern_;
    std::size_t count_ = 0;
    std::size_t position_ = 0;  // in the signature being added
};

}  // namespace morvane
