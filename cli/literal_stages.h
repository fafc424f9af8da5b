// Byte-set literals as stages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/stage.h"
#include "cli/text_position.h"

namespace morvane::cli {

// FormatByteSetLiteral: "{65,214,208}"; no bytes give "{".
class LiteralFormatter final : public Stage {
public:
    explicit LiteralFormatter(Stage& next);
    void Put(std::string_view block) override;
    void End() override;

private:
    Stage& next_;
    std::vector<char> out_;
    bool any_ = false;
};

// ParseByteSetLiteral: the first byte is dropped unseen; items split at ","
// character by character, each read as ToByte reads it; an empty tail after
// a last comma is no item. When strict, anything but "{", items of one to
// three digits up to 255 separated by "," and a closing "}" at the very end
// fails the run naming its line and column.
class LiteralParser final : public Stage {
public:
    LiteralParser(bool strict, std::string subject, Stage& next);
    void Put(std::string_view block) override;
    void End() override;

private:
    void Unit(unsigned char first, int second);  // second < 0: one-byte unit
    void Narrowed(unsigned char c);
    void EndItem();
    void Check(const unsigned char* p, std::size_t available);
    [[noreturn]] void Reject(const std::string& what) const;

    bool strict_;
    std::string subject_;
    Stage& next_;
    std::string out_;
    bool firstDropped_ = false;
    int pendingLead_ = -1;
    // The item being read: ParseLeadingInt's steps, the value modulo 256.
    enum class Phase { Space, Digits, Done } phase_ = Phase::Space;
    bool negative_ = false, itemHasBytes_ = false;
    std::uint8_t value_ = 0;
    // The strict form.
    enum class Form { Brace, ItemOrEnd, Item, Closed } form_ = Form::Brace;
    int digits_ = 0;
    unsigned strictValue_ = 0;
    TextPosition position_;
};

// ToText of a byte set: the text ends at the first zero byte.
class ZeroStop final : public Stage {
public:
    explicit ZeroStop(Stage& next) : next_(next) {}
    void Put(std::string_view block) override;
    void End() override { next_.End(); }

private:
    Stage& next_;
    bool stopped_ = false;
};

}  // namespace morvane::cli
