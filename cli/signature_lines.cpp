/*
 * Splits the input into lines and passes each line's bytes to a SignatureMerge, ending each line
 * with its EndSignature; the merged pattern is written only at End. pendingReturn_ carries a
 * carriage return that closes a block until the next block shows whether a line feed follows it.
 */
#include "cli/signature_lines.h"

#include <string>

namespace morvane::cli {

void SignatureLines::TakeBytes(std::string_view bytes) {
    if (bytes.empty()) return;
    inLine_ = true;
    merge_.Put(bytes);
}

void SignatureLines::EndLine() {
    merge_.EndSignature();
    inLine_ = false;
}

void SignatureLines::AddSignature(std::string_view signature) {
    TakeBytes(signature);
    EndLine();
}

void SignatureLines::Put(std::string_view block) {
    if (block.empty()) return;
    // The held carriage return ends the line only before a line feed; otherwise it goes to the
    // merge as a byte.
    if (pendingReturn_) {
        pendingReturn_ = false;
        if (block[0] == '\n') {
            EndLine();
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
        // A carriage return right before the line feed is left out of the line.
        const std::size_t lineEnd = feed > 0 && block[feed - 1] == '\r' ? feed - 1 : feed;
        TakeBytes(block.substr(0, lineEnd));
        EndLine();
        block.remove_prefix(feed + 1);
    }
}

void SignatureLines::End() {
    if (pendingReturn_) TakeBytes("\r");
    // A final line without a line feed is still ended, and after a final line feed nothing more is
    // added.
    if (inLine_) EndLine();
    if (merge_.Count() < 2)
        throw Failure("merge: two or more signatures are needed, " + std::to_string(merge_.Count()) + " given");
    next_.Put(merge_.Pattern());
    next_.End();
}

}  // namespace morvane::cli
