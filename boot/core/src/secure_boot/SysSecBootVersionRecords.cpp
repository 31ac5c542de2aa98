// Version records on flash: the permanent write-once history in unit 1988, the staging
// pages in unit 1989, and their consolidation at start-up.
#include "core/SysSecBootVersion.h"

#include "core/SysSecBootSettings.h"
#include "core/SysSecureBoot.h"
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
constexpr uint32_t kStageWriteError = 7;                      // the flash layer's write error
constexpr uint32_t kReserved1Size = 68, kReserved2Size = 68;  // zero on flash

uint8_t gMarkerPage[SECBOOT_PAGE_SIZE];
uint32_t guNextVersionSlot;
uint8_t gRecordBytes[SECBOOT_VERSION_RECORD_SIZE];
uint8_t gReadBackBytes[SECBOOT_VERSION_RECORD_SIZE];
uint8_t gStagePage[SECBOOT_PAGE_SIZE];
uint8_t gReadBackPage[SECBOOT_PAGE_SIZE];

uint32_t slot_addr(uint32_t uSlot) { return kFirstSlotAddr + uSlot * SECBOOT_PAGE_SIZE; }
uint32_t temp_page_addr(uint32_t uPage) { return SECBOOT_TEMP_VERSION_AREA_ADDR + uPage * SECBOOT_PAGE_SIZE; }

uint32_t writable_slots() { return bSecBootMassProduction ? kMassProductionSlots : SECBOOT_VERSION_SLOTS; }

bool is_end_word(uint32_t w) { return w == 0xFFFFFFFFu || w == 0; }

// A record as flash holds it; false when the flash cannot read it, which is never taken
// for an erased page: a history that ended there would lose its newer records.
bool read_record(uint32_t uAddr, SysSecBootVersionInfo* pInfo)
{
    if (Flash_Read_Data(gRecordBytes, uAddr, sizeof(gRecordBytes)) != 0)
        return false;
    SysSecBootVersionInfoLoad(gRecordBytes, pInfo);
    return true;
}

bool ages_grew(const SysSecBootVersionInfo& now, const SysSecBootVersionInfo& before)
{
    return now.nCodeAge > before.nCodeAge || now.nUsbAge > before.nUsbAge || now.nSysInfoAge > before.nSysInfoAge;
}

bool ages_kept(const SysSecBootVersionInfo& now, const SysSecBootVersionInfo& before)
{
    return now.nCodeAge >= before.nCodeAge && now.nUsbAge >= before.nUsbAge && now.nSysInfoAge >= before.nSysInfoAge;
}

// Staged records, oldest first; any damage, an unreadable page included, erases the area.
// 0 or fatal.
uint32_t scan_staged(SysSecBootVersionInfo* pStaged, bool* pbFound)
{
    *pbFound = false;
    SysSecBootVersionInfo page;
    for (uint32_t i = 0; i < SECBOOT_TEMP_VERSION_PAGES; ++i) {
        const bool bRead = read_record(temp_page_addr(i), &page);
        if (bRead && is_end_word(page.uMagic))
            break;
        if (!bRead || page.uMagic != SECBOOT_VERSION_MAGIC || page.uConfirmMagic != SECBOOT_VERSION_MAGIC) {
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

// Permanent records in order; sets the next free slot. 0 or fatal; an unreadable record
// stops the phone.
uint32_t scan_permanent(SysSecBootVersionInfo* pLast, bool* pbFound, bool bStaged)
{
    *pbFound = false;
    guNextVersionSlot = 0;
    SysSecBootVersionInfo page;
    for (uint32_t i = 0; i < SECBOOT_VERSION_SLOTS; ++i) {
        SecBootAssert(read_record(slot_addr(i), &page), SysSecBootResultFatalError);
        if (is_end_word(page.uMagic))
            break;
        SecBootAssert(page.uMagic == SECBOOT_VERSION_MAGIC, SysSecBootResultFatalError);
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

// A download stages its record in all pages but the last, which stays free for the rescue
// page of a compaction: were the area full then, the rescue page would have to erase the
// staged update it keeps, and a cut between the two would lose it.
constexpr uint32_t kStagePages = SECBOOT_TEMP_VERSION_PAGES - 1;

// The temporary page for the next record among the first uPages; the area is erased when
// it holds anything but records, cannot be read or has no free page among them.
uint32_t next_stage_page(uint32_t uPages)
{
    SysSecBootVersionInfo page;
    for (uint32_t i = 0; i < uPages; ++i) {
        if (!read_record(temp_page_addr(i), &page))
            break;
        if (page.uMagic == SECBOOT_VERSION_MAGIC)
            continue;
        if (is_end_word(page.uMagic))
            return i;
        break;
    }
    Flash_Erase(kTempAreaUnit, 1);
    return 0;
}

// Writes one staged page (the record first, 0xFF after it) at the next free temporary
// page and reads it back: 0, or the flash's error once the retry has failed too. A page the
// flash says it took but that reads back otherwise is a failure as well: the start that
// finds it would drop the area, and the update with it.
uint32_t stage_page(const uint8_t* pPage, uint32_t uPages)
{
    const uint32_t uAddr = temp_page_addr(next_stage_page(uPages));
    uint32_t result = 0;
    for (uint32_t attempt = 0; attempt < kStageWriteAttempts; ++attempt) {
        result = Flash_Write_Data(pPage, uAddr, SECBOOT_PAGE_SIZE);
        if (result == 0 && Flash_Read_Data(gReadBackPage, uAddr, SECBOOT_PAGE_SIZE) == 0 &&
            std::memcmp(gReadBackPage, pPage, SECBOOT_PAGE_SIZE) == 0)
            return 0;
        if (result == 0)
            result = kStageWriteError;
    }
    return result;
}

uint32_t stage_record(const SysSecBootVersionInfo* pInfo)
{
    std::memset(gStagePage, 0xFF, sizeof(gStagePage));
    SysSecBootVersionInfoStore(pInfo, gStagePage);
    return stage_page(gStagePage, kStagePages);
}

// Compaction rewrites the unit that holds the marker page, and a phone that starts with
// no marker page starts a new history, without its production marker. So the record the
// history keeps, and the marker page's production marker, go first to a rescue page in the
// temporary area: a staged page (its record is the latest) that also carries the marker,
// and the marker words at its very end, programmed last, say it is whole. Until the
// compaction has finished and erased it, every start finishes the compaction from it.
constexpr uint32_t kRescueWordsOffset = SECBOOT_PAGE_SIZE - 8;
constexpr uint32_t kProductionMarkerBytes = kRescueWordsOffset - SECBOOT_PRODUCTION_MARKER_OFFSET;
static_assert(SECBOOT_PRODUCTION_MARKER_OFFSET + SECBOOT_PRODUCTION_MARKER_SIZE <= kRescueWordsOffset);

bool is_rescue_page(const uint8_t* pPage)
{
    return le32_get(pPage) == SECBOOT_VERSION_MAGIC && le32_get(pPage + kRescueWordsOffset) == SECBOOT_MARKER_WORD0 &&
           le32_get(pPage + kRescueWordsOffset + 4) == SECBOOT_MARKER_WORD1;
}

void write_rescue_page(const SysSecBootVersionInfo& latest)
{
    std::memset(gStagePage, 0xFF, sizeof(gStagePage));
    SysSecBootVersionInfoStore(&latest, gStagePage);
    std::memcpy(gStagePage + SECBOOT_PRODUCTION_MARKER_OFFSET, gMarkerPage + SECBOOT_PRODUCTION_MARKER_OFFSET,
                kProductionMarkerBytes);
    le32_put(gStagePage + kRescueWordsOffset, SECBOOT_MARKER_WORD0);
    le32_put(gStagePage + kRescueWordsOffset + 4, SECBOOT_MARKER_WORD1);
    SecBootAssert(stage_page(gStagePage, SECBOOT_TEMP_VERSION_PAGES) == 0, SysSecBootResultFatalError);
}

void append_record(const SysSecBootVersionInfo* pInfo)
{
    const uint32_t uAddr = slot_addr(guNextVersionSlot);
    SysSecBootVersionInfoStore(pInfo, gRecordBytes);
    const bool bWritten = Flash_Write_Data(gRecordBytes, uAddr, sizeof(gRecordBytes)) == 0;
    ++guNextVersionSlot;
    const bool bRead = Flash_Read_Data(gReadBackBytes, uAddr, sizeof(gReadBackBytes)) == 0;
    SecBootAssert(bWritten && bRead && std::memcmp(gRecordBytes, gReadBackBytes, sizeof(gRecordBytes)) == 0,
                  SysSecBootResultFatalError);
    if (bSecBootMassProduction) {
        SysSecBootPreventWriteOtpPage(uAddr);
        SysSecBootPreventEraseOtpBlock(uAddr);
    }
}

// The history made again from one record: the marker page as it was, then the record in
// the first slot.
void rebuild_version_area(const SysSecBootVersionInfo& latest)
{
    SecBootAssert(Flash_Erase(kVersionAreaUnit, 1) == 0, SysSecBootResultFatalError);
    SecBootAssert(Flash_Write_Data(gMarkerPage, SECBOOT_VERSION_AREA_ADDR, SECBOOT_PAGE_SIZE) == 0,
                  SysSecBootResultFatalError);
    guNextVersionSlot = 0;
    append_record(&latest);
}

void compact_version_area(const SysSecBootVersionInfo& latest)
{
    write_rescue_page(latest);
    rebuild_version_area(latest);
    Flash_Erase(kTempAreaUnit, 1);  // a rescue page left behind only has the next start compact again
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
        compact_version_area(*pstVersionInfo);
    else
        append_record(pstVersionInfo);
    return SysSecBootResultSuccess;
}

// An unreadable page is passed over: the rescue page may follow it.
SysSecBootRescuePage SysSecBootFindRescuePage(SysSecBootVersionInfo* pLatest, uint8_t* pMarkerPage)
{
    bool bUnreadable = false;
    for (uint32_t i = 0; i < SECBOOT_TEMP_VERSION_PAGES; ++i) {
        if (Flash_Read_Data(gStagePage, temp_page_addr(i), sizeof(gStagePage)) != 0) {
            bUnreadable = true;
            continue;
        }
        if (is_end_word(le32_get(gStagePage)))
            break;
        if (!is_rescue_page(gStagePage))
            continue;
        SysSecBootVersionInfoLoad(gStagePage, pLatest);
        std::memset(pMarkerPage, 0xFF, SECBOOT_PAGE_SIZE);
        le32_put(pMarkerPage, SECBOOT_MARKER_WORD0);
        le32_put(pMarkerPage + 4, SECBOOT_MARKER_WORD1);
        std::memcpy(pMarkerPage + SECBOOT_PRODUCTION_MARKER_OFFSET, gStagePage + SECBOOT_PRODUCTION_MARKER_OFFSET,
                    kProductionMarkerBytes);
        return SysSecBootRescuePage::Found;
    }
    return bUnreadable ? SysSecBootRescuePage::Unreadable : SysSecBootRescuePage::None;
}

void SysSecBootFinishCompaction(const SysSecBootVersionInfo* pLatest) { rebuild_version_area(*pLatest); }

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
    if (guNextVersionSlot >= writable_slots())
        compact_version_area(latest);
    if (bStaged)
        Flash_Erase(kTempAreaUnit, 1);
    return SysSecBootResultSuccess;
}

uint32_t SysSecBootUpdateVersionInfo(uint32_t type, const SysSecBootHostInfo* pstHostInfo)
{
    // The new latest record is made apart and taken only once it is staged: a download
    // whose record never reached the flash must not be compared against as if it had.
    SysSecBootVersionInfo latest = gstSecBootLastestVersionInfo;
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
    if (const uint32_t staged = stage_record(&latest); staged != 0)
        return staged;
    gstSecBootLastestVersionInfo = latest;
    return SysSecBootResultSuccess;
}
