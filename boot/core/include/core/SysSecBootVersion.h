// Secure-boot version records: the history of accepted boot loaders and code images,
// appended to a write-once page area so that an interrupted download cannot roll it
// back, and the comparison that refuses older, foreign or out-of-date images.
#pragma once

#include "core/SysSecureBoot.h"

#include <cstdint>

constexpr uint32_t SECBOOT_VERSION_MAGIC = 0xABCD1234u;
constexpr uint32_t SECBOOT_MARKER_WORD0 = 0xA3B4C5D6u, SECBOOT_MARKER_WORD1 = 0xDD620CBAu;
constexpr uint32_t SECBOOT_PRODUCTION_MARKER_OFFSET = 4080;  // in the marker page
constexpr uint32_t SECBOOT_VERSION_RECORD_SIZE = 512;
constexpr uint32_t SECBOOT_VERSION_SLOTS = 60;  // pages 1 to 60 of the version area
constexpr uint32_t SECBOOT_TEMP_VERSION_PAGES = 32;
constexpr uint32_t SECBOOT_USB_VERSION_LIMIT = 0x4BB90000u;
constexpr uint32_t SECBOOT_CODE_YEAR_LIMIT = 2009, SECBOOT_CODE_MONTH_LIMIT = 11;

// Version record `SysSecBootVersionInfo`, 512 bytes on flash.
struct SysSecBootVersionInfo {
    uint32_t uMagic;
    uint32_t uVerSecurity;
    int32_t nSlotAge;
    uint32_t uUSBVersionLimit;
    uint8_t pEncCodeVersion[64];
    uint8_t pEncUsbVersion[64];
    uint8_t pSignedCodeHash[64];
    uint8_t pUsbHash[64];
    uint32_t uCodeHashRange;
    int32_t nCodeAge;
    uint32_t uUsbHashRange;
    int32_t nUsbAge;
    int32_t nSysInfoAge;
    uint8_t stDownloadHost[SECBOOT_HOST_INFO_SIZE];
    uint32_t uDownDate;
    uint32_t uConfirmMagic;
    uint32_t uReserved;
    uint32_t uCodeVersionYearLimit;
    uint32_t uCodeVersionMonthLimit;
    uint32_t uExtendedConfirmMagic;
};
void SysSecBootVersionInfoLoad(const uint8_t* pBytes, SysSecBootVersionInfo* pInfo);
void SysSecBootVersionInfoStore(const SysSecBootVersionInfo* pInfo, uint8_t* pBytes);

// Content of an opened version block: prefix, build stamp, version text.
constexpr uint32_t SECBOOT_VERSION_STAMP_OFFSET = 8, SECBOOT_VERSION_TEXT_OFFSET = 13;

struct SysSecBootParsedVersion {
    char szModelName[7];
    char szOperatorName[3];
    int32_t year;
    int32_t month;
    int32_t release;
    int32_t revision;
};

extern SysSecBootVersionInfo gstSecBootLastestVersionInfo;

uint32_t SysSecBootParseVersion(const char* szVersion, SysSecBootParsedVersion* pstParsedVer);
uint32_t SysSecBootCompatibleModelName(const char* szFirstModel, const char* szSecondModel);
uint32_t SysSecBootCompareVersion(uint32_t type, const uint8_t* pNewVersion, const uint8_t* pHashValue);
uint32_t SysSecBootExtractInfoFromBinary(uint32_t binaryType, SysSecBootVersionInfo* pstVerInfo);
uint32_t SysSecBootUpdateVersionInfo(uint32_t type, const SysSecBootHostInfo* pstHostInfo);
uint32_t SysSecBootSaveVersionInfo(const SysSecBootVersionInfo* pstVersionInfo);
void SysSecBootUpdateTimeLine(SysSecBootVersionInfo* pVersionInfo);
uint32_t SysSecBootFinalizeVersionInfo();

// Start-up helpers of the version area shared with SysSecBootInit.
void SysSecBootMakeFirstVersionInfo(SysSecBootVersionInfo* pInfo);
void SysSecBootSetVersionArea(const uint8_t* pMarkerPage, uint32_t uNextSlot);
// A compaction cut short left its rescue page in the temporary area: Found, with the record
// it keeps and the marker page it was made under. Unreadable when none was found but a page
// could not be read, which might have been it.
enum class SysSecBootRescuePage { None, Found, Unreadable };
SysSecBootRescuePage SysSecBootFindRescuePage(SysSecBootVersionInfo* pLatest, uint8_t* pMarkerPage);
// Makes the version area again from the marker page set and that one record.
void SysSecBootFinishCompaction(const SysSecBootVersionInfo* pLatest);
