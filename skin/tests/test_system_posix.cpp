#include <sys/mman.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "skin/tests/fake_system.h"
#include "skin/tests/test_system.h"

namespace morvane::testing {
namespace {

std::vector<ModuleEvent>& Events() {
    static std::vector<ModuleEvent> events;
    return events;
}

// fixture_helper.dll as this program provides it.
void MORVANE_MODULE_ABI NoteEvent(void* module, int reason) {
    Events().push_back({reinterpret_cast<std::uintptr_t>(module), reason});
}

int MORVANE_MODULE_ABI Twice(int x) {
    return 2 * x;
}

// The permissions /proc/self/maps lists for the page at address. Its lines
// read "start-end perms offset device inode path", addresses in hex.
std::optional<std::string> AccessInMaps(std::uintptr_t address) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        char dash = 0;
        std::string perms;
        fields >> std::hex >> start >> dash >> end >> perms;
        if (fields && address >= start && address < end) return perms.substr(0, 3);
    }
    return std::nullopt;
}

}  // namespace

SystemServices& TestSystem() {
    static FakeSystem system;
    static const bool helperAdded = [] {
        system.AddLibrary("fixture_helper.dll", {{{"NoteEvent", reinterpret_cast<std::uintptr_t>(&NoteEvent)}},
                                                 {{17, reinterpret_cast<std::uintptr_t>(&Twice)}}});
        return true;
    }();
    (void)helperAdded;
    return system;
}

std::vector<ModuleEvent> HelperEvents() {
    return Events();
}

void ResetHelperEvents() {
    Events().clear();
}

void MakeWritable(std::uintptr_t address, std::size_t size) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = address / page * page;
    mprotect(reinterpret_cast<void*>(start), size + (address - start), PROT_READ | PROT_WRITE | PROT_EXEC);
}

std::optional<std::string> ActualAccess(std::uintptr_t address) {
    // An emulator may show its own view of the pages; it is believed only if
    // it shows this program's own code as executable.
    static const bool believable = [] {
        const auto own = AccessInMaps(reinterpret_cast<std::uintptr_t>(&AccessInMaps));
        return own && (*own)[2] == 'x';
    }();
    if (!believable) return std::nullopt;
    return AccessInMaps(address);
}

AddressBlock::AddressBlock(std::uintptr_t address, std::size_t size) : address_(address), size_(size) {
    void* region = mmap(reinterpret_cast<void*>(address), size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    held_ = region != MAP_FAILED && reinterpret_cast<std::uintptr_t>(region) == address;
    if (region != MAP_FAILED && !held_) munmap(region, size);
}

AddressBlock::~AddressBlock() {
    if (held_) munmap(reinterpret_cast<void*>(address_), size_);
}

}  // namespace morvane::testing
