/*
 * Backs the test hooks with the real system on Windows. Services come from WindowsServices, and
 * the helper's event log is read through procedures that the loaded fixture_helper.dll exports.
 * Page access comes from VirtualQuery, written in the same read, write, execute letters the POSIX
 * side takes from /proc/self/maps. SystemReadGlobal hands an image to the system loader itself,
 * and AddressBlock keeps a fixed range reserved and inaccessible for as long as it lives.
 */
#include <windows.h>

#include <fstream>

#include "skin/tests/test_system.h"

namespace morvane::testing {
namespace {

// The real fixture_helper.dll, loaded by the system as the mapped module's
// imports load it, so both see the same event log.
std::uintptr_t HelperProcedure(const char* name) {
    // Loaded once, on first use, and never freed, so the log stays in place between calls.
    static const HMODULE helper = LoadLibraryA("fixture_helper.dll");
    return reinterpret_cast<std::uintptr_t>(GetProcAddress(helper, name));
}

}  // namespace

SystemServices& TestSystem() {
    return WindowsServices();
}

std::vector<ModuleEvent> HelperEvents() {
    std::vector<ModuleEvent> events;
    // Reads the count first, then asks for each entry's module and reason by its index, 0 to count
    // - 1.
    const auto count = static_cast<int>(CallProc(HelperProcedure("EventCount")));
    for (int i = 0; i < count; ++i)
        events.push_back({CallProc(HelperProcedure("EventModule"), static_cast<std::uintptr_t>(i)),
                          static_cast<int>(CallProc(HelperProcedure("EventReason"), static_cast<std::uintptr_t>(i)))});
    return events;
}

void ResetHelperEvents() {
    CallProc(HelperProcedure("ResetEvents"));
}

void MakeWritable(std::uintptr_t address, std::size_t size) {
    DWORD previous = 0;
    VirtualProtect(reinterpret_cast<void*>(address), size, PAGE_EXECUTE_READWRITE, &previous);
}

std::optional<std::string> ActualAccess(std::uintptr_t address) {
    MEMORY_BASIC_INFORMATION info{};
    if (VirtualQuery(reinterpret_cast<void*>(address), &info, sizeof info) == 0 || info.State != MEM_COMMIT)
        return std::nullopt;
    // The low byte holds the base protection, and masking drops modifier flags such as PAGE_GUARD.
    // Copy-on-write pages count as writable.
    switch (info.Protect & 0xFF) {
        case PAGE_NOACCESS: return "---";
        case PAGE_READONLY: return "r--";
        case PAGE_READWRITE:
        case PAGE_WRITECOPY: return "rw-";
        case PAGE_EXECUTE: return "--x";
        case PAGE_EXECUTE_READ: return "r-x";
        case PAGE_EXECUTE_READWRITE:
        case PAGE_EXECUTE_WRITECOPY: return "rwx";
    }
    return std::nullopt;
}

int SystemReadGlobal(const ByteSet& image) {
    char directory[MAX_PATH];
    char path[MAX_PATH];
    // Returns -2 when no temporary file can be made, -1 when the system refuses to load it, and -3
    // when it loads without a ReadGlobal export.
    if (GetTempPathA(MAX_PATH, directory) == 0 || GetTempFileNameA(directory, "mrv", 0, path) == 0) return -2;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                 static_cast<std::streamsize>(image.size()));
    int result = -1;
    if (const HMODULE library = LoadLibraryA(path)) {
        const auto readGlobal = reinterpret_cast<std::uintptr_t>(GetProcAddress(library, "ReadGlobal"));
        result = readGlobal == 0 ? -3 : static_cast<int>(CallProc(readGlobal));
        FreeLibrary(library);
    }
    DeleteFileA(path);
    return result;
}

AddressBlock::AddressBlock(std::uintptr_t address, std::size_t size) : address_(address), size_(size) {
    // The range is reserved, not committed. A region placed elsewhere, for example rounded down to
    // the allocation granularity, is freed at once, and held_ stays false.
    void* region = VirtualAlloc(reinterpret_cast<void*>(address), size, MEM_RESERVE, PAGE_NOACCESS);
    held_ = region != nullptr && reinterpret_cast<std::uintptr_t>(region) == address;
    if (region != nullptr && !held_) VirtualFree(region, 0, MEM_RELEASE);
}

AddressBlock::~AddressBlock() {
    if (held_) VirtualFree(reinterpret_cast<void*>(address_), 0, MEM_RELEASE);
}

}  // namespace morvane::testing
