/*
 * Charges performance-counter time to the innermost WorkScope: each scope books the elapsed ticks
 * to the kind that was running before switching to its own, and restores the outer kind when
 * destroyed, so only time spent in Boxes scopes accumulates.
 */
#include "ui/toolkit/work_clock.h"

#include <windows.h>

namespace morvane::ui {
namespace {

// One user-interface thread.
struct Clock {
    bool inScope = false;
    Work current = Work::Program;
    std::int64_t since = 0;
    std::int64_t boxTicks = 0;
};
Clock clock;

std::int64_t Now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// Books the time since the last change of scope to the scope that ends.
void Book() {
    const std::int64_t now = Now();
    // Time outside any scope or in Program scopes is dropped, though since still advances.
    if (clock.inScope && clock.current == Work::Boxes) clock.boxTicks += now - clock.since;
    clock.since = now;
}

}  // namespace

WorkScope::WorkScope(Work work) : outer_(clock.current), hadOuter_(clock.inScope) {
    Book();
    clock.inScope = true;
    clock.current = work;
}

WorkScope::~WorkScope() {
    Book();
    clock.inScope = hadOuter_;
    clock.current = outer_;
}

std::int64_t BoxWorkNanoseconds() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    // Ticks become nanoseconds through the counter frequency; 5,000 ticks at 10 MHz give 500,000.
    return static_cast<std::int64_t>(static_cast<double>(clock.boxTicks) * 1e9 /
                                     static_cast<double>(frequency.QuadPart));
}

// A scope open during the reset still books its ticks since its last change afterwards.
void ResetWorkClock() { clock.boxTicks = 0; }

}  // namespace morvane::ui
