// Version records on flash: the permanent write-once history in unit 1988, the staging
// pages in unit 1989, and their consolidation at start-up.
#include "core/SysSecBootVersion.h"

#include "core/SysSecureBoot.h"
#include "core/later_services.h"
#include "core/NandFlashVLX.h"
#include "base/le_bytes.h"

#include <cstring>

SysSecBootVersionInfo gstSecBootLastestVersionInfo;

namespace {

constexpr uint32_t kVersionAreaUnit = SECBOOT_VERSION_AREA_ADDR / SECBOOT_UNIT_SIZE;
constexpr uint32_t kTempAreaUnit = SECBOOT_TEMP_VERSION_AREA_ADDR / SECBOOT_UNIT_SIZE;
constexpr uint32_t kFirstSlotAddr = SECBOOT_VERSION_AREA_ADDR + SECBOOT_PAGE_SIZE;
// On a mass-production phone only the pages up to the end of the protected range can be
// written: the protection hooks stop the phone for any page beyond it. Its history is
// compacted when those are used up, or every boot would stop after about thirty updates.
constexpr uint32_t kMassProductionSlots = (SECBOOT_PROTECTED_END + 1 - kFirstSlotAddr) / SECBOOT_PAGE_SIZE;
constexpr uint32_t kStageWriteAttempts = 2;
constexpr uint32_t kReserved1Size = 68, kReserved2Size = 68;  // zero on flash

uint8_t gMarkerPage[SECBOOT_PAGE_SIZE];
uint32_t guNextVersionSlot;
uint8_t gRecordBytes[SECBOOT_VERSION_RECORD_SIZE];
uint8_t gReadBackBytes[SECBOOT_VERSION_RECORD_SIZE];
uint8_t gStagePage[SECBOOT_PAGE_SIZE];

uint32_t slot_addr(uint32_t uSlot) { return kFirstSlotAddr + uSlot * SECBOOT_PAGE_SIZE; }
uint32_t temp_page_addr(uint32_t uPage) { return SECBOOT_TEMP_VERSION_AREA_ADDR + uPage * SECBOOT_PAGE_SIZE; }

uint32_t writable_slots() { return bSecBootMassProduction ? kMassProductionSlots : SECBOOT_VERSION_SLOTS; }

bool is_end_word(uint32_t w) { return w == 0xFFFFFFFFu || w == 0; }

// The first word of a flash record, 0 when it cannot be read.
uint32_t read_record(uint32_t uAddr, SysSecBootVersionInfo* pInfo)
{
    if (Flash_Read_Data(gRecordBytes, uAddr, sizeof(gRecordBytes)) != 0)
        std::memset(gRecordBytes, 0, sizeof(gRecordBytes));
    SysSecBootVersionInfoLoad(gRecordBytes, pInfo);
    return pInfo->uMagic;
}

bool ages_grew(const SysSecBootVersionInfo& now, const SysSecBootVersionInfo& before)
{
    return now.nCodeAge > before.nCodeAge || now.nUsbAge > before.nUsbAge || now.nSysInfoAge > before.nSysInfoAge;
}

bool ages_kept(const SysSecBootVersionInfo& now, const SysSecBootVersionInfo& before)
{
    return now.nCodeAge >= before.nCodeAge && now.nUsbAge >= before.nUsbAge && now.nSysInfoAge >= before.nSysInfoAge;
}

// The history starts again from the latest record: the marker page as it was, then the
// record in the first slot.
void compact_version_area()
{
    SecBootAssert(Flash_Erase(kVersionAreaUnit, 1) == 0, SysSecBootResultFatalError);
    Flash_Write_Data(gMarkerPage, SECBOOT_VERSION_AREA_ADDR, SECBOOT_PAGE_SIZE);
    guNextVersionSlot = 0;
}

// Staged records, oldest first; any damage erases the area. 0 or fatal.
uint32_t scan_staged(SysSecBootVersionInfo* pStaged, bool* pbFound)
{
    *pbFound = false;
    SysSecBootVersionInfo page;
    for (uint32_t i = 0; i < SECBOOT_TEMP_VERSION_PAGES; ++i) {
        if (is_end_word(read_record(temp_page_addr(i), &page)))
            break;
        if (page.uMagic != SECBOOT_VERSION_MAGIC || page.uConfirmMagic != SECBOOT_VERSION_MAGIC) {
            Flash_Erase(kTempAreaUnit, 1);
            return SysSecBootResultFatalError;
        }
        if (*pbFound)
            SecBootAssert(ages_grew(page, *pStaged) || page.nSlotAge >= pStaged->nSlotAge, SysSecBootResultFatalError);
        *pStaged = page;
        *pbFound = true;
    }
    return SysSecBootResultSuccess;
}

// Permanent records in order; sets the next free slot. 0 or fatal.
uint32_t scan_permanent(SysSecBootVersionInfo* pLast, bool* pbFound, bool bStaged)
{
    *pbFound = false;
    guNextVersionSlot = 0;
    SysSecBootVersionInfo page;
    for (uint32_t i = 0; i < SECBOOT_VERSION_SLOTS; ++i) {
        const uint32_t w = read_record(slot_addr(i), &page);
        if (is_end_word(w))
            break;
        SecBootAssert(w == SECBOOT_VERSION_MAGIC, SysSecBootResultFatalError);
        if (page.uConfirmMagic != SECBOOT_VERSION_MAGIC) {
            if (bStaged)
                break;
            return SysSecBootResultFatalError;
        }
        if (*pbFound)
            SecBootAssert(ages_kept(page, *pLast) && page.nSlotAge > pLast->nSlotAge, SysSecBootResultFatalError);
        *pLast = page;
        *pbFound = true;
        guNextVersionSlot = i + 1;
    }
    return SysSecBootResultSuccess;
}

// The temporary page for the next staged record; the area is erased when it holds
// anything but records or is full.
uint32_t next_stage_page()
{
    SysSecBootVersionInfo page;
    for (uint32_t i = 0; i < SECBOOT_TEMP_VERSION_PAGES; ++i) {
        const uint32_t w = read_record(temp_page_addr(i), &page);
        if (w == SECBOOT_VERSION_MAGIC)
            continue;
        if (is_end_word(w))
            return i;
        break;
    }
    Flash_Erase(kTempAreaUnit, 1);
    return 0;
}

void stage_record(const SysSecBootVersionInfo* pInfo)
{
    const uint32_t uAddr = temp_page_addr(next_stage_page());
    std::memset(gStagePage, 0xFF, sizeof(gStagePage));
    SysSecBootVersionInfoStore(pInfo, gStagePage);
    for (uint32_t attempt = 0; attempt < kStageWriteAttempts; ++attempt)
        if (Flash_Write_Data(gStagePage, uAddr, sizeof(gStagePage)) == 0)
            break;
}

}  // namespace

void SysSecBootVersionInfoLoad(const uint8_t* pBytes, SysSecBootVersionInfo* p)
{
    ByteRecordReader r{pBytes};
    p->uMagic = r.word();
    p->uVerSecurity = r.word();
    p->nSlotAge = int32_t(r.word());
    p->uUSBVersionLimit = r.word();
    r.bytes(p->pEncCodeVersion, SECBOOT_SIGNED_BLOCK_SIZE);
    r.bytes(p->pEncUsbVersion, SECBOOT_SIGNED_BLOCK_SIZE);
    r.bytes(p->pSignedCodeHash, SECBOOT_SIGNED_BLOCK_SIZE);
    r.bytes(p->pUsbHash, SECBOOT_SIGNED_BLOCK_SIZE);
    p->uCodeHashRange = r.word();
    p->nCodeAge = int32_t(r.word());
    p->uUsbHashRange = r.word();
    p->nUsbAge = int32_t(r.word());
    r.skip(kReserved1Size);
    p->nSysInfoAge = int32_t(r.word());
    r.bytes(p->stDownloadHost, SECBOOT_HOST_INFO_SIZE);
    p->uDownDate = r.word();
    r.skip(kReserved2Size);
    p->uConfirmMagic = r.word();
    p->uReserved = r.word();
    p->uCodeVersionYearLimit = r.word();
    p->uCodeVersionMonthLimit = r.word();
    p->uExtendedConfirmMagic = r.word();
}

void SysSecBootVersionInfoStore(const SysSecBootVersionInfo* p, uint8_t* pBytes)
{
    ByteRecordWriter w{pBytes};
    w.word(p->uMagic);
    w.word(p->uVerSecurity);
    w.word(uint32_t(p->nSlotAge));
    w.word(p->uUSBVersionLimit);
    w.bytes(p->pEncCodeVersion, SECBOOT_SIGNED_BLOCK_SIZE);
    w.bytes(p->pEncUsbVersion, SECBOOT_SIGNED_BLOCK_SIZE);
    w.bytes(p->pSignedCodeHash, SECBOOT_SIGNED_BLOCK_SIZE);
    w.bytes(p->pUsbHash, SECBOOT_SIGNED_BLOCK_SIZE);
    w.word(p->uCodeHashRange);
    w.word(uint32_t(p->nCodeAge));
    w.word(p->uUsbHashRange);
    w.word(uint32_t(p->nUsbAge));
    w.zeros(kReserved1Size);
    w.word(uint32_t(p->nSysInfoAge));
    w.bytes(p->stDownloadHost, SECBOOT_HOST_INFO_SIZE);
    w.word(p->uDownDate);
    w.zeros(kReserved2Size);
    w.word(p->uConfirmMagic);
    w.word(p->uReserved);
    w.word(p->uCodeVersionYearLimit);
    w.word(p->uCodeVersionMonthLimit);
    w.word(p->uExtendedConfirmMagic);
}

void SysSecBootMakeFirstVersionInfo(SysSecBootVersionInfo* p)
{
    std::memset(p, 0, sizeof(*p));
    p->uMagic = SECBOOT_VERSION_MAGIC;
    p->uVerSecurity = 2;
    p->nSlotAge = 1;
    p->uConfirmMagic = SECBOOT_VERSION_MAGIC;
    p->uExtendedConfirmMagic = SECBOOT_VERSION_MAGIC;
    p->uUSBVersionLimit = SECBOOT_USB_VERSION_LIMIT;
    p->uCodeVersionYearLimit = SECBOOT_CODE_YEAR_LIMIT;
    p->uCodeVersionMonthLimit = SECBOOT_CODE_MONTH_LIMIT;
}

void SysSecBootSetVersionArea(const uint8_t* pMarkerPage, uint32_t uNextSlot)
{
    std::memcpy(gMarkerPage, pMarkerPage, sizeof(gMarkerPage));
    guNextVersionSlot = uNextSlot;
}

void SysSecBootUpdateTimeLine(SysSecBootVersionInfo* p)
{
    if (p->uExtendedConfirmMagic != SECBOOT_VERSION_MAGIC) {
        p->uExtendedConfirmMagic = SECBOOT_VERSION_MAGIC;
        p->uUSBVersionLimit = SECBOOT_USB_VERSION_LIMIT;
        p->uCodeVersionYearLimit = SECBOOT_CODE_YEAR_LIMIT;
        p->uCodeVersionMonthLimit = SECBOOT_CODE_MONTH_LIMIT;
        return;
    }
    if (p->uUSBVersionLimit == 0 || p->uUSBVersionLimit == 0xFFFFFFFFu ||
        p->uUSBVersionLimit < SECBOOT_USB_VERSION_LIMIT)
        p->uUSBVersionLimit = SECBOOT_USB_VERSION_LIMIT;
    const uint32_t year = p->uCodeVersionYearLimit, month = p->uCodeVersionMonthLimit;
    if (year == 0 || year == 0xFFFFFFFFu || year <= 2008 || (year == 2009 && month <= 10)) {
        p->uCodeVersionYearLimit = SECBOOT_CODE_YEAR_LIMIT;
        p->uCodeVersionMonthLimit = SECBOOT_CODE_MONTH_LIMIT;
    }
}

uint32_t SysSecBootSaveVersionInfo(const SysSecBootVersionInfo* pstVersionInfo)
{
    SecBootAssert(
        pstVersionInfo->uMagic == SECBOOT_VERSION_MAGIC && pstVersionInfo->uConfirmMagic == SECBOOT_VERSION_MAGIC,
        SysSecBootResultInvalidParam);
    if (guNextVersionSlot >= writable_slots())
        compact_version_area();
    const uint32_t uAddr = slot_addr(guNextVersionSlot);
    SysSecBootVersionInfoStore(pstVersionInfo, gRecordBytes);
    Flash_Write_Data(gRecordBytes, uAddr, sizeof(gRecordBytes));
    ++guNextVersionSlot;
    const bool bRead = Flash_Read_Data(gReadBackBytes, uAddr, sizeof(gReadBackBytes)) == 0;
    SecBootAssert(bRead && std::memcmp(gRecordBytes, gReadBackBytes, sizeof(gRecordBytes)) == 0,
                  SysSecBootResultFatalError);
    if (bSecBootMassProduction) {
        SysSecBootPreventWriteOtpPage(uAddr);
        SysSecBootPreventEraseOtpBlock(uAddr);
    }
    return SysSecBootResultSuccess;
}

uint32_t SysSecBootFinalizeVersionInfo()
{
    SysSecBootVersionInfo staged, last;
    bool bStaged = false, bPermanent = false;
    uint32_t result = scan_staged(&staged, &bStaged);
    if (result != SysSecBootResultSuccess)
        return result;
    if ((result = scan_permanent(&last, &bPermanent, bStaged)) != SysSecBootResultSuccess)
        return result;
    if (!bStaged && !bPermanent)
        return SysSecBootResultFatalError;

    SysSecBootVersionInfo& latest = gstSecBootLastestVersionInfo;
    if (bStaged && (!bPermanent || last.nSlotAge < staged.nSlotAge)) {
        latest = staged;
        SysSecBootUpdateTimeLine(&latest);
        SysSecBootSaveVersionInfo(&latest);
    } else {
        latest = last;
        SysSecBootUpdateTimeLine(&latest);
    }
    if (guNextVersionSlot >= writable_slots()) {
        compact_version_area();
        SysSecBootSaveVersionInfo(&latest);
    }
    if (bStaged)
        Flash_Erase(kTempAreaUnit, 1);
    return SysSecBootResultSuccess;
}

uint32_t SysSecBootUpdateVersionInfo(uint32_t type, const SysSecBootHostInfo* pstHostInfo)
{
    SysSecBootVersionInfo& latest = gstSecBootLastestVersionInfo;
    SecBootAssert(latest.uMagic == SECBOOT_VERSION_MAGIC, SysSecBootResultNotInitialized);
    const bool bCode = type == SysSecBootCode;
    SysSecBootVersionInfo scratch;
    std::memset(&scratch, 0, sizeof(scratch));
    const uint32_t extracted = SysSecBootExtractInfoFromBinary(type, &scratch);
    SecBootAssert(!bCode || extracted == SysSecBootResultSuccess, extracted);

    const uint8_t* pNewVersion = bCode ? scratch.pEncCodeVersion : scratch.pEncUsbVersion;
    const uint8_t* pNewHash = bCode ? scratch.pSignedCodeHash : scratch.pUsbHash;
    const uint32_t compared = SysSecBootCompareVersion(type, pNewVersion, pNewHash);
    if (compared == SysSecBootResultSameVersion)
        return SysSecBootResultSuccess;
    SecBootAssert(compared == SysSecBootResultSuccess, compared);

    if (bCode) {
        std::memcpy(latest.pEncCodeVersion, scratch.pEncCodeVersion, SECBOOT_SIGNED_BLOCK_SIZE);
        std::memcpy(latest.pSignedCodeHash, scratch.pSignedCodeHash, SECBOOT_SIGNED_BLOCK_SIZE);
        latest.uCodeHashRange = scratch.uCodeHashRange;
        ++latest.nCodeAge;
        latest.uDownDate = 0;
    } else {
        std::memcpy(latest.pEncUsbVersion, scratch.pEncUsbVersion, SECBOOT_SIGNED_BLOCK_SIZE);
        std::memcpy(latest.pUsbHash, scratch.pUsbHash, SECBOOT_SIGNED_BLOCK_SIZE);
        latest.uUsbHashRange = scratch.uUsbHashRange;
        ++latest.nUsbAge;
    }
    SysSecBootHostInfoStore(pstHostInfo, latest.stDownloadHost);
    if (bCode)
        SysSecBootUpdateTimeLine(&latest);
    ++latest.nSlotAge;
    stage_record(&latest);
    return SysSecBootResultSuccess;
}
