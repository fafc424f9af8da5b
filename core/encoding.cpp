// Character-set conversion through iconv (the C library's, or our own layer
// on Windows).
#include <cerrno>

#include "core/encoding.h"
#include "core/encoding_steps.h"
#include "core/platform.h"

namespace morvane {

// The output buffer starts at the input's size and grows by half the input plus 128 bytes each
// time the step reports OutputFull, with at most kMaxConversionCalls tries. For example, a
// 1000-byte input gets room for 1000, then 1628, then 2256 bytes. Empty input gives empty output
// without calling the step.
ByteSet ConvertInSteps(const ByteSet& input, const ConversionStep& step) {
    if (input.empty()) return {};
    ByteSet output(input.size());
    // iconv takes a non-const input pointer but never writes through it.
    char* inPtr = const_cast<char*>(reinterpret_cast<const char*>(input.data()));
    std::size_t inLeft = input.size();
    std::size_t written = 0;
    for (int call = 0; call < kMaxConversionCalls; ++call) {
        // The resize below may move the storage, so the output pointer is rebuilt from `data()`
        // plus `written` on every call.
        char* outPtr = reinterpret_cast<char*>(output.data()) + written;
        std::size_t outLeft = output.size() - written;
        const StepStop stop = step(inPtr, inLeft, outPtr, outLeft);
        // The step lowers `outLeft` by what it wrote, so `written` counts all output so far and
        // the next call resumes there.
        written = output.size() - outLeft;
        if (stop == StepStop::Failed) return {};
        if (stop == StepStop::Done) {
            output.resize(written);
            return output;
        }
        output.resize(output.size() + input.size() / 2 + 128);
    }
    return {};
}

ByteSet ConvertEncoding(const ByteSet& b, const char* from, const char* to) {
    if (from == nullptr || to == nullptr) return {};
    // iconv_open takes the target name first, then the source name.
    const iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    const ByteSet converted = ConvertInSteps(b, [cd](char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) {
        if (iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1)) return StepStop::Done;
        // E2BIG means only that the output ran out of room, so the loop grows the buffer and
        // retries. Any other error fails the whole conversion.
        return errno == E2BIG ? StepStop::OutputFull : StepStop::Failed;
    });
    iconv_close(cd);
    return converted;
}

}  // namespace morvane
