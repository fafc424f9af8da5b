// The scanner over random bytes cut into random pieces must tell exactly the
// runs it tells for the whole buffer in one piece.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/tests/scan_helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace morvane::search;
    using namespace morvane::search::testing;
    if (size < 2) return 0;
    // The first byte picks the settings and the cuts' spacing.
    ScanSettings settings;
    settings.all = data[0] & 1;
    settings.minChars = 1 + (data[0] >> 1 & 7);
    const std::size_t step = 1 + (data[0] >> 4);
    const Bytes bytes(data + 1, data + size);
    std::vector<std::size_t> cuts;
    for (std::size_t at = step; at < bytes.size(); at += step + bytes[at] % 7) cuts.push_back(at);
    if (ScanCut(bytes, cuts, settings) != ScanWhole(bytes, settings)) __builtin_trap();
    return 0;
}
