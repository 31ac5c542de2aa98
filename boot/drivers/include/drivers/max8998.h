// The MAX8998 power controller: bucks and regulators, the charger, the interrupt and
// status registers that tell why the phone was switched on, and its real-time-clock block.
// Every access is a register transfer on bit-banged I2C channel 1, retried ten times.
//
// Register fields are named by item: each item is a register address, a field mask, its
// complement and the field's lowest bit.
#pragma once

#include <cstdint>

using boolean = uint8_t;

enum pmic_status_type : uint8_t { PMIC_PASS = 0, PMIC_FAIL = 1 };

constexpr uint8_t MAX8998_PM_ADDR = 0xCC;   // power-management block
constexpr uint8_t MAX8998_RTC_ADDR = 0x0C;  // real-time-clock block
// The first on/off register and its LDO5 switch.
constexpr uint8_t ONOFF1_REG = 0x11;
constexpr uint8_t ONOFF1_ELDO5_M = 0x01;

struct max8998_reg_type {
    uint8_t addr;
    uint8_t mask;
    uint8_t clear;  // ~mask
    uint8_t shift;
};

// clang-format off
enum max8998_pm_section_type : uint8_t {
    PWRONR = 0, PWRONF, JIGR, JIGF, DCINR, DCINF, ALARM0, ALARM1, SMPLEVNT, WTSREVNT, CHGFAULT, DONER,
    CHGRSTF, DCINOVPR, TOPOFFR, ONKEY1S, LOBAT2, LOBAT1, PWRONRM, PWRONFM, JIGRM, JIGFM, DCINRM, DCINFM,
    ALARM0M, ALARM1M, SMPLEVNTM, WTSREVNTM, CHGFAULTM, DONERM, CHGRSTFM, DCINOVPRM, TOPOFFRM, ONKEY1SM,
    LOBAT2M, LOBAT1M, PWRON_status, JIG_status, ALARM0_status, ALARM1_status, SMPLEVNT_status,
    WTSREVNT_status, LOBAT2_status, LOBAT1_status, DONE_status, VDCINOK_status, DETBAT_status, CHGON_status,
    FCHG_status, PQL_status, PWRONM_status, JIGM_status, ALARM0M_status, ALARM1M_status, SMPLEVNTM_status,
    WTSREVNTM_status, LOBAT2M_status, LOBAT1M_status, DONEM_status, VDCINOKM_status, DETBATM_status,
    CHGONM_status, FCHGM_status, PQLM_status, TP, RSTR, ICH, ESAFEOUT, FT, BATTSL, TMP, CHGENB, LDO2DIS,
    LDO3DIS, LDO4DIS, LDO5DIS, LDO6DIS, LDO7DIS, LDO8DIS, LDO9DIS, LDO10DIS, LDO11DIS, LDO12DIS, LDO13DIS,
    LDO14DIS, LDO15DIS, LDO16DIS, LDO17DIS, SAFEOUT1DIS, SAFEOUT2DIS, SD1DIS, SD2DIS, SD3DIS, SD4DIS, EN1,
    EN2, EN3, EN4, ELDO2, ELDO3, ELDO4, ELDO5, ELDO6, ELDO7, ELDO8, ELDO9, ELDO10, ELDO11, ELDO12, ELDO13,
    ELDO14, ELDO15, ELDO16, ELDO17, EPWRHOLD, ENBATTMON, ELBCNFG2, ELBCNFG1, EN32KHZAP, EN32KHZCP, ENVICHG,
    RAMP, DVSARM1, DVSARM2, DVSARM3, DVSARM4, DVSINT1, DVSINT2, BUCK3, BUCK4, LDO2, LDO3, LDO4, LDO5, LDO6,
    LDO7, LDO8, LDO9, LDO10, LDO11, LDO12, LDO13, LDO14, LDO15, LDO16, LDO17, BKCHR, LBHYST1, LBTH1, LBHYST2,
    LBTH2, DASH, MASKREV,
};
// clang-format on
constexpr uint32_t MAX8998_PM_ITEMS = MASKREV + 1;
// Items below this can be set; MASKREV is read-only.
constexpr uint32_t MAX8998_PM_SETTABLE_ITEMS = MASKREV;

// clang-format off
enum max8998_rtc_section_type : uint8_t {
    RTC_1SEC = 0, RTC_10SEC, RTC_1MIN, RTC_10MIN, RTC_1HR, RTC_10HR_FOR_24HR, RTC_10HR_FOR_12HR,
    RTC_AM_PM_FOR_12HR, RTC_HR_SELECT, RTC_WEEKDAY, RTC_1DATE, RTC_10DATE, RTC_1MONTH, RTC_10MONTH, RTC_1YEAR,
    RTC_10YEAR, RTC_100YEAR, RTC_1000YEAR, RTC_ALRM0_1SEC, RTC_ALRM0_10SEC, RTC_ALRM0_1MIN, RTC_ALRM0_10MIN,
    RTC_ALRM0_1HR, RTC_ALRM0_10HR_FOR_24HR, RTC_ALRM0_10HR_FOR_12HR, RTC_ALRM0_AM_PM_FOR_12HR,
    RTC_ALRM0_HR_SELECT, RTC_ALRM0_WEEKDAY, RTC_ALRM0_1DATE, RTC_ALRM0_10DATE, RTC_ALRM0_1MONTH,
    RTC_ALRM0_10MONTH, RTC_ALRM0_1YEAR, RTC_ALRM0_10YEAR, RTC_ALRM0_100YEAR, RTC_ALRM0_1000YEAR,
    RTC_ALRM1_1SEC, RTC_ALRM1_10SEC, RTC_ALRM1_1MIN, RTC_ALRM1_10MIN, RTC_ALRM1_1HR, RTC_ALRM1_10HR_FOR_24HR,
    RTC_ALRM1_10HR_FOR_12HR, RTC_ALRM1_AM_PM_FOR_12HR, RTC_ALRM1_HR_SELECT, RTC_ALRM1_WEEKDAY,
    RTC_ALRM1_1DATE, RTC_ALRM1_10DATE, RTC_ALRM1_1MONTH, RTC_ALRM1_10MONTH, RTC_ALRM1_1YEAR, RTC_ALRM1_10YEAR,
    RTC_ALRM1_100YEAR, RTC_ALRM1_1000YEAR, ALRM0_ONESEC, ALRM0_YEAR, ALRM0_MONTH, ALRM0_DATE, ALRM0_DAY,
    ALRM0_HOUR, ALRM0_MINUTE, ALRM0_SECOND, ALRM1_ONESEC, ALRM1_YEAR, ALRM1_MONTH, ALRM1_DATE, ALRM1_DAY,
    ALRM1_HOUR, ALRM1_MINUTE, ALRM1_SECOND, RTC_STATUS_LEAP_OK, RTC_STATUS_MON_OK, RTC_STATUS_CARY_OK,
    RTC_STATUS_REG_OK, RTC_STATUS_ALARM0, RTC_STATUS_ALARM1, RTC_STATUS_ATAL_FLT, WTSR_SMPL_CNTL_EN_SMPL,
    WTSR_SMPL_CNTL_EN_WTSR, WTSR_SMPL_CNTL_TIME_SMPL, WTSR_SMPL_CNTL_TIME_WTSR,
};
// clang-format on
constexpr uint32_t MAX8998_RTC_ITEMS = WTSR_SMPL_CNTL_TIME_WTSR + 1;

// Clock-block registers: the time keeper 0-7, alarm 0 8-15, alarm 1 16-23, then control.
enum max8998_rtc_reg_type : uint8_t {
    RTC_SEC_REG = 0,
    RTC_CEN_REG = 7,
    RTC_ALRM0SEC_REG = 8,
    RTC_ALRM1CEN_REG = 23,
    RTC_ALRM0CONF_REG = 24,
    RTC_ALRM1CONF_REG = 25,
    RTC_WTSR_SMPL_CNTL_REG = 27,
};
enum max8998_rtc_cmd_type : uint8_t { TIMEKEEPER = 0, RTC_ALARM0 = 1, RTC_ALARM1 = 2 };

// One code space for every output: 0.750-1.500 V in 25 mV steps, then 1.6-3.6 V in 0.1 V.
// clang-format off
enum out_voltage_type : uint8_t {
    VCC_0p750 = 0, VCC_0p775, VCC_0p800, VCC_0p825, VCC_0p850, VCC_0p875, VCC_0p900, VCC_0p925, VCC_0p950,
    VCC_0p975, VCC_1p000, VCC_1p025, VCC_1p050, VCC_1p075, VCC_1p100, VCC_1p125, VCC_1p150, VCC_1p175,
    VCC_1p200, VCC_1p225, VCC_1p250, VCC_1p275, VCC_1p300, VCC_1p325, VCC_1p350, VCC_1p375, VCC_1p400,
    VCC_1p425, VCC_1p450, VCC_1p475, VCC_1p500, VCC_1p600, VCC_1p700, VCC_1p800, VCC_1p900, VCC_2p000,
    VCC_2p100, VCC_2p200, VCC_2p300, VCC_2p400, VCC_2p500, VCC_2p600, VCC_2p700, VCC_2p800, VCC_2p900,
    VCC_3p000, VCC_3p100, VCC_3p200, VCC_3p300, VCC_3p400, VCC_3p500, VCC_3p600, VCC_MAX,
};
// clang-format on

enum ramp_rate_type : uint8_t {
    RAMP_1mVpus = 0,
    RAMP_2mVpus,
    RAMP_3mVpus,
    RAMP_4mVpus,
    RAMP_5mVpus,
    RAMP_6mVpus,
    RAMP_7mVpus,
    RAMP_8mVpus,
    RAMP_9mVpus,
    RAMP_10mVpus,
    RAMP_11mVpus,
    RAMP_12mVpus,
};
enum lbcnfg_type : uint8_t {
    LBHYST_100mV = 0,
    LBHYST_200mV,
    LBHYST_300mV,
    LBHYST_400mV,
    LBTH_2p9V = 4,
    LBTH_3p0V,
    LBTH_3p1V,
    LBTH_3p2V,
    LBTH_3p3V,
    LBTH_3p4V,
    LBTH_3p5V,
    LBTH_3p57V,
};
enum max8998_rtc_smplt_type : uint8_t { SMPLT_500ms = 0, SMPLT_1000ms, SMPLT_1500ms, SMPLT_2000ms };
enum max8998_rtc_wtsrt_type : uint8_t { WTSRT_62p5ms = 0, WTSRT_78p12ms = 3 };
enum charging_device_type : uint8_t {
    CHARGER_NULL = 0,
    CHARGER_TA,
    CHARGER_USB,
    CHARGER_USB_INSERT,
    CHARGER_DEFAULT,
};

extern const max8998_reg_type max8998pm[MAX8998_PM_ITEMS];
extern const max8998_reg_type max8998rtc[MAX8998_RTC_ITEMS];
extern uint32_t vf_conn_status;

// Bus access: the only functions that touch I2C.
pmic_status_type pmic_read(uint8_t slave, uint8_t reg, uint8_t* data, uint8_t length);
pmic_status_type pmic_write(uint8_t slave, uint8_t reg, const uint8_t* data, uint8_t length);

// Register items and raw registers of the power-management block.
boolean Set_MAX8998_PM_REG(max8998_pm_section_type reg_num, uint8_t value);
uint8_t Get_MAX8998_PM_REG(max8998_pm_section_type reg_num);
boolean Set_MAX8998_PM_ADDR(uint8_t reg_addr, const uint8_t* reg_buff, uint8_t length);
boolean Get_MAX8998_PM_ADDR(uint8_t reg_addr, uint8_t* reg_buff, uint8_t length);
// `cntl_item` is a bit mask: several switches at once.
boolean Set_MAX8998_PM_ONOFF_CNTL(uint8_t onoff_reg, uint8_t cntl_item, uint8_t status);
boolean Set_MAX8998_PM_ADISCHG_EN(uint8_t adischg_en_reg, uint8_t cntl_item, uint8_t status);
boolean Set_MAX8998_PM_RAMP_RATE(ramp_rate_type ramp_rate);
boolean Set_MAX8998_PM_LBCNFG(max8998_pm_section_type cntl_item, lbcnfg_type lbcnfg);

// Output voltages.
boolean Set_MAX8998_PM_OUTPUT_Voltage(max8998_pm_section_type ldo_num, out_voltage_type set_value);
boolean Set_MAX8998_PM_BUCK1_2_Voltage(max8998_pm_section_type ldo_num, out_voltage_type set_value);
boolean Set_MAX8998_PM_BUCK4_Voltage(max8998_pm_section_type ldo_num, out_voltage_type set_value);
boolean Set_MAX8998_PM_LDO2_3_Voltage(max8998_pm_section_type ldo_num, out_voltage_type set_value);
boolean Set_MAX8998_PM_BUCK3_LDO4TO7_11_17_Voltage(max8998_pm_section_type ldo_num, out_voltage_type set_value);
boolean Set_MAX8998_PM_LDO8_Voltage(max8998_pm_section_type ldo_num, out_voltage_type set_value);
boolean Set_MAX8998_PM_LDO9_Voltage(max8998_pm_section_type ldo_num, out_voltage_type set_value);
boolean Set_MAX8998_PM_LDO10_Voltage(max8998_pm_section_type ldo_num, out_voltage_type set_value);
boolean Set_MAX8998_PM_LDO12_13_Voltage(max8998_pm_section_type ldo_num, out_voltage_type set_value);
boolean Set_MAX8998_PM_LDO14_15_Voltage(max8998_pm_section_type ldo_num, out_voltage_type set_value);

// The real-time-clock block.
boolean Set_MAX8998_RTC_REG(max8998_rtc_section_type reg_num, uint8_t value);
boolean Get_MAX8998_RTC_REG(max8998_rtc_section_type reg_num, uint8_t* reg_buff);
boolean Set_MAX8998_RTC_ADDR(uint8_t reg_addr, uint8_t value);
boolean Get_MAX8998_RTC_ADDR(uint8_t reg_addr, uint8_t* reg_buff);
boolean Set_MAX8998_RTC(max8998_rtc_cmd_type rtc_cmd, const uint8_t* ptr);
boolean Get_MAX8998_RTC(max8998_rtc_cmd_type rtc_cmd, uint8_t* ptr);
boolean Set_MAX8998_SMPL_Ctrl(uint8_t onoff_status);
boolean Set_MAX8998_SMPL_Timer(max8998_rtc_smplt_type timer);
boolean Set_MAX8998_WTSR_Ctrl(uint8_t onoff_status);
boolean Set_MAX8998_WTSR_Timer(max8998_rtc_wtsrt_type timer);

// Board operations.
void MAX8998_PM_init();
// Interrupt registers 0x03, 0x01, 0x02, 0x00 from the top byte down; reading clears them.
uint32_t max8998_poweron_reason();
uint8_t maxim_pwr_key_status();
uint8_t maxim_jig_status();
uint8_t maxim_chg_status();
uint32_t maxim_detbat_status_check();
void maxim_charging_control(uint32_t dev_type, uint32_t cmd);
void boot_charging_full_charging_clear();
void maxim_power_off();
void LCD_ldo_control(uint32_t onoff);
void maxim_usb_ldo_control(uint32_t onoff);
void maxim_cp_usb_enable(uint32_t enable);
boolean Set_MAX8998_PM_REG_SysDebug(max8998_pm_section_type reg_num, uint8_t value);
void maxim_charging_control_SysDebug(uint32_t dev_type, uint32_t cmd);
