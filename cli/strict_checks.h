// --strict: the forms the decoders accept when asked to reject the rest. Each
// check passes its input on to the lenient decoder, so the decoding rule stays
// the core's; a character outside the form fails the run naming its line and
// column.
#pragma once

#include <string>

#include "cli/stage.h"
#include "cli/text_position.h"

namespace morvane::cli {

// Hex digits only, line ends skipped (passed on without them), and an even
// number of digits in all.
class StrictHexCheck final : public Stage {
public:
    StrictHexCheck(std::string subject, Stage& next) : subject_(std::move(subject)), next_(next) {}
    void Put(std::string_view block) override;
    void End() override;

private:
    std::string subject_;
    Stage& next_;
    std::string digits_;
    bool oddDigits_ = false;
    TextPosition position_;
};

// "{", items of one to three digits up to 255 separated by ",", and "}" at
// the end, where line ends may follow; "{" alone is the literal of nothing.
class StrictLiteralCheck final : public Stage {
public:
    StrictLiteralCheck(std::string subject, Stage& next) : subject_(std::move(subject)), next_(next) {}
    void Put(std::string_view block) override;
    void End() override;

private:
    void Check(const unsigned char* p, std::size_t available);
    [[noreturn]] void Reject(const std::string& what) const;

    std::string subject_;
    Stage& next_;
    enum class Form { Brace, ItemOrEnd, Item, Closed } form_ = Form::Brace;
    int digits_ = 0;
    unsigned value_ = 0;
    int pendingLead_ = -1;  // a lead byte that ended the last block
    TextPosition position_;
};

}  // namespace morvane::cli
