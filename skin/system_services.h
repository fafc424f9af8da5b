// What the module loader needs of the system: memory, libraries, procedures
// and calls into loaded code. The default is the Windows API; tests and the
// fuzzer supply their own so the same loader runs on Linux.
#pragma once

#include <cstddef>
#include <cstdint>

#include "skin/call_proc.h"

namespace morvane {

// What a page of a mapped module may be used for once it is loaded.
// ExecuteReadWrite is only for a page the image's own sections ask to be both
// written and run: the system loads such images, so refusing them would turn
// away valid modules.
enum class PageAccess { ReadOnly, ReadWrite, ExecuteRead, ExecuteReadWrite };

constexpr bool CanExecute(PageAccess access) {
    return access == PageAccess::ExecuteRead || access == PageAccess::ExecuteReadWrite;
}

class SystemServices {
public:
    virtual ~SystemServices() = default;

    // size bytes of zero-filled read-write memory at address, or at an
    // address of the system's choice when address is 0; 0 when refused.
    virtual std::uintptr_t ReserveMemory(std::uintptr_t address, std::size_t size) = 0;
    // Releases a whole reservation made by ReserveMemory.
    virtual bool ReleaseMemory(std::uintptr_t address) = 0;
    // Gives the pages from address (page-aligned) through address + size - 1
    // inside a reservation the access asked for.
    virtual bool ProtectMemory(std::uintptr_t address, std::size_t size, PageAccess access) = 0;
    // Makes count unwinding entries at table (relative to base) known to the
    // system, so exceptions can pass through the code they describe; only
    // 64-bit images carry such a table.
    virtual bool AddFunctionTable(std::uintptr_t table, std::uint32_t count, std::uintptr_t base) = 0;
    // Forgets a table added by AddFunctionTable.
    virtual void RemoveFunctionTable(std::uintptr_t table) = 0;
    // A handle of the library found by its file name, or 0.
    virtual std::uintptr_t OpenLibrary(const char* name) = 0;
    virtual std::uintptr_t ProcedureByName(std::uintptr_t library, const char* name) = 0;
    virtual std::uintptr_t ProcedureByOrdinal(std::uintptr_t library, std::uint16_t ordinal) = 0;
    // Every call into loaded code (entry points, import resolvers) comes here.
    virtual std::uintptr_t Call(std::uintptr_t proc, const CallWords& words) { return CallProc(proc, words); }
};

#ifdef _WIN32
// VirtualAlloc, VirtualFree, VirtualProtect, the function-table calls of
// 64-bit Windows, LoadLibraryA and GetProcAddress.
SystemServices& WindowsServices();
#endif

}  // namespace morvane
