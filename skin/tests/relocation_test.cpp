#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/bytes.h"
#include "skin/image_mapping.h"
#include "skin/tests/loader_test_support.h"

namespace morvane::testing {
namespace {

constexpr std::uint32_t kPage = 4096;

std::uint64_t PreferredBase(ByteSet& image) {
    return pe::NativeFormat::ImageBase(ImageEditor::OfFile(image).GetNt<Nt>(0));
}

// The linked relocation blocks, as bytes, and where the last one begins.
struct LinkedBlocks {
    std::vector<std::uint8_t> bytes;
    std::size_t last = 0;
};

LinkedBlocks ReadLinkedBlocks(ByteSet& image) {
    const ImageEditor f = ImageEditor::OfFile(image);
    const pe::DataDirectory directory = f.Directory(pe::kBaseRelocationDirectory);
    const std::size_t start = f.Locate(directory.VirtualAddress);
    LinkedBlocks blocks{{image.begin() + start, image.begin() + start + directory.Size}};
    for (std::size_t at = 0; at < blocks.bytes.size(); at += f.Get<std::uint32_t>(start + at + 4)) blocks.last = at;
    return blocks;
}

// Rewrites .reloc, the last section, as one page at the end of the file and
// of the image: the linked blocks, the last one grown with padding entries
// (type 0) to end exactly where the page, the directory and the image end.
void FillTheLastPage(ByteSet& image) {
    LinkedBlocks blocks = ReadLinkedBlocks(image);
    blocks.bytes.resize(kPage, 0);
    const std::uint32_t lastSize = kPage - static_cast<std::uint32_t>(blocks.last);
    std::memcpy(blocks.bytes.data() + blocks.last + 4, &lastSize, 4);

    const auto fileAlignment = ImageEditor::OfFile(image).GetNt<std::uint32_t>(kFileAlignment);
    const auto rawOffset = static_cast<std::uint32_t>(AlignUp(image.size(), fileAlignment));
    image.resize(rawOffset);
    image.insert(image.end(), blocks.bytes.begin(), blocks.bytes.end());

    const ImageEditor f = ImageEditor::OfFile(image);
    const std::size_t header = f.SectionHeaderOffset(".reloc");
    pe::SectionHeader reloc = f.Get<pe::SectionHeader>(header);
    if (f.Directory(pe::kBaseRelocationDirectory).VirtualAddress != reloc.VirtualAddress ||
        header != f.SectionHeaderOffset(f.SectionCount() - 1))
        throw std::runtime_error("the relocations are not the last section");
    reloc.VirtualSize = reloc.SizeOfRawData = kPage;
    reloc.PointerToRawData = rawOffset;
    f.Set(header, reloc);
    f.SetNt<std::uint32_t>(DirectorySizeField(pe::kBaseRelocationDirectory), kPage);
    f.SetNt<std::uint32_t>(kSizeOfImage, reloc.VirtualAddress + kPage);
}

// Puts an empty block for page 0 after the linked blocks and a damaged block
// after that, all inside the directory: the walk must end at the first.
void EndWithABlockForPageZero(ByteSet& image) {
    const ImageEditor f = ImageEditor::OfFile(image);
    const pe::DataDirectory directory = f.Directory(pe::kBaseRelocationDirectory);
    const std::size_t end = f.Locate(directory.VirtualAddress) + directory.Size;
    if (directory.Size + 16 > f.Section(".reloc").SizeOfRawData) throw std::runtime_error("no room after the blocks");
    f.Set<pe::BaseRelocationBlock>(end, {0, 0});
    f.Set<pe::BaseRelocationBlock>(end + 8, {0x1000, 2});
    f.SetNt<std::uint32_t>(DirectorySizeField(pe::kBaseRelocationDirectory), directory.Size + 16);
}

struct RelocationLayout {
    std::string name;
    std::function<void(ByteSet&)> apply;
    bool validImage;  // one the system's own loader accepts
};

using Relocation = LoaderTest;

TEST_F(Relocation, ElsewhereEveryLayoutMovesEachRelocatedAddressByTheDistance) {
    const std::vector<RelocationLayout> layouts = {
        {"as linked", [](ByteSet&) {}, true},
        {"one full-page block filling the directory up to the end of the image", FillTheLastPage, true},
        {"a block for page 0 before the directory's end", EndWithABlockForPageZero, false},
    };
    for (const RelocationLayout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        ByteSet image = MainFixture();
        layout.apply(image);
        const ImageEditor file = ImageEditor::OfFile(image);
        const std::uint64_t preferred = PreferredBase(image);
        const AddressBlock taken(static_cast<std::uintptr_t>(preferred), file.GetNt<std::uint32_t>(kSizeOfImage));
        ASSERT_TRUE(taken.Held());
        system.ClearRecords();

        ASSERT_TRUE(module.Load(image));
        const std::uintptr_t base = module.BaseAddress();
        ASSERT_NE(base, preferred);
        ASSERT_EQ(system.reservations.size(), 2u);
        EXPECT_EQ(system.reservations[0].address, preferred);
        EXPECT_EQ(system.reservations[1].address, 0u);
        EXPECT_EQ(CallExport("ReadGlobal"), 42u);

        // .data holds one pointer, relocated by one block entry beside a
        // padding entry: exactly that word differs from the file, by the
        // distance moved.
        const pe::SectionHeader data = file.Section(".data");
        const ImageEditor mapped = Mapped();
        std::vector<std::size_t> moved;
        for (std::size_t at = 0; at + sizeof(std::uintptr_t) <= data.SizeOfRawData; at += sizeof(std::uintptr_t)) {
            const auto before = file.Get<std::uintptr_t>(data.PointerToRawData + at);
            const auto after = mapped.Get<std::uintptr_t>(data.VirtualAddress + at);
            if (before == after) continue;
            moved.push_back(at);
            EXPECT_EQ(after - before, base - static_cast<std::uintptr_t>(preferred));
        }
        EXPECT_EQ(moved.size(), 1u);
        EXPECT_TRUE(module.Free());
#ifdef _WIN32
        // The system loads the valid images too, relocating them the same way.
        if (layout.validImage) {
            EXPECT_EQ(SystemReadGlobal(image), 42);
        }
#endif
    }
}

}  // namespace
}  // namespace morvane::testing
