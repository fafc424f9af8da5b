// Puts the runs of the scanner's lanes in the order of their offsets. Each
// lane reads a whole piece before the next lane starts on it, so a lane can
// find a run that starts before one another lane has already found; told at
// once, the order of the runs would hang on where the source was cut. Runs
// wait here until no lane can find one that starts earlier.
#pragma once

#include <cstdint>
#include <vector>

#include "search/text_run.h"

namespace morvane::search {

class RunOrder {
public:
    explicit RunOrder(TextRunSink& sink) : sink_(sink) {}

    // Keeps a run of lane `lane` (its characters are copied).
    void Hold(const TextRun& run, unsigned lane);
    // Tells the runs that start before `watermark`, by offset and, at one
    // offset, by lane. The caller vouches that no lane will find a run that
    // starts before it.
    void Release(std::uint64_t watermark);
    void ReleaseAll() { Release(UINT64_MAX); }

private:
    struct Held {
        TextRun run;  // its characters lie in characters_ from `first`
        unsigned lane;
        std::size_t first;
    };

    TextRunSink& sink_;
    std::vector<Held> held_, kept_;
    std::vector<char32_t> characters_, keptCharacters_;
};

}  // namespace morvane::search
