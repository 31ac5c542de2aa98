// The operating system's image from the input, at its place in flash: its ELF header and
// program headers are read and marked, its plain segments loaded and its compressed
// regions decompressed into RAM as the launch does. The decompressor also takes the input
// as one compressed block, into a superblock's room as the reader gives it.
#include <vector>

#include "core/HalvoPakroB.h"
#include "core/dloadloader.h"
#include "core/testing/boot_core_state.h"
#include "core/testing/fake_flash.h"
#include "harness.h"
#include "support/board.h"

namespace {
constexpr size_t kOsImageMaxInput = 4u << 20;

void DecompressBlock(const uint8_t* data, size_t size)
{
    static std::vector<uint8_t> superblock(PAKROB_SBLK_SIZE);
    MAX_BYTE = PAKROB_SBLK_SIZE;
    g_halvo_read_byte = 0;
    PakroBFotaDecompress(data, static_cast<uint32_t>(size), superblock.data());
}
}  // namespace

int FuzzOsImage(const uint8_t* data, size_t size)
{
    if (size > kOsImageMaxInput)
        return 0;
    DecompressBlock(data, size);
    FreshBoard();
    forget_launch_state();
    FakeFlash::the().put(OS_IMAGE_FLASH_ADDR, std::vector<uint8_t>(data, data + size));
    RunStep([] {
        OsImageLayout layout{};
        if (BmLoadOsImage(&layout) == OsImageLoad::Loaded)
            LoadCompSegments();
    });
    return 0;
}
