// Chooses the kernels this processor can run.
#include "search/kernel.h"

namespace morvane::search {

// Kernels are appended from slowest to fastest, which is why back() is the fastest.
std::vector<Kernel> UsableKernels() {
    std::vector<Kernel> kernels{{"plain", ScanPlain}};
#if defined(__x86_64__) || defined(__i386__)
    // Prepares the processor-feature data that __builtin_cpu_supports reads.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("ssse3")) kernels.push_back({"ssse3", ScanSsse3});
    if (__builtin_cpu_supports("avx2")) kernels.push_back({"avx2", ScanAvx2});
#endif
    return kernels;
}

Kernel FastestKernel() {
    // Computed once, on the first call.
    static const Kernel fastest = UsableKernels().back();
    return fastest;
}

}  // namespace morvane::search
