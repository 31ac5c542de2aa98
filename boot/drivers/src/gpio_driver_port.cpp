#include "drivers/gpio_driver_port.h"

#include "base/critical_section.h"
#include "base/debug.h"
#include "hw/reg_access.h"

namespace {

// A pin's field in one register; width 0 when the pin's bank lacks that register.
struct PinField {
    uint32_t address;
    uint32_t shift;
    uint32_t width;
};

enum class PinRegister { Con, Dat, Pud, Drv, ConPdn, PudPdn, Slew };

constexpr uint32_t kSlewRateShift = 16;
constexpr uint32_t kI2CConBits = 4, kI2CDatBits = 1, kI2CDatOffset = 1;

constexpr uint32_t field_mask(uint32_t width) { return (1u << width) - 1u; }

PinField field_at(const GPIO_PIN_Info_Type& info, uint32_t word_offset, uint32_t width)
{
    return {info.base_address + 4 * word_offset, info.order * width, width};
}

PinField field_of(const GPIO_PIN_Info_Type& info, PinRegister reg)
{
    switch (reg) {
        case PinRegister::Con: return field_at(info, 0, info.num_con_bits);
        case PinRegister::Dat: return field_at(info, info.addr_offset_dat, info.num_dat_bits);
        case PinRegister::Pud: return field_at(info, info.addr_offset_pud, info.num_pud_bits);
        case PinRegister::Drv: return field_at(info, info.addr_offset_drv, info.num_drv_bits);
        case PinRegister::ConPdn: return field_at(info, info.addr_offset_conpdn, info.num_conpdn_bits);
        case PinRegister::PudPdn: return field_at(info, info.addr_offset_pudpdn, info.num_pudpdn_bits);
        case PinRegister::Slew: {
            const PinField drv = field_of(info, PinRegister::Drv);
            return {drv.address, kSlewRateShift + info.order, drv.width ? 1u : 0u};
        }
    }
    return {0, 0, 0};
}

bool pin_accepted(GPIO_PIN_NUM_Type uPinNum)
{
    if (uPinNum >= GPIO_MAX_PIN_NUM) {
        BOOT_ASSERT(uPinNum < GPIO_MAX_PIN_NUM);
        return false;
    }
    return true;
}

// A value wider than its field would spill into the neighbouring pin's field.
bool value_accepted(uint32_t uValue, uint32_t uFieldMask)
{
    if (uValue > uFieldMask) {
        BOOT_ASSERT(uValue <= uFieldMask);
        return false;
    }
    return true;
}

void replace_field(uint32_t uAddress, uint32_t uShift, uint32_t uMask, uint32_t uValue)
{
    const uint32_t word = reg_read32(uAddress) & ~(uMask << uShift);
    reg_write32(uAddress, word | (uValue & uMask) << uShift);
}

void set_pin_field(GPIO_PIN_NUM_Type uPinNum, PinRegister reg, uint32_t uValue)
{
    if (!pin_accepted(uPinNum))
        return;
    const PinField field = field_of(GPIO_PIN_Info[uPinNum], reg);
    if (field.width == 0 || !value_accepted(uValue, field_mask(field.width)))
        return;
    GPIO_Write_Field(field.address, field.shift, field_mask(field.width), uValue);
}

// The I2C forms take the function field at the bank's first register and the data bit one
// word after it, whatever the pin's descriptor says.
void set_i2c_field(GPIO_PIN_NUM_Type uPinNum, uint32_t word_offset, uint32_t width, uint32_t uValue)
{
    if (!pin_accepted(uPinNum) || !value_accepted(uValue, field_mask(width)))
        return;
    const PinField field = field_at(GPIO_PIN_Info[uPinNum], word_offset, width);
    replace_field(field.address, field.shift, field_mask(width), uValue);
}

}  // namespace

void GPIO_Write_Field(uint32_t uAddress, uint32_t uShift, uint32_t uMask, uint32_t uValue)
{
    SAP_OsEnterCriticalSection();
    replace_field(uAddress, uShift, uMask, uValue);
    SAP_OsLeaveCriticalSection();
}

void GPIO_Set_Config(GPIO_PIN_NUM_Type uPinNum, uint32_t uValue) { set_pin_field(uPinNum, PinRegister::Con, uValue); }
void GPIO_Set_Data(GPIO_PIN_NUM_Type uPinNum, uint32_t uValue) { set_pin_field(uPinNum, PinRegister::Dat, uValue); }
void GPIO_Set_Pud(GPIO_PIN_NUM_Type uPinNum, uint32_t uValue) { set_pin_field(uPinNum, PinRegister::Pud, uValue); }
void GPIO_Set_DrvStrength(GPIO_PIN_NUM_Type uPinNum, uint32_t uValue)
{
    set_pin_field(uPinNum, PinRegister::Drv, uValue);
}
void GPIO_Set_ConfigPdn(GPIO_PIN_NUM_Type uPinNum, uint32_t uValue)
{
    set_pin_field(uPinNum, PinRegister::ConPdn, uValue);
}
void GPIO_Set_PudPdn(GPIO_PIN_NUM_Type uPinNum, uint32_t uValue)
{
    set_pin_field(uPinNum, PinRegister::PudPdn, uValue);
}
void GPIO_Set_SlewRate(GPIO_PIN_NUM_Type uPinNum, uint32_t uValue)
{
    set_pin_field(uPinNum, PinRegister::Slew, uValue);
}

uint32_t GPIO_Get_Data(GPIO_PIN_NUM_Type uPinNum)
{
    if (!pin_accepted(uPinNum))
        return GPIO_DATA_ERROR;
    const PinField field = field_of(GPIO_PIN_Info[uPinNum], PinRegister::Dat);
    if (field.width == 0) {
        BOOT_ASSERT(GPIO_PIN_Info[uPinNum].num_dat_bits != 0);
        return GPIO_DATA_ERROR;
    }
    return (reg_read32(field.address) >> field.shift) & field_mask(field.width);
}

void GPIO_Set_Config_I2C(GPIO_PIN_NUM_Type uPinNum, uint32_t uValue) { set_i2c_field(uPinNum, 0, kI2CConBits, uValue); }

void GPIO_Set_Data_I2C(GPIO_PIN_NUM_Type uPinNum, uint32_t uValue)
{
    set_i2c_field(uPinNum, kI2CDatOffset, kI2CDatBits, uValue);
}

uint32_t GPIO_Get_Data_I2C(GPIO_PIN_NUM_Type uPinNum)
{
    if (!pin_accepted(uPinNum))
        return GPIO_DATA_ERROR;
    const PinField field = field_at(GPIO_PIN_Info[uPinNum], kI2CDatOffset, kI2CDatBits);
    return (reg_read32(field.address) >> field.shift) & field_mask(kI2CDatBits);
}
