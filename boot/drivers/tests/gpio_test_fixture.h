// A board with the GPIO block for the GPIO driver tests: the debug log each test printed,
// and the block's register words as stored.
#pragma once

#include "hw/models/gpio.h"

#include "base/debug.h"
#include "hw/local_board.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

class GpioBoardTest : public ::testing::Test {
protected:
    using Registers = std::array<uint32_t, vorn::hw::Gpio::kSize / 4>;

    GpioBoardTest() { g_BootDebugBuffIndex = BOOT_DEBUG_BUFF_START; }

    vorn::hw::Gpio& gpio() { return board_->get<vorn::hw::Gpio>(); }

    // What this test printed.
    static std::string log()
    {
        const char* start = reinterpret_cast<const char*>(g_BootDebugBuff) + BOOT_DEBUG_BUFF_START;
        return std::string(start, g_BootDebugBuffIndex - BOOT_DEBUG_BUFF_START);
    }
    static int count_in_log(const std::string& text)
    {
        const std::string printed = log();
        int count = 0;
        for (size_t at = printed.find(text); at != std::string::npos; at = printed.find(text, at + text.size()))
            ++count;
        return count;
    }

    Registers snapshot()
    {
        Registers words{};
        for (uint32_t i = 0; i < words.size(); ++i)
            words[i] = gpio().reg(4 * i);
        return words;
    }

    vorn::hw::LocalBoard board_;
};
