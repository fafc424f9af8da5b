/*
 * Four streaming stages that reshape text in a double-byte encoding, where a byte of 0x80 or more
 * leads a two-byte character. Each stage keeps a lead byte or odd byte that ends a block in a
 * pending field, so the result does not depend on where blocks are cut. PairSplitter writes every
 * two bytes followed by a space into its own TrimEndStage, which holds runs of spaces until a
 * non-space character follows, so a run at the very end is dropped. SpaceRemover drops one-byte
 * spaces and copies two-byte characters whole. SignatureMerger splits its input into lines and
 * folds each line into a pattern, turning differing bytes into '?'.
 */
#include "cli/shaping_stages.h"

#include <algorithm>
#include <cstring>

namespace morvane::cli {
namespace {

// Size of the output buffers, and the size at which out_ is passed on, so memory stays bounded
// whatever the block sizes.
constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

TrimEndStage::TrimEndStage(Stage& next) : next_(next) { out_.reserve(kChunk); }

// Writes the held run in order, A1 A1 for each true and one space for each false, passing out_ on
// whenever it reaches kChunk so a long run cannot grow it without bound.
void TrimEndStage::FlushRun() {
    for (const bool wide : run_) {
        if (wide) out_.append("\xA1\xA1");
        else out_.push_back(' ');
        if (out_.size() >= kChunk) {
            next_.Put(out_);
            out_.clear();
        }
    }
    run_.clear();
}

// Copies bytes that are not spaces as spans straight from block into out_ and records each space
// in run_ instead of writing it; run_ is written only when a non-space character follows, and a
// two-byte character is stepped over whole so its second byte is never taken for a space.
void TrimEndStage::Put(std::string_view block) {
    const auto* p = reinterpret_cast<const unsigned char*>(block.data());
    const std::size_t n = block.size();
    std::size_t i = 0;
    // Bytes from spanStart to i are characters that are no space, passed on as one piece.
    std::size_t spanStart = 0;
    // Appends block[spanStart, at) and passes out_ on once it reaches kChunk; each caller then
    // sets spanStart again.
    const auto endSpan = [&](std::size_t at) {
        out_.append(block.data() + spanStart, at - spanStart);
        if (out_.size() >= kChunk) {
            next_.Put(out_);
            out_.clear();
        }
    };
    // A lead byte held from the last block pairs with this block's first byte: A1 A1 is one more
    // held space, and anything else first releases the run, then writes both bytes.
    if (pendingLead_ >= 0 && n > 0) {
        if (pendingLead_ == 0xA1 && p[0] == 0xA1) {
            run_.push_back(true);
        } else {
            FlushRun();
            out_.push_back(static_cast<char>(pendingLead_));
            out_.push_back(static_cast<char>(p[0]));
        }
        pendingLead_ = -1;
        i = spanStart = 1;
    }
    while (i < n) {
        const unsigned char c = p[i];
        if (c == ' ') {
            endSpan(i);
            run_.push_back(false);
            spanStart = ++i;
        } else if (c >= 0x80) {
            // A lead byte that is the block's last byte cannot be judged yet, so the span before
            // it is written and the byte waits for the next block.
            if (i + 1 >= n) {
                endSpan(i);
                pendingLead_ = c;
                spanStart = ++i;
            } else if (c == 0xA1 && p[i + 1] == 0xA1) {
                endSpan(i);
                run_.push_back(true);
                spanStart = i += 2;
            } else {
                // Another two-byte character means the held run is not at the end, so it is
                // written after the span and a new span starts at this character.
                if (!run_.empty()) {
                    endSpan(i);
                    FlushRun();
                    spanStart = i;
                }
                i += 2;
            }
        } else {
            if (!run_.empty()) {
                endSpan(i);
                FlushRun();
                spanStart = i;
            }
            ++i;
        }
    }
    // A run still held at the block's end stays in run_, and out_ is passed on whole, so only the
    // run and a lead byte carry over to the next Put.
    endSpan(std::min(i, n));
    if (!out_.empty()) {
        next_.Put(out_);
        out_.clear();
    }
}

void TrimEndStage::End() {
    // A lone lead byte at the end is cut instead of the spaces before it.
    if (pendingLead_ >= 0) FlushRun();
    // With no lead byte held, the run is trailing space and is dropped here; a lone lead byte is
    // never written.
    run_.clear();
    if (!out_.empty()) next_.Put(out_);
    out_.clear();
    next_.End();
}

// The buffer fits one Put's worst case: the carried piece (3 bytes) plus kChunk / 2 pieces of 3
// bytes, 3 + 32768 × 3 = 98307, within 98308.
PairSplitter::PairSplitter(Stage& next) : trim_(next), out_(kChunk / 2 * 3 + 4) {}

// Turns each byte pair into the pair plus a space, in batches of at most kChunk / 2 pairs, and
// passes each batch to trim_; for example "abcde" gives "ab cd " and holds 'e', and a following
// "f" gives "ef ".
void PairSplitter::Put(std::string_view block) {
    std::size_t i = 0;
    char* out = out_.data();
    if (pendingByte_ >= 0 && !block.empty()) {
        *out++ = static_cast<char>(pendingByte_);
        *out++ = block[0];
        *out++ = ' ';
        pendingByte_ = -1;
        i = 1;
    }
    while (block.size() - i >= 2) {
        const std::size_t pieces = std::min((block.size() - i) / 2, kChunk / 2);
        for (std::size_t k = 0; k < pieces; ++k, i += 2) {
            out[0] = block[i];
            out[1] = block[i + 1];
            out[2] = ' ';
            out += 3;
        }
        trim_.Put(std::string_view(out_.data(), static_cast<std::size_t>(out - out_.data())));
        out = out_.data();
    }
    if (i < block.size()) pendingByte_ = static_cast<unsigned char>(block[i]);
    if (out != out_.data()) trim_.Put(std::string_view(out_.data(), static_cast<std::size_t>(out - out_.data())));
}

// An odd last byte becomes a piece of its own; trim_.End then drops the space after the last piece
// along with any other trailing spaces.
void PairSplitter::End() {
    if (pendingByte_ >= 0) {
        const char piece[2] = {static_cast<char>(pendingByte_), ' '};
        trim_.Put(std::string_view(piece, 2));
    }
    trim_.End();
}

SpaceRemover::SpaceRemover(Stage& next) : next_(next), out_(kChunk + 2) {}

// Copies block into out_ in slices of about kChunk bytes, keeping one-byte characters other than
// space and every two-byte character, and passes each slice on.
void SpaceRemover::Put(std::string_view block) {
    const auto* p = reinterpret_cast<const unsigned char*>(block.data());
    const std::size_t n = block.size();
    std::size_t i = 0;
    char* out = out_.data();
    if (pendingLead_ >= 0 && n > 0) {
        *out++ = static_cast<char>(pendingLead_);
        *out++ = static_cast<char>(p[0]);
        pendingLead_ = -1;
        i = 1;
    }
    while (i < n) {
        const std::size_t end = std::min(n, i + kChunk);
        while (i < end) {
            const unsigned char c = p[i];
            if (c < 0x80) {
                *out = static_cast<char>(c);
                // Every byte is written, but the write position advances only past a non-space, so
                // a space is overwritten by the next byte.
                out += c != ' ';
                ++i;
            } else if (i + 1 < n) {
                // A byte after a lead byte is part of its character, a space too.
                *out++ = static_cast<char>(c);
                *out++ = static_cast<char>(p[i + 1]);
                i += 2;
            } else {
                pendingLead_ = c;  // dropped if the text ends here
                ++i;
            }
        }
        next_.Put(std::string_view(out_.data(), static_cast<std::size_t>(out - out_.data())));
        out = out_.data();
    }
    if (out != out_.data()) next_.Put(std::string_view(out_.data(), static_cast<std::size_t>(out - out_.data())));
}

SignatureMerger::SignatureMerger(Stage& next) : next_(next) {}

// The first signature's bytes build pattern_, and position_ tracks where later bytes sit, so a
// line split over several Put calls is compared at the right offset: "4889" then "4A89" gives
// "4?89".
void SignatureMerger::TakeBytes(std::string_view bytes) {
    if (bytes.empty()) return;
    inSignature_ = true;
    if (count_ == 0) {
        pattern_.append(bytes);
        return;
    }
    // Equal bytes stay, others become '?'; bytes past the pattern are ignored.
    const std::size_t n = position_ < pattern_.size() ? std::min(bytes.size(), pattern_.size() - position_) : 0;
    char* pattern = pattern_.data() + position_;
    for (std::size_t k = 0; k < n; ++k)
        if (pattern[k] != bytes[k]) pattern[k] = '?';
    position_ += bytes.size();
}

void SignatureMerger::EndSignature() {
    // Positions past the end of a shorter signature differ.
    if (count_ > 0 && position_ < pattern_.size())
        std::fill(pattern_.begin() + static_cast<std::ptrdiff_t>(position_), pattern_.end(), '?');
    ++count_;
    position_ = 0;
    inSignature_ = false;
}

// A whole signature counts as one ended signature, even when it is empty.
void SignatureMerger::AddSignature(std::string_view signature) {
    TakeBytes(signature);
    EndSignature();
}

void SignatureMerger::Put(std::string_view block) {
    if (block.empty()) return;
    // A carriage return held from the last block ends the line only if this block starts with a
    // line feed; otherwise it is a byte of the signature.
    if (pendingReturn_) {
        pendingReturn_ = false;
        if (block[0] == '\n') {
            EndSignature();
            block.remove_prefix(1);
        } else {
            TakeBytes("\r");
        }
    }
    while (!block.empty()) {
        const std::size_t feed = block.find('\n');
        if (feed == std::string_view::npos) {
            // A carriage return at the end may come before a line feed.
            if (block.back() == '\r') {
                pendingReturn_ = true;
                block.remove_suffix(1);
            }
            TakeBytes(block);
            return;
        }
        // A carriage return just before the line feed is not part of the signature: "AB\r\n" gives
        // "AB".
        const std::size_t lineEnd = feed > 0 && block[feed - 1] == '\r' ? feed - 1 : feed;
        TakeBytes(block.substr(0, lineEnd));
        EndSignature();
        block.remove_prefix(feed + 1);
    }
}

void SignatureMerger::End() {
    // A final line without a line feed still counts, but after a final line feed inSignature_ is
    // false, so no empty signature is added.
    if (pendingReturn_) TakeBytes("\r");
    if (inSignature_) EndSignature();
    // Fewer than two signatures fail with Failure's default status 1.
    if (count_ < 2) throw Failure("merge: two or more signatures are needed, " + std::to_string(count_) + " given");
    next_.Put(pattern_);
    next_.End();
}

}  // namespace morvane::cli
