// Passes every request of the loader on to another SystemServices and keeps
// a record of it, so tests can see what the loader asked of the system.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "skin/system_services.h"

namespace morvane::testing {

struct Reservation {
    std::uintptr_t address;
    std::size_t size;
    std::uintptr_t result;
};

struct Lookup {
    std::string name;                     // empty for an ordinal
    std::uintptr_t nameAddress;           // 0 for an ordinal
    std::optional<std::uint16_t> ordinal;
    std::uintptr_t result;
};

struct CallRecord {
    std::uintptr_t proc;
    CallWords words;
};

struct Protection {
    std::uintptr_t address;
    std::size_t size;
    PageAccess access;
};

struct FunctionTable {
    std::uintptr_t table;
    std::uint32_t count;
    std::uintptr_t base;
    bool operator==(const FunctionTable&) const = default;
};

// The kinds of request whose order matters to the tests; Bind stands for
// opening a library and looking a procedure up.
enum class Step { Reserve, Bind, Protect, AddFunctionTable, Call, RemoveFunctionTable, Release };

class RecordingServices final : public SystemServices {
public:
    explicit RecordingServices(SystemServices& inner) : inner_(inner) {}

    // Stand for a system that has no memory to give, or that refuses to
    // change page access or to take a function table.
    bool refuseMemory = false;
    bool refuseProtection = false;
    bool refuseFunctionTable = false;

    std::vector<Reservation> reservations;
    std::vector<std::uintptr_t> releases;
    std::vector<Protection> protections;
    std::vector<FunctionTable> addedFunctionTables;
    std::vector<std::uintptr_t> removedFunctionTables;
    std::vector<std::string> openedLibraries;
    std::vector<Lookup> lookups;
    std::vector<CallRecord> calls;
    // Every request of the kinds above, in order; repeats of a step are
    // kept once, so several protections in a row read as one Protect.
    std::vector<Step> steps;

    // Reservations that succeeded and were not released since.
    std::vector<std::uintptr_t> Outstanding() const;
    // Function tables added and not removed since.
    std::vector<std::uintptr_t> OutstandingFunctionTables() const;
    void ClearRecords();

    std::uintptr_t ReserveMemory(std::uintptr_t address, std::size_t size) override;
    bool ReleaseMemory(std::uintptr_t address) override;
    bool ProtectMemory(std::uintptr_t address, std::size_t size, PageAccess access) override;
    bool AddFunctionTable(std::uintptr_t table, std::uint32_t count, std::uintptr_t base) override;
    void RemoveFunctionTable(std::uintptr_t table) override;
    std::uintptr_t OpenLibrary(const char* name) override;
    std::uintptr_t ProcedureByName(std::uintptr_t library, const char* name) override;
    std::uintptr_t ProcedureByOrdinal(std::uintptr_t library, std::uint16_t ordinal) override;
    std::uintptr_t Call(std::uintptr_t proc, const CallWords& words) override;

private:
    void Note(Step step);

    SystemServices& inner_;
};

}  // namespace morvane::testing
