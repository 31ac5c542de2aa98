// The boot chain as the whole-phone tests lay it in the flash and switch it on: the real
// preboot and nandboot, and the board's test program as both copies of mainboot (copy 2
// marked after its end), so that a test sees which copy ran and with what r8.
#pragma once

#include "hw/models/boot_rom.h"
#include "hw/models/plexnand.h"
#include "hw/phone.h"
#include "test_stage.h"
#include "vorn_mkflash/flash_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace chain_run {

using vorn::hw::Board;
using vorn::hw::BootRom;
using vorn::hw::Phone;
using vorn::hw::PlexnandImage;
using vorn::hw::RunEnd;
using vorn::hw::RunResult;
using vorn::hw::RunSetup;
using vorn::mkflash::BootChain;
using Ages = std::optional<std::array<uint32_t, 2>>;

constexpr uint32_t kNandboot = 0x42000000u, kMainboot = 0x42080000u;
constexpr uint32_t kBlockBytes = 0x40000, kPageBytes = PlexnandImage::kMainBytes;
constexpr uint32_t kSlot[2] = {0x40000, 0x200000};
inline const std::string kCopy2Mark = "COPY2";

inline std::vector<uint8_t> read_file(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline BootChain test_chain(Ages first, Ages second)
{
    BootChain chain;
    chain.preboot = read_file(VORN_CHAIN_PREBOOT);
    chain.nandboot = read_file(VORN_CHAIN_NANDBOOT);
    chain.mainboot = read_file(HW_TEST_STAGE_PATH);
    chain.second_mainboot = chain.mainboot;
    chain.second_mainboot->insert(chain.second_mainboot->end(), kCopy2Mark.begin(), kCopy2Mark.end());
    chain.info = {first, second};
    return chain;
}

class Nand {
public:
    // `name` tells apart the chips of one test program that exist at once.
    explicit Nand(const BootChain& chain, const std::string& name = "chain")
        : path_("/tmp/vorn-" + name + "-test-" + std::to_string(getpid()) + ".nand")
    {
        vorn::mkflash::ImageContents contents;
        contents.resources = false;
        contents.boot_chain = chain;
        error_ = vorn::mkflash::build_flash_image(path_, contents, {});
    }
    ~Nand()
    {
        std::remove(path_.c_str());
        std::remove((path_ + ".plan").c_str());
    }
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }

    // Flips one bit of the byte at flash address `address` (of a block the layer does not
    // move: a fresh chip has no bad blocks).
    void flip(uint32_t address) const
    {
        PlexnandImage image(path_);
        uint8_t page[PlexnandImage::kPageBytes];
        const uint32_t block = address / kBlockBytes, p = address % kBlockBytes / kPageBytes;
        image.read_page(block, p, page);
        image.erase_pages(block, p, 1);
        page[address % kPageBytes] ^= 0x10;
        image.program(block, p, page, 0, PlexnandImage::kPageBytes);
    }
    // Makes every read of the page at `address` fail its ECC.
    void unreadable(uint32_t address) const
    {
        PlexnandImage image(path_);
        image.plan().flips[{address / kBlockBytes, address % kBlockBytes / kPageBytes, 0}] = 8;
        image.save_plan();
    }

private:
    std::string path_;
    std::string error_;
};

struct Chip {
    const std::vector<uint8_t>* rom_key = nullptr;  // fused for this key, the boot ROM holding it
    bool fused_with_empty_context = false;
};

inline RunSetup setup_for(const Nand& nand, const Chip& chip)
{
    RunSetup setup;
    setup.prepare = [&nand, chip](Board& board) {
        board.get<vorn::hw::Plexnand>().attach_image(nand.path());
        if (chip.fused_with_empty_context)
            board.get<vorn::hw::FuseBlock>().set_secure_key({0x5EC0B007u, 0, 0, 1});
        if (chip.rom_key) {
            board.get<vorn::hw::FuseBlock>().set_secure_key(BootRom::fuse_words_for(*chip.rom_key));
            board.get<BootRom>().stage_key = *chip.rom_key;
        }
    };
    return setup;
}

inline bool started(const RunResult& result, uint32_t address)
{
    for (const auto& start : result.stage_starts())
        if (start.address == address)
            return true;
    return false;
}

// Whether a copy of mainboot ran to its end, and the test program in RAM carries `mark`
// after its end.
inline bool ran_marked(Phone& phone, const RunResult& result, const std::string& mark)
{
    if (result.end != RunEnd::Jump || !started(result, kMainboot))
        return false;
    const size_t size = read_file(HW_TEST_STAGE_PATH).size();
    const uint8_t* after = phone.ram().view(kMainboot + uint32_t(size), uint32_t(mark.size()));
    return std::memcmp(after, mark.data(), mark.size()) == 0;
}

// Which copy of mainboot ran: 1, 2, or 0 for none.
inline int copy_that_ran(Phone& phone, const RunResult& result)
{
    if (result.end != RunEnd::Jump || !started(result, kMainboot))
        return 0;
    return ran_marked(phone, result, kCopy2Mark) ? 2 : 1;
}

}  // namespace chain_run
