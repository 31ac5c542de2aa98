// The power controller's bus: channel 1, opened and closed around every attempt.
#include "drivers/max8998.h"

#include "base/debug.h"
#include "drivers/i2c_gpio_driver.h"

namespace {

constexpr EI2C_GPIOChannel kChannel = E_I2C_GPIO_CHANNEL_1;
constexpr GPIO_PIN_NUM_Type kScl = GPIO_J4_3, kSda = GPIO_J4_0;
constexpr uint32_t kFrequency = 100000;
constexpr int kAttempts = 10;

// Up to ten attempts of open, transfer, close; an attempt fails if any of the three does.
template <typename Transfer>
pmic_status_type with_retries(const char* failure_format, uint8_t slave, uint8_t reg, Transfer transfer)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const bool opened = I2C_GPIO_Drv_Open(kChannel, kScl, kSda, kFrequency) == I2C_GPIO_DRIVER_SUCCESS;
        const bool moved = transfer() == I2C_GPIO_DRIVER_SUCCESS;
        const bool closed = I2C_GPIO_Drv_Close(kChannel) == I2C_GPIO_DRIVER_SUCCESS;
        if (opened && moved && closed)
            return PMIC_PASS;
        EdbgOutputDebugString(failure_format, unsigned(slave), unsigned(reg), attempt);
    }
    return PMIC_FAIL;
}

}  // namespace

pmic_status_type pmic_read(uint8_t slave, uint8_t reg, uint8_t* data, uint8_t length)
{
    return with_retries("pmic_read...I2C fail, slave_addr: 0x%x,reg: 0x%x ~ %d \n", slave, reg,
                        [&] { return I2C_GPIO_Drv_ReadMulti(kChannel, slave, reg, nullptr, data, 0, length); });
}

pmic_status_type pmic_write(uint8_t slave, uint8_t reg, const uint8_t* data, uint8_t length)
{
    return with_retries("pmic_write...I2C fail, slave_addr: 0x%x,reg: 0x%x ~ %d \n", slave, reg,
                        [&] { return I2C_GPIO_Drv_WriteMulti(kChannel, slave, reg, data, length); });
}
