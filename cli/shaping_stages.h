// Pair splitting, space removal and the signature merge as stages.
#pragma once

#include <string>
#include <vector>

#include "cli/stage.h"

namespace morvane::cli {

// TrimEnd over a stream: runs of spaces (20, A1 A1) are held back until a
// character that is no space follows; at the end a lone lead byte is cut
// instead and the run before it stays. A held run costs one bit per space.
class TrimEndStage final : public Stage {
public:
    explicit TrimEndStage(Stage& next);
    void Put(std::string_view block) override;
    void End() override;

private:
    void FlushRun();
    Stage& next_;
    std::vector<bool> run_;  // true for A1 A1, false for 20
    std::string out_;
    int pendingLead_ = -1;
};

// SplitIntoPairs: pieces of two bytes, each followed by a space, then
// TrimEnd (`trim` is the TrimEndStage in front of the output).
class PairSplitter final : public Stage {
public:
    explicit PairSplitter(Stage& next);
    void Put(std::string_view block) override;
    void End() override;

private:
    TrimEndStage trim_;
    std::vector<char> out_;
    int pendingByte_ = -1;
};

// RemoveSpaces: every space that is a character of its own goes; a lone lead
// byte at the very end is dropped.
class SpaceRemover final : public Stage {
public:
    explicit SpaceRemover(Stage& next);
    void Put(std::string_view block) override;
    void End() override { next_.End(); }

private:
    Stage& next_;
    std::vector<char> out_;
    int pendingLead_ = -1;
};

// MergeSignatures left to right over signatures given one per line (a line
// feed ends one, with a carriage return before it) or added whole. Holds the
// pattern, as long as the first signature; later ones are compared as they
// arrive.
class SignatureMerger final : public Stage {
public:
    explicit SignatureMerger(Stage& next);
    void Put(std::string_view block) override;
    void End() override;
    void AddSignature(std::string_view signature);

private:
    void TakeBytes(std::string_view bytes);
    void EndSignature();
    Stage& next_;
    std::string pattern_;
    std::size_t count_ = 0;     // signatures ended so far
    std::size_t position_ = 0;  // in the current signature
    bool inSignature_ = false;  // bytes of an unended line have come
    bool pendingReturn_ = false;
};

}  // namespace morvane::cli
