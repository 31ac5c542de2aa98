// SHA-1 on the hash engine as the boot loader drives it, judged by `openssl dgst`.
#include "core/OemSysSecureBoot.h"
#include "hw/models/hash_engine.h"
#include "core/testing/openssl_tool.h"

#include "hw/local_board.h"
#include "hw/reg_access.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using openssl_tool::Bytes;

TEST(OemSysSecBootSHA1, DigestsOfRamMatchTheOpensslTool)
{
    vorn::hw::LocalBoard board;
    openssl_tool::WorkDir dir;
    const uint32_t sizes[] = {3, 1024, 64 * 1024 + 13};
    for (uint32_t size : sizes) {
        Bytes data(size);
        for (uint32_t i = 0; i < size; ++i)
            data[i] = uint8_t(i * 7 + size);
        std::memcpy(phys_ptr<uint8_t>(SECBOOT_USB_IMAGE_ADDR), data.data(), size);
        Bytes digest(SECBOOT_SHA1_SIZE);
        OemSysSecBootSHA1(digest.data(), SECBOOT_USB_IMAGE_ADDR, size);
        EXPECT_EQ(digest, openssl_tool::sha1(dir, data)) << size;
    }
    EXPECT_EQ(board->get<vorn::hw::HashEngine>().transfers(), 3u);
    // The driver leaves the done flag cleared for the next digest.
    EXPECT_EQ(reg_read32(SSS_HASH_STATUS) & SSS_HASH_STATUS_DONE, 0u);
}

}  // namespace
