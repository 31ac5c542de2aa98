// The register item tables: every field of the power-management and clock blocks, in
// item order, one register a line.
#include "drivers/max8998.h"

namespace {

constexpr max8998_reg_type field(uint8_t addr, unsigned high_bit, unsigned low_bit)
{
    const uint8_t mask = uint8_t(((1u << (high_bit - low_bit + 1)) - 1) << low_bit);
    return {addr, mask, uint8_t(~mask), uint8_t(low_bit)};
}

}  // namespace

// clang-format off
const max8998_reg_type max8998pm[MAX8998_PM_ITEMS] = {
    field(0x00, 7, 7) /* PWRONR */, field(0x00, 6, 6) /* PWRONF */, field(0x00, 5, 5) /* JIGR */,
    field(0x00, 4, 4) /* JIGF */, field(0x00, 3, 3) /* DCINR */, field(0x00, 2, 2) /* DCINF */,
    field(0x01, 3, 3) /* ALARM0 */, field(0x01, 2, 2) /* ALARM1 */, field(0x01, 1, 1) /* SMPLEVNT */,
    field(0x01, 0, 0) /* WTSREVNT */,
    field(0x02, 7, 7) /* CHGFAULT */, field(0x02, 5, 5) /* DONER */, field(0x02, 4, 4) /* CHGRSTF */,
    field(0x02, 3, 3) /* DCINOVPR */, field(0x02, 2, 2) /* TOPOFFR */, field(0x02, 0, 0) /* ONKEY1S */,
    field(0x03, 1, 1) /* LOBAT2 */, field(0x03, 0, 0) /* LOBAT1 */,
    field(0x04, 7, 7) /* PWRONRM */, field(0x04, 6, 6) /* PWRONFM */, field(0x04, 5, 5) /* JIGRM */,
    field(0x04, 4, 4) /* JIGFM */, field(0x04, 3, 3) /* DCINRM */, field(0x04, 2, 2) /* DCINFM */,
    field(0x05, 3, 3) /* ALARM0M */, field(0x05, 2, 2) /* ALARM1M */, field(0x05, 1, 1) /* SMPLEVNTM */,
    field(0x05, 0, 0) /* WTSREVNTM */,
    field(0x06, 7, 7) /* CHGFAULTM */, field(0x06, 5, 5) /* DONERM */, field(0x06, 4, 4) /* CHGRSTFM */,
    field(0x06, 3, 3) /* DCINOVPRM */, field(0x06, 2, 2) /* TOPOFFRM */, field(0x06, 0, 0) /* ONKEY1SM */,
    field(0x07, 1, 1) /* LOBAT2M */, field(0x07, 0, 0) /* LOBAT1M */,
    field(0x08, 7, 7) /* PWRON_status */, field(0x08, 6, 6) /* JIG_status */,
    field(0x08, 5, 5) /* ALARM0_status */, field(0x08, 4, 4) /* ALARM1_status */,
    field(0x08, 3, 3) /* SMPLEVNT_status */, field(0x08, 2, 2) /* WTSREVNT_status */,
    field(0x08, 1, 1) /* LOBAT2_status */, field(0x08, 0, 0) /* LOBAT1_status */,
    field(0x09, 6, 6) /* DONE_status */, field(0x09, 5, 5) /* VDCINOK_status */,
    field(0x09, 4, 4) /* DETBAT_status */, field(0x09, 3, 3) /* CHGON_status */,
    field(0x09, 2, 2) /* FCHG_status */, field(0x09, 1, 1) /* PQL_status */,
    field(0x0A, 7, 7) /* PWRONM_status */, field(0x0A, 6, 6) /* JIGM_status */,
    field(0x0A, 5, 5) /* ALARM0M_status */, field(0x0A, 4, 4) /* ALARM1M_status */,
    field(0x0A, 3, 3) /* SMPLEVNTM_status */, field(0x0A, 2, 2) /* WTSREVNTM_status */,
    field(0x0A, 1, 1) /* LOBAT2M_status */, field(0x0A, 0, 0) /* LOBAT1M_status */,
    field(0x0B, 6, 6) /* DONEM_status */, field(0x0B, 5, 5) /* VDCINOKM_status */,
    field(0x0B, 4, 4) /* DETBATM_status */, field(0x0B, 3, 3) /* CHGONM_status */,
    field(0x0B, 2, 2) /* FCHGM_status */, field(0x0B, 1, 1) /* PQLM_status */,
    field(0x0C, 7, 5) /* TP */, field(0x0C, 4, 3) /* RSTR */, field(0x0C, 2, 0) /* ICH */,
    field(0x0D, 7, 6) /* ESAFEOUT */, field(0x0D, 5, 4) /* FT */, field(0x0D, 3, 3) /* BATTSL */,
    field(0x0D, 2, 1) /* TMP */, field(0x0D, 0, 0) /* CHGENB */,
    field(0x0E, 7, 7) /* LDO2DIS */, field(0x0E, 6, 6) /* LDO3DIS */, field(0x0E, 5, 5) /* LDO4DIS */,
    field(0x0E, 4, 4) /* LDO5DIS */, field(0x0E, 3, 3) /* LDO6DIS */, field(0x0E, 2, 2) /* LDO7DIS */,
    field(0x0E, 1, 1) /* LDO8DIS */, field(0x0E, 0, 0) /* LDO9DIS */,
    field(0x0F, 7, 7) /* LDO10DIS */, field(0x0F, 6, 6) /* LDO11DIS */, field(0x0F, 5, 5) /* LDO12DIS */,
    field(0x0F, 4, 4) /* LDO13DIS */, field(0x0F, 3, 3) /* LDO14DIS */, field(0x0F, 2, 2) /* LDO15DIS */,
    field(0x0F, 1, 1) /* LDO16DIS */, field(0x0F, 0, 0) /* LDO17DIS */,
    field(0x10, 5, 5) /* SAFEOUT1DIS */, field(0x10, 4, 4) /* SAFEOUT2DIS */, field(0x10, 3, 3) /* SD1DIS */,
    field(0x10, 2, 2) /* SD2DIS */, field(0x10, 1, 1) /* SD3DIS */, field(0x10, 0, 0) /* SD4DIS */,
    field(0x11, 7, 7) /* EN1 */, field(0x11, 6, 6) /* EN2 */, field(0x11, 5, 5) /* EN3 */,
    field(0x11, 4, 4) /* EN4 */, field(0x11, 3, 3) /* ELDO2 */, field(0x11, 2, 2) /* ELDO3 */,
    field(0x11, 1, 1) /* ELDO4 */, field(0x11, 0, 0) /* ELDO5 */,
    field(0x12, 7, 7) /* ELDO6 */, field(0x12, 6, 6) /* ELDO7 */, field(0x12, 5, 5) /* ELDO8 */,
    field(0x12, 4, 4) /* ELDO9 */, field(0x12, 3, 3) /* ELDO10 */, field(0x12, 2, 2) /* ELDO11 */,
    field(0x12, 1, 1) /* ELDO12 */, field(0x12, 0, 0) /* ELDO13 */,
    field(0x13, 7, 7) /* ELDO14 */, field(0x13, 6, 6) /* ELDO15 */, field(0x13, 5, 5) /* ELDO16 */,
    field(0x13, 4, 4) /* ELDO17 */, field(0x13, 3, 3) /* EPWRHOLD */, field(0x13, 2, 2) /* ENBATTMON */,
    field(0x13, 1, 1) /* ELBCNFG2 */, field(0x13, 0, 0) /* ELBCNFG1 */,
    field(0x14, 7, 7) /* EN32KHZAP */, field(0x14, 6, 6) /* EN32KHZCP */, field(0x14, 5, 5) /* ENVICHG */,
    field(0x14, 3, 0) /* RAMP */,
    field(0x15, 4, 0) /* DVSARM1 */,
    field(0x16, 4, 0) /* DVSARM2 */,
    field(0x17, 4, 0) /* DVSARM3 */,
    field(0x18, 4, 0) /* DVSARM4 */,
    field(0x19, 4, 0) /* DVSINT1 */,
    field(0x1A, 4, 0) /* DVSINT2 */,
    field(0x1B, 4, 0) /* BUCK3 */,
    field(0x1C, 3, 0) /* BUCK4 */,
    field(0x1D, 7, 4) /* LDO2 */, field(0x1D, 3, 0) /* LDO3 */,
    field(0x1E, 4, 0) /* LDO4 */,
    field(0x1F, 4, 0) /* LDO5 */,
    field(0x20, 4, 0) /* LDO6 */,
    field(0x21, 4, 0) /* LDO7 */,
    field(0x22, 6, 4) /* LDO8 */, field(0x22, 1, 0) /* LDO9 */,
    field(0x23, 7, 5) /* LDO10 */, field(0x23, 4, 0) /* LDO11 */,
    field(0x24, 4, 0) /* LDO12 */,
    field(0x25, 4, 0) /* LDO13 */,
    field(0x26, 4, 0) /* LDO14 */,
    field(0x27, 4, 0) /* LDO15 */,
    field(0x28, 4, 0) /* LDO16 */,
    field(0x29, 4, 0) /* LDO17 */,
    field(0x2A, 2, 0) /* BKCHR */,
    field(0x2B, 5, 4) /* LBHYST1 */, field(0x2B, 2, 0) /* LBTH1 */,
    field(0x2C, 5, 4) /* LBHYST2 */, field(0x2C, 2, 0) /* LBTH2 */,
    field(0x3F, 7, 4) /* DASH */, field(0x3F, 3, 0) /* MASKREV */,
};
// clang-format on

// clang-format off
const max8998_reg_type max8998rtc[MAX8998_RTC_ITEMS] = {
    field(0x00, 3, 0) /* RTC_1SEC */, field(0x00, 6, 4) /* RTC_10SEC */,
    field(0x01, 3, 0) /* RTC_1MIN */, field(0x01, 6, 4) /* RTC_10MIN */,
    field(0x02, 3, 0) /* RTC_1HR */, field(0x02, 5, 4) /* RTC_10HR_FOR_24HR */,
    field(0x02, 4, 4) /* RTC_10HR_FOR_12HR */, field(0x02, 5, 5) /* RTC_AM_PM_FOR_12HR */,
    field(0x02, 7, 7) /* RTC_HR_SELECT */,
    field(0x03, 2, 0) /* RTC_WEEKDAY */,
    field(0x04, 3, 0) /* RTC_1DATE */, field(0x04, 5, 4) /* RTC_10DATE */,
    field(0x05, 3, 0) /* RTC_1MONTH */, field(0x05, 4, 4) /* RTC_10MONTH */,
    field(0x06, 3, 0) /* RTC_1YEAR */, field(0x06, 7, 4) /* RTC_10YEAR */,
    field(0x07, 3, 0) /* RTC_100YEAR */, field(0x07, 7, 4) /* RTC_1000YEAR */,
    field(0x08, 3, 0) /* RTC_ALRM0_1SEC */, field(0x08, 6, 4) /* RTC_ALRM0_10SEC */,
    field(0x09, 3, 0) /* RTC_ALRM0_1MIN */, field(0x09, 6, 4) /* RTC_ALRM0_10MIN */,
    field(0x0A, 3, 0) /* RTC_ALRM0_1HR */, field(0x0A, 5, 4) /* RTC_ALRM0_10HR_FOR_24HR */,
    field(0x0A, 4, 4) /* RTC_ALRM0_10HR_FOR_12HR */, field(0x0A, 5, 5) /* RTC_ALRM0_AM_PM_FOR_12HR */,
    field(0x0A, 7, 7) /* RTC_ALRM0_HR_SELECT */,
    field(0x0B, 2, 0) /* RTC_ALRM0_WEEKDAY */,
    field(0x0C, 3, 0) /* RTC_ALRM0_1DATE */, field(0x0C, 5, 4) /* RTC_ALRM0_10DATE */,
    field(0x0D, 3, 0) /* RTC_ALRM0_1MONTH */, field(0x0D, 4, 4) /* RTC_ALRM0_10MONTH */,
    field(0x0E, 3, 0) /* RTC_ALRM0_1YEAR */, field(0x0E, 7, 4) /* RTC_ALRM0_10YEAR */,
    field(0x0F, 3, 0) /* RTC_ALRM0_100YEAR */, field(0x0F, 7, 4) /* RTC_ALRM0_1000YEAR */,
    field(0x10, 3, 0) /* RTC_ALRM1_1SEC */, field(0x10, 6, 4) /* RTC_ALRM1_10SEC */,
    field(0x11, 3, 0) /* RTC_ALRM1_1MIN */, field(0x11, 6, 4) /* RTC_ALRM1_10MIN */,
    field(0x12, 3, 0) /* RTC_ALRM1_1HR */, field(0x12, 5, 4) /* RTC_ALRM1_10HR_FOR_24HR */,
    field(0x12, 4, 4) /* RTC_ALRM1_10HR_FOR_12HR */, field(0x12, 5, 5) /* RTC_ALRM1_AM_PM_FOR_12HR */,
    field(0x12, 7, 7) /* RTC_ALRM1_HR_SELECT */,
    field(0x13, 2, 0) /* RTC_ALRM1_WEEKDAY */,
    field(0x14, 3, 0) /* RTC_ALRM1_1DATE */, field(0x14, 5, 4) /* RTC_ALRM1_10DATE */,
    field(0x15, 3, 0) /* RTC_ALRM1_1MONTH */, field(0x15, 4, 4) /* RTC_ALRM1_10MONTH */,
    field(0x16, 3, 0) /* RTC_ALRM1_1YEAR */, field(0x16, 7, 4) /* RTC_ALRM1_10YEAR */,
    field(0x17, 3, 0) /* RTC_ALRM1_100YEAR */, field(0x17, 7, 4) /* RTC_ALRM1_1000YEAR */,
    field(0x18, 7, 7) /* ALRM0_ONESEC */, field(0x18, 6, 6) /* ALRM0_YEAR */,
    field(0x18, 5, 5) /* ALRM0_MONTH */, field(0x18, 4, 4) /* ALRM0_DATE */, field(0x18, 3, 3) /* ALRM0_DAY */,
    field(0x18, 2, 2) /* ALRM0_HOUR */, field(0x18, 1, 1) /* ALRM0_MINUTE */,
    field(0x18, 0, 0) /* ALRM0_SECOND */,
    field(0x19, 7, 7) /* ALRM1_ONESEC */, field(0x19, 6, 6) /* ALRM1_YEAR */,
    field(0x19, 5, 5) /* ALRM1_MONTH */, field(0x19, 4, 4) /* ALRM1_DATE */, field(0x19, 3, 3) /* ALRM1_DAY */,
    field(0x19, 2, 2) /* ALRM1_HOUR */, field(0x19, 1, 1) /* ALRM1_MINUTE */,
    field(0x19, 0, 0) /* ALRM1_SECOND */,
    field(0x1A, 6, 6) /* RTC_STATUS_LEAP_OK */, field(0x1A, 5, 5) /* RTC_STATUS_MON_OK */,
    field(0x1A, 4, 4) /* RTC_STATUS_CARY_OK */, field(0x1A, 3, 3) /* RTC_STATUS_REG_OK */,
    field(0x1A, 2, 2) /* RTC_STATUS_ALARM0 */, field(0x1A, 1, 1) /* RTC_STATUS_ALARM1 */,
    field(0x1A, 0, 0) /* RTC_STATUS_ATAL_FLT */,
    field(0x1B, 7, 7) /* WTSR_SMPL_CNTL_EN_SMPL */, field(0x1B, 6, 6) /* WTSR_SMPL_CNTL_EN_WTSR */,
    field(0x1B, 3, 2) /* WTSR_SMPL_CNTL_TIME_SMPL */, field(0x1B, 1, 0) /* WTSR_SMPL_CNTL_TIME_WTSR */,
};
// clang-format on

// The item numbers the operating system and the tools share.
static_assert(PWRONRM == 18 && LOBAT1M == 35 && PWRON_status == 36 && PQLM_status == 63 && TP == 64 && LDO2DIS == 72 &&
              EN1 == 94 && EPWRHOLD == 114 && RAMP == 121 && DVSARM1 == 122 && BUCK3 == 128 && LDO2 == 130 &&
              LDO17 == 145 && DASH == 151 && MASKREV == 152);
static_assert(WTSR_SMPL_CNTL_EN_SMPL == 77 && WTSR_SMPL_CNTL_TIME_WTSR == 80);
