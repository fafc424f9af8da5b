/*
 * RecordingServices wraps another SystemServices. Each override notes its step, records its
 * arguments and usually the result, then forwards to inner_, unless a refuse flag answers first.
 * Outstanding and OutstandingFunctionTables subtract what was given back from what was taken, one
 * match at a time. ClearRecords empties every record but leaves the refuse flags as they are.
 */
#include "skin/tests/recording_services.h"

#include <algorithm>

namespace morvane::testing {
namespace {

// What is left of added after each of removed takes one equal element away.
template <class T>
std::vector<T> Remaining(std::vector<T> added, const std::vector<T>& removed) {
    // Each removed value cancels only one equal entry, and a removal with no match is ignored. For
    // example, added {A, A, B} minus removed {A, C} leaves {A, B}.
    for (const T& r : removed) {
        const auto it = std::find(added.begin(), added.end(), r);
        if (it != added.end()) added.erase(it);
    }
    return added;
}

}  // namespace

std::vector<std::uintptr_t> RecordingServices::Outstanding() const {
    std::vector<std::uintptr_t> held;
    // Reservations that returned 0 failed and hold nothing, so they are left out before releases
    // are subtracted.
    for (const Reservation& r : reservations)
        if (r.result != 0) held.push_back(r.result);
    return Remaining(held, releases);
}

std::vector<std::uintptr_t> RecordingServices::OutstandingFunctionTables() const {
    std::vector<std::uintptr_t> held;
    for (const FunctionTable& t : addedFunctionTables) held.push_back(t.table);
    return Remaining(held, removedFunctionTables);
}

void RecordingServices::ClearRecords() {
    reservations.clear();
    releases.clear();
    protections.clear();
    addedFunctionTables.clear();
    removedFunctionTables.clear();
    openedLibraries.clear();
    lookups.clear();
    calls.clear();
    steps.clear();
}

void RecordingServices::Note(Step step) {
    // Only back-to-back repeats collapse. Protect, Protect records one step, while Protect, Bind,
    // Protect records three.
    if (steps.empty() || steps.back() != step) steps.push_back(step);
}

std::uintptr_t RecordingServices::ReserveMemory(std::uintptr_t address, std::size_t size) {
    Note(Step::Reserve);
    // A refused reservation never reaches inner_ but is still recorded, with result 0.
    const std::uintptr_t result = refuseMemory ? 0 : inner_.ReserveMemory(address, size);
    reservations.push_back({address, size, result});
    return result;
}

bool RecordingServices::ReleaseMemory(std::uintptr_t address) {
    Note(Step::Release);
    // The release is recorded before inner_ answers, so it counts against Outstanding even if
    // inner_ fails.
    releases.push_back(address);
    return inner_.ReleaseMemory(address);
}

bool RecordingServices::ProtectMemory(std::uintptr_t address, std::size_t size, PageAccess access) {
    Note(Step::Protect);
    // The request is recorded before the refusal check, so refused protections still appear in
    // protections. With refuseProtection set, short-circuiting keeps inner_ from being called.
    protections.push_back({address, size, access});
    return !refuseProtection && inner_.ProtectMemory(address, size, access);
}

bool RecordingServices::AddFunctionTable(std::uintptr_t table, std::uint32_t count, std::uintptr_t base) {
    Note(Step::AddFunctionTable);
    if (refuseFunctionTable) return false;
    const bool added = inner_.AddFunctionTable(table, count, base);
    // Only tables inner_ accepted are listed, so refused or failed ones never show up as
    // outstanding.
    if (added) addedFunctionTables.push_back({table, count, base});
    return added;
}

void RecordingServices::RemoveFunctionTable(std::uintptr_t table) {
    Note(Step::RemoveFunctionTable);
    removedFunctionTables.push_back(table);
    inner_.RemoveFunctionTable(table);
}

std::uintptr_t RecordingServices::OpenLibrary(const char* name) {
    Note(Step::Bind);
    openedLibraries.emplace_back(name);
    return inner_.OpenLibrary(name);
}

std::uintptr_t RecordingServices::ProcedureByName(std::uintptr_t library, const char* name) {
    Note(Step::Bind);
    const std::uintptr_t result = inner_.ProcedureByName(library, name);
    lookups.push_back({name, reinterpret_cast<std::uintptr_t>(name), std::nullopt, result});
    return result;
}

std::uintptr_t RecordingServices::ProcedureByOrdinal(std::uintptr_t library, std::uint16_t ordinal) {
    Note(Step::Bind);
    const std::uintptr_t result = inner_.ProcedureByOrdinal(library, ordinal);
    // An ordinal lookup records an empty name and address 0 beside the ordinal, while a by-name
    // lookup records no ordinal.
    lookups.push_back({"", 0, ordinal, result});
    return result;
}

std::uintptr_t RecordingServices::Call(std::uintptr_t proc, const CallWords& words) {
    Note(Step::Call);
    calls.push_back({proc, words});
    return inner_.Call(proc, words);
}

}  // namespace morvane::testing
