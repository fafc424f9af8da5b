#include <windows.h>

#include "skin/system_services.h"

namespace morvane {
namespace {

DWORD PageProtection(PageAccess access) {
    switch (access) {
        case PageAccess::ReadOnly: return PAGE_READONLY;
        case PageAccess::ReadWrite: return PAGE_READWRITE;
        case PageAccess::ExecuteRead: return PAGE_EXECUTE_READ;
        case PageAccess::ExecuteReadWrite: return PAGE_EXECUTE_READWRITE;
    }
    return PAGE_NOACCESS;
}

class Win32Services final : public SystemServices {
public:
    std::uintptr_t ReserveMemory(std::uintptr_t address, std::size_t size) override {
        void* memory = VirtualAlloc(reinterpret_cast<void*>(address), size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        // The system rounds a requested address down to its allocation
        // granularity; memory anywhere but where it was asked for is no answer.
        if (memory != nullptr && address != 0 && reinterpret_cast<std::uintptr_t>(memory) != address) {
            VirtualFree(memory, 0, MEM_RELEASE);
            return 0;
        }
        return reinterpret_cast<std::uintptr_t>(memory);
    }
    bool ReleaseMemory(std::uintptr_t address) override {
        return VirtualFree(reinterpret_cast<void*>(address), 0, MEM_RELEASE) != FALSE;
    }
    bool ProtectMemory(std::uintptr_t address, std::size_t size, PageAccess access) override {
        void* const start = reinterpret_cast<void*>(address);
        DWORD previous = 0;
        if (!VirtualProtect(start, size, PageProtection(access), &previous)) return false;
        // Code written by the loader (copies, relocations) is about to run.
        if (CanExecute(access)) FlushInstructionCache(GetCurrentProcess(), start, size);
        return true;
    }
#ifdef _WIN64
    bool AddFunctionTable(std::uintptr_t table, std::uint32_t count, std::uintptr_t base) override {
        return RtlAddFunctionTable(reinterpret_cast<PRUNTIME_FUNCTION>(table), count, base) != FALSE;
    }
    void RemoveFunctionTable(std::uintptr_t table) override {
        RtlDeleteFunctionTable(reinterpret_cast<PRUNTIME_FUNCTION>(table));
    }
#else
    // 32-bit Windows unwinds through handlers chained on the stack and keeps
    // no function tables; the loader never asks for one there.
    bool AddFunctionTable(std::uintptr_t, std::uint32_t, std::uintptr_t) override { return false; }
    void RemoveFunctionTable(std::uintptr_t) override {}
#endif
    std::uintptr_t OpenLibrary(const char* name) override {
        return reinterpret_cast<std::uintptr_t>(LoadLibraryA(name));
    }
    std::uintptr_t ProcedureByName(std::uintptr_t library, const char* name) override {
        return reinterpret_cast<std::uintptr_t>(GetProcAddress(reinterpret_cast<HMODULE>(library), name));
    }
    std::uintptr_t ProcedureByOrdinal(std::uintptr_t library, std::uint16_t ordinal) override {
        return reinterpret_cast<std::uintptr_t>(
            GetProcAddress(reinterpret_cast<HMODULE>(library), MAKEINTRESOURCEA(ordinal)));
    }
};

}  // namespace

SystemServices& WindowsServices() {
    static Win32Services services;
    return services;
}

}  // namespace morvane
