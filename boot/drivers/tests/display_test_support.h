// A board with its display path started as the boot loader starts it, for the display
// driver tests.
#pragma once

#include "base/boot_shared.h"
#include "base/testing/boot_log.h"
#include "base/debug.h"
#include "drivers/i2c_gpio_line.h"
#include "drivers/lcd_driver.h"
#include "hw/models/panel.h"
#include "hw/models/register_file.h"

#include "hw/local_board.h"
#include "hw/reg_access.h"

#include <gtest/gtest.h>

#include <string>

class DisplayTest : public ::testing::Test {
protected:
    DisplayTest()
    {
        I2C_GPIO_Drv_Line_Init();
        g_BootDebugBuffIndex = BOOT_DEBUG_BUFF_START;
        BootShared_BootInit();
    }

    void set_panel_type(uint32_t type) { *phys_ptr<uint32_t>(LCD_TYPE_ADDR) = type; }

    // The display start of the boot loader.
    void start_display()
    {
        ASSERT_EQ(DQMX_Drv_INITIALIZE(), 0);
        ASSERT_EQ(DQMX_Drv_InitWin(RGB16, 480, 800, 480, 800, 0, 0, 0x4FA00000, WIN4, 0, 0, LOCAL_IN_NONE, LOCALIN_RGB),
                  LCD_SUCCESS);
        ASSERT_EQ(DQMX_Drv_SetWinOnOff(1, WIN4), LCD_SUCCESS);
    }

    uint32_t dqmx(uint32_t offset) { return board_->get<vorn::hw::DisplayController>().reg(offset); }
    uint32_t ielcdc(uint32_t offset) { return board_->get<vorn::hw::EnhancementLcdController>().reg(offset); }
    uint32_t clarix(uint32_t offset) { return board_->get<vorn::hw::ClarixEngine>().reg(offset); }
    vorn::hw::Panel& panel() { return board_->part<vorn::hw::Panel>(); }

    static std::string log() { return printed_since(); }

    vorn::hw::LocalBoard board_;
};
