// The scanner over random bytes cut into random pieces, with its quick pass,
// must tell exactly the runs it tells for the whole buffer in one piece
// with every region read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/tests/scan_helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace morvane::search;
    using namespace morvane::search::testing;
    if (size < 3) return 0;
    // The first two bytes pick the settings and the cuts' spacing.
    ScanSettings settings;
    settings.all = data[0] & 1;
    settings.minChars = 1 + (data[0] >> 1 & 7);
    settings.thresholdShift = -8 * (data[1] & 15);  // lowered, so noise reaches the bounds' edges
    const std::size_t step = 1 + (data[0] >> 4);
    const Bytes bytes(data + 2, data + size);
    std::vector<std::size_t> cuts;
    for (std::size_t at = step; at < bytes.size(); at += step + bytes[at] % 7) cuts.push_back(at);
    ScanSettings plain = settings;
    plain.filter = false;
    if (ScanCut(bytes, cuts, settings) != ScanWhole(bytes, plain)) __builtin_trap();
    return 0;
}
