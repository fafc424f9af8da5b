// Byte-set literals over whole buffers: thin wrappers over the codecs,
// handing the windows their events while a long literal is written.
#include "core/literal.h"

#include <algorithm>

#include "core/codec.h"
#include "core/hex.h"
#include "core/literal_codecs.h"

namespace morvane {

Text FormatByteSetLiteral(const ByteSet& bytes, WindowTies& ties) {
    LiteralFormatter formatter;
    Text literal;
    literal.reserve(formatter.MaxOutput(bytes.size()) + formatter.MaxOutput(0));
    const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    for (std::size_t done = 0; done < all.size();) {
        const std::size_t piece = std::min(kBytesPerEventPump, all.size() - done);
        PutInto(formatter, all.substr(done, piece), literal);
        done += piece;
        if (done < all.size() && !ties.ProcessPendingEvents()) return {};
    }
    FinishInto(formatter, literal);
    return literal;
}

ByteSet ParseByteSetLiteral(std::string_view literal) {
    LiteralParser parser;
    return RunWhole<ByteSet>(parser, literal);
}

}  // namespace morvane
