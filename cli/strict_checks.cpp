/*
 * Two --strict checks placed in front of a decoder, each failing with a Failure that names
 * subject_, the line and column from TextPosition, and the offending character. StrictHexCheck
 * passes on only the hex digits of each block and tracks the parity of the digit count across
 * blocks. StrictLiteralCheck runs a state machine over the characters of a brace literal and
 * passes each block on unchanged once all of it is checked. Both keep state across Put calls, and
 * End rejects an unfinished form before ending the next stage.
 */
#include "cli/strict_checks.h"

namespace morvane::cli {
namespace {

constexpr bool IsHexDigit(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

}  // namespace

void StrictHexCheck::Put(std::string_view block) {
    // digits_ is reused for each block, and a block of only line ends passes nothing on.
    digits_.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(block.data());
    for (std::size_t i = 0; i < block.size(); ++i) {
        if (IsHexDigit(p[i])) {
            digits_.push_back(static_cast<char>(p[i]));
            // The parity flips with each digit: "ABC" then "D" leaves it false, so End accepts.
            oddDigits_ = !oddDigits_;
        } else if (p[i] != '\n' && p[i] != '\r') {
            throw Failure(subject_ + ": " + position_.Describe() + ": " + DescribeCharacter(p + i, block.size() - i) +
                          " is not a hex digit");
        }
        // Every accepted byte, line ends included, moves the position that an error names.
        position_.Step(p[i]);
    }
    if (!digits_.empty()) next_.Put(digits_);
}

void StrictHexCheck::End() {
    if (oddDigits_) throw Failure(subject_ + ": " + position_.Describe() + ": an odd number of hex digits");
    next_.End();
}

void StrictLiteralCheck::Reject(const std::string& what) const {
    throw Failure(subject_ + ": " + position_.Describe() + ": " + what);
}

// One character, which starts at p.
void StrictLiteralCheck::Check(const unsigned char* p, std::size_t available) {
    const unsigned char c = p[0];
    const bool digit = c >= '0' && c <= '9';
    // Brace takes '{' and moves to ItemOrEnd; digits lead to Item; ',' returns to Item with an
    // empty value; '}' after digits leads to Closed, so "{}" and "{1,}" fail.
    switch (form_) {
        case Form::Brace:
            if (c != '{') Reject(DescribeCharacter(p, available) + " where the literal should open with '{'");
            form_ = Form::ItemOrEnd;
            break;
        case Form::ItemOrEnd:
        case Form::Item:
            if (digit) {
                // A fourth digit, or a running value over 255, fails: "256" fails at the 6 (25 ×
                // 10 + 6), and "0255" fails at its fourth digit.
                if (digits_ == 3 || (value_ = value_ * 10 + (c - '0')) > 255) Reject("a value above 255");
                ++digits_;
                form_ = Form::Item;
            } else if ((c == ',' || c == '}') && digits_ > 0) {
                form_ = c == ',' ? Form::Item : Form::Closed;
                digits_ = 0;
                value_ = 0;
            } else {
                Reject(DescribeCharacter(p, available) + (digits_ > 0 ? " where ',' or '}' should follow"
                                                                      : " where a decimal value 0 to 255 should stand"));
            }
            break;
        case Form::Closed:
            // Line ends may follow, as echo leaves one.
            if (c != '\n' && c != '\r') Reject(DescribeCharacter(p, available) + " after the closing '}'");
    }
    position_.Step(c);
    // A two-byte character moves the position by both its bytes, and its second byte is not
    // checked on its own.
    if (c >= 0x80 && available > 1) position_.Step(p[1]);
}

void StrictLiteralCheck::Put(std::string_view block) {
    const auto* p = reinterpret_cast<const unsigned char*>(block.data());
    const std::size_t n = block.size();
    std::size_t i = 0;
    if (pendingLead_ >= 0 && n > 0) {
        const unsigned char pair[2] = {static_cast<unsigned char>(pendingLead_), p[0]};
        Check(pair, 2);
        pendingLead_ = -1;
        i = 1;
    }
    while (i < n) {
        // A lead byte that ends the block waits, so that its character is checked and counted
        // whole with the next block's first byte.
        if (p[i] >= 0x80 && i + 1 >= n) {
            pendingLead_ = p[i];
            break;
        }
        Check(p + i, n - i);
        i += p[i] >= 0x80 ? 2 : 1;
    }
    next_.Put(block);
}

void StrictLiteralCheck::End() {
    if (pendingLead_ >= 0) {
        const auto lead = static_cast<unsigned char>(pendingLead_);
        // The lone lead byte is checked as a one-byte character, and no form accepts a byte of
        // 0x80 or more, so the run fails.
        Check(&lead, 1);
    }
    // Empty input ends in Brace and fails, while '{' alone ends in ItemOrEnd and passes.
    if (form_ == Form::Brace) Reject("the literal should open with '{'");
    if (form_ == Form::Item) Reject("the literal ends without its closing '}'");
    next_.End();
}

}  // namespace morvane::cli
