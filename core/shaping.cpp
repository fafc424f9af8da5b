// Pair splitting, space removal and the signature merge over whole texts:
// thin wrappers over the codecs.
#include "core/shaping.h"

#include "core/codec.h"
#include "core/shaping_codecs.h"

namespace morvane {

Text SplitIntoPairs(std::string_view text) {
    PairSplitter splitter;
    return RunWhole<Text>(splitter, text);
}

Text RemoveSpaces(std::string_view text) {
    SpaceRemover remover;
    return RunWhole<Text>(remover, text);
}

bool HasInnerSpace(std::string_view text) { return FindText(TrimBoth(text), " ") != -1; }

Text MergeSignatures(std::string_view first, std::string_view second) { return SignatureMerge::Of(first, second); }

}  // namespace morvane
