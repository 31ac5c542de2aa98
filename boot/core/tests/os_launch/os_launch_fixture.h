// A board and the fake flash for the operating system's launch, with the loader's and
// the reader's state as a fresh boot has it.
#pragma once

#include "base/testing/boot_log.h"
#include "core/testing/boot_core_state.h"
#include "core/testing/fake_flash.h"

#include "core/HalvoPakroB.h"
#include "base/debug.h"
#include "drivers/fsa9480.h"
#include "drivers/i2c_gpio_line.h"
#include "core/dloadloader.h"
#include "base/le_bytes.h"
#include "hw/local_board.h"
#include "hw/reg_access.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Where the operating system's image area starts, and the size of its super blocks.
constexpr uint32_t kArea = PAKROB_FOTA_CODE_FLASH_START_ADDR;
constexpr uint32_t kSb = PAKROB_SBLK_SIZE;

inline Bytes le32_bytes(uint32_t v)
{
    Bytes b(4);
    le32_put(b.data(), v);
    return b;
}

// Bytes no encoder can shrink, and bytes that shrink well.
inline Bytes noise_block(uint32_t size, uint32_t seed)
{
    Bytes b(size);
    uint32_t x = seed;
    for (auto& v : b) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        v = uint8_t(x);
    }
    return b;
}

inline Bytes counting_block(uint32_t size)
{
    Bytes b(size);
    for (uint32_t i = 0; i < size; ++i)
        b[i] = uint8_t(i / 64);
    return b;
}

class OsLaunchTest : public ::testing::Test {
public:
    OsLaunchTest()
    {
        FakeFlash::the().reset();
        forget_launch_state();
        // The USB switch as the platform set-up leaves it: the launch routes its lines.
        I2C_GPIO_Drv_Line_Init();
        SetFSA9480();
    }
    ~OsLaunchTest() override { FakeFlash::the().reset(); }

    FakeFlash& flash() { return FakeFlash::the(); }
    static std::string log() { return printed_since(); }

    vorn::hw::LocalBoard board;
};
