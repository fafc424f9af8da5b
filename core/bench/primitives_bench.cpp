// Throughput of the text and byte-set primitives on pasted-size inputs; equal
// bytes per second across the sizes shows the work is linear.
#include <benchmark/benchmark.h>

#include <string>

#include "core/bytes.h"
#include "core/encoding.h"
#include "core/memory_file.h"
#include "core/numbers.h"
#include "core/hex.h"
#include "core/text.h"

namespace {

using namespace morvane;

// Spaced GBK text with commas: "ab 中,  " repeated to `size` bytes.
std::string SpacedText(std::size_t size) {
    // The piece is eight bytes, and every benchmark size is a multiple of eight, so the `resize`
    // below never cuts the two-byte GBK pair; 1 << 10 bytes holds exactly 128 pieces.
    static const std::string kPiece = "ab \xD6\xD0,  ";
    std::string t;
    // The loop can run up to one piece minus a byte past `size` before the final `resize`, so this
    // reservation keeps the buffer from growing again.
    t.reserve(size + kPiece.size());
    while (t.size() < size) t += kPiece;
    t.resize(size);
    return t;
}

// UTF-16LE units of 'A', 中 and a Thai letter (no code page 936 character).
ByteSet WideUnits(std::size_t size) {
    // These six bytes are three UTF-16LE units. Each size leaves 4 bytes over after whole cycles
    // (1024 = 6 * 170 + 4), which is the 'A' unit and the 中 unit, so no unit is split.
    static const std::uint8_t kUnits[] = {'A', 0, 0x2D, 0x4E, 0x01, 0x0E};
    ByteSet units(size);
    for (std::size_t i = 0; i < size; ++i) units[i] = kUnits[i % sizeof kUnits];
    return units;
}

template <class Operation>
void RunOnText(benchmark::State& state, Operation operation) {
    // The input is built once, outside the timed loop, so only `operation` is measured; `range(0)`
    // is the byte size from PRIMITIVE_SIZES.
    const std::string t = SpacedText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(operation(t));
    // Bytes processed are iterations times input size, so the rates printed for 1 KiB and 16 MiB
    // can be compared directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_ReplaceSpaces(benchmark::State& state) {
    RunOnText(state, [](const std::string& t) { return ReplaceText(t, " ", ""); });
}
void BM_ReplaceTwoBytes(benchmark::State& state) {
    RunOnText(state, [](const std::string& t) { return ReplaceText(t, ",  ", ";"); });
}
void BM_SplitText(benchmark::State& state) {
    RunOnText(state, [](const std::string& t) { return SplitText(t, ","); });
}
void BM_TrimBoth(benchmark::State& state) {
    // The six-space concatenation sits inside the timed lambda, so every iteration also pays for
    // one copy of the whole text.
    RunOnText(state, [](const std::string& t) { return TrimBoth(t + "      "); });
}
void BM_FindTextMissing(benchmark::State& state) {
    // SpacedText never holds a tab, so FindText scans to the end each time and finds nothing.
    RunOnText(state, [](const std::string& t) { return FindText(t, "\t"); });
}
void BM_CountChars(benchmark::State& state) {
    RunOnText(state, [](const std::string& t) { return CountChars(t); });
}
void BM_NarrowFullWidth(benchmark::State& state) {
    RunOnText(state, [](const std::string& t) { return NarrowFullWidth(t); });
}
void BM_ConvertGb2312ToUtf16(benchmark::State& state) {
    // ConvertEncoding opens and closes an iconv descriptor on each call, so that setup is inside
    // every timed iteration.
    const ByteSet gbk = ToByteSet(SpacedText(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(ConvertEncoding(gbk, "GB2312", "UTF-16LE"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
void BM_WideBytesToText(benchmark::State& state) {
    const ByteSet units = WideUnits(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(WideBytesToText(units));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
void BM_MemoryFileAppend(benchmark::State& state) {
    for (auto _ : state) {
        MemoryFile file;
        // There are range / 4 inserts of the four-byte text "214,", so 1 << 10 makes 256 inserts
        // totalling exactly the 1024 bytes that SetBytesProcessed reports.
        for (std::int64_t i = 0; i < state.range(0) / 4; ++i) file.InsertText("214,");
        file.SeekToStart();
        benchmark::DoNotOptimize(file.ReadText());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// This registers each benchmark at 1 KiB, 1 MiB and 16 MiB, reported in milliseconds.
#define PRIMITIVE_SIZES ->Arg(1 << 10)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_ReplaceSpaces) PRIMITIVE_SIZES;
BENCHMARK(BM_ReplaceTwoBytes) PRIMITIVE_SIZES;
BENCHMARK(BM_SplitText) PRIMITIVE_SIZES;
BENCHMARK(BM_TrimBoth) PRIMITIVE_SIZES;
BENCHMARK(BM_FindTextMissing) PRIMITIVE_SIZES;
BENCHMARK(BM_CountChars) PRIMITIVE_SIZES;
BENCHMARK(BM_NarrowFullWidth) PRIMITIVE_SIZES;
BENCHMARK(BM_ConvertGb2312ToUtf16) PRIMITIVE_SIZES;
BENCHMARK(BM_WideBytesToText) PRIMITIVE_SIZES;
BENCHMARK(BM_MemoryFileAppend) PRIMITIVE_SIZES;

}  // namespace
