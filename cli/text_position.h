// Line and column of a character in code page 936 text read as a stream, for
// messages about bad input.
#pragma once

#include <cstdint>
#include <string>

namespace morvane::cli {

class TextPosition {
public:
    // Steps over one byte; a byte of 80 or above and the one after it are one character.
    void Step(unsigned char b) {
        if (inPair_) {
            inPair_ = false;
            return;
        }
        if (b == '\n') {
            ++line_;
            column_ = 1;
        } else {
            ++column_;
            inPair_ = b >= 0x80;
        }
    }
    // Where the character that starts at the next byte stands.
    std::string Describe() const {
        return "line " + std::to_string(line_) + ", column " + std::to_string(column_);
    }

private:
    std::uint64_t line_ = 1, column_ = 1;
    bool inPair_ = false;
};

// Names a character for a message: 'G', or its bytes in hex.
std::string DescribeCharacter(const unsigned char* p, std::size_t available);

}  // namespace morvane::cli
