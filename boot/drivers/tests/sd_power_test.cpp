// Card power: the managed NAND's MASSMEMORY_EN line and the removable card's LDO5, as an
// open and a close switch them.
#include "sd_test_fixture.h"

#include "drivers/gpio_driver_port.h"
#include "drivers/sd_card_supply.h"
#include "hw/models/max8998.h"

SdSupplyFake gSdSupply;

namespace {
constexpr uint8_t kOnOff1Reg = 0x11, kEldo5 = 0x01;
}

// The power controller's side of the seam, as the SD stack sees it.
void SD_Card_Supply_SetVoltage() { ++gSdSupply.set_voltage_calls; }
void SD_Card_Supply_OnOff(uint8_t status)
{
    gSdSupply.ldo5_on = status != 0;
    // The power controller's switch, as its driver would set it over I2C.
    auto& pmic = vorn::hw::Board::current().part<vorn::hw::Max8998>();
    const uint8_t onoff1 = pmic.pm_reg(kOnOff1Reg);
    pmic.set_pm_reg(kOnOff1Reg, status ? onoff1 | kEldo5 : onoff1 & ~kEldo5);
}

namespace {

constexpr unsigned kMassMemoryEn = 139;  // GPIO J2_7

class SdPowerTest : public SdTest {};

TEST_F(SdPowerTest, RemovableCardRunsOnLdo5WhileOpen)
{
    insert(SD_CHANNEL_2, SdCard::Kind::Sdhc, 64 * kMiB);
    ASSERT_EQ(SDHC_Open(SD_CHANNEL_2), SDHC_SUCCESS);
    EXPECT_TRUE(gSdSupply.ldo5_on);
    EXPECT_EQ(gSdSupply.set_voltage_calls, 1);
    ASSERT_EQ(SDHC_Close(SD_CHANNEL_2), SDHC_SUCCESS);
    EXPECT_FALSE(gSdSupply.ldo5_on);

    // The voltage is programmed once, before the first power-on only.
    ASSERT_EQ(SDHC_Open(SD_CHANNEL_2), SDHC_SUCCESS);
    EXPECT_EQ(gSdSupply.set_voltage_calls, 1);
}

TEST_F(SdPowerTest, ManagedNandRunsOnMassMemoryEnWhileOpen)
{
    insert(SD_CHANNEL_0, SdCard::Kind::Emmc, 4 * kGiB);
    ASSERT_EQ(SDHC_Open(SD_CHANNEL_0), SDHC_SUCCESS);
    EXPECT_TRUE(gpio().output(kMassMemoryEn));
    EXPECT_EQ(gpio().function(kMassMemoryEn), vorn::hw::Gpio::kFunctionOutput);
    EXPECT_EQ(gpio().pull(kMassMemoryEn), 0u);
    ASSERT_EQ(SDHC_Close(SD_CHANNEL_0), SDHC_SUCCESS);
    EXPECT_FALSE(gpio().output(kMassMemoryEn));
}

TEST_F(SdPowerTest, CardWithoutPowerDoesNotAnswer)
{
    insert(SD_CHANNEL_2, SdCard::Kind::Sdhc, 64 * kMiB);
    host(SD_CHANNEL_2).set_supply([] { return false; });
    EXPECT_EQ(SDHC_Open(SD_CHANNEL_2), SDHC_FAIL_OPEN);
}

TEST_F(SdPowerTest, ClosingAClosedChannelStillPowersTheCardOff)
{
    gSdSupply.ldo5_on = true;
    EXPECT_EQ(SDHC_Close(SD_CHANNEL_2), SDHC_SUCCESS);
    EXPECT_FALSE(gSdSupply.ldo5_on);
    EXPECT_NE(printed().find("SD_MEM_Close() : CH2 sd driver is not opened"), std::string::npos);
}

TEST_F(SdPowerTest, BusPinsOfBothChannelsTakeTheirSdFunction)
{
    for (unsigned pin : {unsigned(GPIO_G0_0), unsigned(GPIO_G0_6), unsigned(GPIO_G2_0), unsigned(GPIO_G2_6)})
        EXPECT_EQ(gpio().function(pin), 2u) << pin;
    EXPECT_EQ(gpio().function(GPIO_G0_2), 0u);  // card detect untouched
}

}  // namespace
