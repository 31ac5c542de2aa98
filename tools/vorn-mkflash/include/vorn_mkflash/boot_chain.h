// The boot chain in the flash: the boot block in NAND block 0 (preboot in pages 0 to 3,
// nandboot and its signature in pages 4 to 27, the version trailer at its end), the two
// copies of mainboot with their signatures, and the information blocks that tell nandboot
// which copy to start.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn::mkflash {

constexpr uint32_t kPrebootMaxSize = 0x4000;
constexpr uint32_t kNandbootOffset = 0x4000, kNandbootMaxSize = 0x17F80;
constexpr uint32_t kMainbootMaxSize = 0x17FF80;
constexpr uint32_t kStageSignatureSize = 128;

struct BootChain {
    std::vector<uint8_t> preboot, nandboot, mainboot;
    // Copy 2 when it is not the same as copy 1, as after a download.
    std::optional<std::vector<uint8_t>> second_mainboot;
    // Signs nandboot and both copies of mainboot for a fused chip; none leaves the
    // signatures zero.
    std::string sign_key;
    // Each copy's information block as its two age words; none leaves the block erased.
    std::array<std::optional<std::array<uint32_t, 2>>, 2> info = {{{{1, 1}}, {{0, 0}}}};
};

// Reads the three stage images; "" or what went wrong.
std::string read_boot_chain(const std::string& preboot, const std::string& nandboot, const std::string& mainboot,
                            BootChain* out);
// Checks the stages fit their places; "" or what is wrong.
std::string check_boot_chain(const BootChain& chain);
// The 128 KB boot block as it goes into NAND block 0; "" or what went wrong.
std::string boot_block(const BootChain& chain, std::vector<uint8_t>* out);
// Copy `copy` (0 or 1) of mainboot as it goes into its slot: the image padded to its room,
// then its signature; "" or what went wrong.
std::string mainboot_copy(const BootChain& chain, int copy, std::vector<uint8_t>* out);
// An information block's first page.
std::vector<uint8_t> info_block_page(const std::array<uint32_t, 2>& ages);

}  // namespace vorn::mkflash
