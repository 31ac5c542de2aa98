// The power controller's real-time-clock block: its fields, raw registers, the time
// keeper and alarms as eight-byte blocks, and the sudden-power-loss and watchdog-reset
// controls.
#include "drivers/max8998.h"

#include "max8998_fields.h"

namespace {

constexpr uint8_t kBlockBytes = 8;
constexpr max8998_rtc_smplt_type kLongestSmplTimer = SMPLT_2000ms;

constexpr Max8998FieldMessages kRtcMessages{"Set_MAX8998_RTC_REG Read failed\n", "Set_MAX8998_RTC_REG Write failed\n"};

}  // namespace

boolean Set_MAX8998_RTC_REG(max8998_rtc_section_type reg_num, uint8_t value)
{
    if (reg_num >= MAX8998_RTC_ITEMS)
        return 0;
    return max8998_set_field(MAX8998_RTC_ADDR, max8998rtc[reg_num], value, kRtcMessages);
}

boolean Get_MAX8998_RTC_REG(max8998_rtc_section_type reg_num, uint8_t* reg_buff)
{
    if (reg_num >= MAX8998_RTC_ITEMS)
        return 0;
    const uint8_t value = max8998_get_field(MAX8998_RTC_ADDR, max8998rtc[reg_num]);
    if (value == MAX8998_READ_FAILED)
        return 0;
    *reg_buff = value;
    return 1;
}

boolean Set_MAX8998_RTC_ADDR(uint8_t reg_addr, uint8_t value)
{
    return pmic_write(MAX8998_RTC_ADDR, reg_addr, &value, 1) == PMIC_PASS;
}

boolean Get_MAX8998_RTC_ADDR(uint8_t reg_addr, uint8_t* reg_buff)
{
    return pmic_read(MAX8998_RTC_ADDR, reg_addr, reg_buff, 1) == PMIC_PASS;
}

boolean Set_MAX8998_RTC(max8998_rtc_cmd_type rtc_cmd, const uint8_t* ptr)
{
    return pmic_write(MAX8998_RTC_ADDR, uint8_t(rtc_cmd * kBlockBytes), ptr, kBlockBytes) == PMIC_PASS;
}

boolean Get_MAX8998_RTC(max8998_rtc_cmd_type rtc_cmd, uint8_t* ptr)
{
    return pmic_read(MAX8998_RTC_ADDR, uint8_t(rtc_cmd * kBlockBytes), ptr, kBlockBytes) == PMIC_PASS;
}

boolean Set_MAX8998_SMPL_Ctrl(uint8_t onoff_status)
{
    if (onoff_status > 1)
        return 0;
    return Set_MAX8998_RTC_REG(WTSR_SMPL_CNTL_EN_SMPL, onoff_status);
}

boolean Set_MAX8998_SMPL_Timer(max8998_rtc_smplt_type timer)
{
    return Set_MAX8998_RTC_REG(WTSR_SMPL_CNTL_TIME_SMPL, timer > kLongestSmplTimer ? kLongestSmplTimer : timer);
}

boolean Set_MAX8998_WTSR_Ctrl(uint8_t onoff_status)
{
    if (onoff_status > 1)
        return 0;
    return Set_MAX8998_RTC_REG(WTSR_SMPL_CNTL_EN_WTSR, onoff_status);
}

// The timer has two settings; the codes between them take the shorter.
boolean Set_MAX8998_WTSR_Timer(max8998_rtc_wtsrt_type timer)
{
    const bool between = timer > WTSRT_62p5ms && timer < WTSRT_78p12ms;
    return Set_MAX8998_RTC_REG(WTSR_SMPL_CNTL_TIME_WTSR, between ? uint8_t(WTSRT_62p5ms) : uint8_t(timer));
}
