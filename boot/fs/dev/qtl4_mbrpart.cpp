// The partition module reads and edits sector 0 and the extended boot records behind it.
// Every field is read and written byte by byte, little-endian: the entries lie at offsets
// that are not 4-byte aligned.
#include "fs/qtl4_mbrpart.h"

#include "base/le_bytes.h"
#include "fs/qtl4_errno.h"
#include "fs/qtl4_pdev.h"
#include "fs/rz_vfs.h"

namespace {
constexpr uint32_t kSectorBufferSize = 4096;
constexpr uint32_t anEntryOffsets[MBR_PRIMARY_COUNT] = {0x1BE, 0x1CE, 0x1DE, 0x1EE};
constexpr uint32_t kEntrySize = 16;
constexpr uint32_t MBR_SIGNATURE_OFFSET0 = 510, MBR_SIGNATURE_OFFSET1 = 511;
constexpr uint8_t MBR_SIGNATURE_BYTE0 = 0x55, MBR_SIGNATURE_BYTE1 = 0xAA;
constexpr uint8_t MBR_BOOT_ENABLE = 0x80, MBR_BOOT_DISABLE = 0x00;
constexpr uint8_t MBR_SID_EXTENDED = 0x05, MBR_SID_EXTENDED_BIOS = 0x0F;
// Cylinder 1023, head 254, sector 63: the entry is addressed by LBA only.
constexpr uint8_t MBR_LBA_HEAD = 254, MBR_LBA_SEC_CYL = 0xFF, MBR_LBA_CYLINDER = 0xFF;
constexpr uint32_t kMaxEbrCount = 16;
constexpr uint32_t kMaxTinyPartitionSectors = 63;
constexpr uint32_t kNoSlot = 0xFFFFFFFFu;

// What the last boot-sector analysis found, for MBRPartReadTable to read on.
struct PART_MBR_MAIN {
    BLOCK_DEVICE* pBlockDevice;
    uint32_t nEntryEnumerated;
    bool bFoundEbr;
    uint32_t nEbrPartEntry;
    uint32_t nEbrBaseSector;
};

// Sector 0 of the device worked on; the extended records go to their own buffer so that
// sector 0 stays intact while the chain is walked.
alignas(4) uint8_t pBuffSector[kSectorBufferSize];
alignas(4) uint8_t pBuffEbr[kSectorBufferSize];
PART_MBR_MAIN stMainContext;

enum EntryState : int32_t { kEntryEmpty = 0, kEntryValid = 1 };

void FillBytes(uint8_t* p, uint32_t n, uint8_t value)
{
    for (uint32_t i = 0; i < n; ++i)
        p[i] = value;
}

PARTITION_INFO_MBR TransferPEToPIM(const uint8_t* pe)
{
    return PARTITION_INFO_MBR{pe[0], pe[4], 0, le32_get(pe + 8), le32_get(pe + 12), 0};
}

void TransferPIMToPE(const PARTITION_INFO_MBR& p, uint8_t* pe)
{
    pe[0] = p.bBootable;
    pe[1] = MBR_LBA_HEAD;
    pe[2] = MBR_LBA_SEC_CYL;
    pe[3] = MBR_LBA_CYLINDER;
    pe[4] = p.bPartitionType;
    pe[5] = MBR_LBA_HEAD;
    pe[6] = MBR_LBA_SEC_CYL;
    pe[7] = MBR_LBA_CYLINDER;
    le32_put(pe + 8, p.dwLbaStartSector);
    le32_put(pe + 12, p.dwLbaNumSectors);
}

bool HasSignature(const uint8_t* sector)
{
    return sector[MBR_SIGNATURE_OFFSET0] == MBR_SIGNATURE_BYTE0 && sector[MBR_SIGNATURE_OFFSET1] == MBR_SIGNATURE_BYTE1;
}

bool IsValidBootIndicator(uint8_t b) { return b == MBR_BOOT_ENABLE || b == MBR_BOOT_DISABLE; }
bool IsExtendedType(uint8_t type) { return type == MBR_SID_EXTENDED || type == MBR_SID_EXTENDED_BIOS; }

bool IsEmptyEntry(const PARTITION_INFO_MBR& p)
{
    return p.dwLbaNumSectors == 0 || p.dwLbaStartSector + p.dwLbaNumSectors - 1 == 0 || p.bPartitionType == 0;
}

uint64_t LastSectorOf(const PARTITION_INFO_MBR& p)
{
    return static_cast<uint64_t>(p.dwLbaStartSector) + p.dwLbaNumSectors - 1;
}

// Any shared sector counts, including one partition lying wholly inside the other.
bool Overlap(const PARTITION_INFO_MBR& a, const PARTITION_INFO_MBR& b)
{
    return a.dwLbaStartSector <= LastSectorOf(b) && b.dwLbaStartSector <= LastSectorOf(a);
}

// -6 invalid, 0 empty, 1 valid. An entry running past the device's end is cut short in place.
int32_t CheckPartitionEntryId(PARTITION_INFO_MBR* p, const BLOCK_DEVICE* pBlockDevice)
{
    if (!IsValidBootIndicator(p->bBootable))
        return QTL4_EINVAL;
    if (IsEmptyEntry(*p))
        return kEntryEmpty;
    if (pBlockDevice != nullptr) {
        uint32_t deviceLast = pBlockDevice->dwStartSector + pBlockDevice->dwNumSectors - 1;
        if (p->dwLbaStartSector >= deviceLast)
            return QTL4_EINVAL;
        if (LastSectorOf(*p) > deviceLast)
            p->dwLbaNumSectors = deviceLast - p->dwLbaStartSector - 1;
    }
    return kEntryValid;
}

bool IsPartitionOverlap(const PARTITION_INFO_MBR* table, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i)
        for (uint32_t j = 0; j < n; ++j)
            if (i != j && !IsEmptyEntry(table[i]) && !IsEmptyEntry(table[j]) && Overlap(table[i], table[j]))
                return true;
    return false;
}

int32_t TransferSector(BLOCK_DEVICE* dev, uint32_t sector, uint8_t* buf, bool bRead)
{
    if (dev->dwBytesPerSector > kSectorBufferSize)
        return QTL4_EINVAL;
    return PdevReadWriteSector(dev, sector, 1, buf, 0, bRead);
}

int32_t ZeroSector(BLOCK_DEVICE* dev, uint32_t sector)
{
    FillBytes(pBuffEbr, kSectorBufferSize, 0);
    return TransferSector(dev, sector, pBuffEbr, false);
}

bool CheckFirstSectorIsBootsector(BLOCK_DEVICE* dev, uint8_t* sector)
{
    for (uint32_t i = 0; i < NtvGetNativeFileSystemCount(); ++i) {
        const NATIVEFS_OPERATIONS* ops = NtvGetNativeFileSystemByIndex(i);
        if (ops != nullptr &&
            NtvFsControl(ops, FSCTL_NATIVE_CHECK_BOOT_SECTOR, sector, dev->dwBytesPerSector, nullptr, 0) == 0)
            return true;
    }
    return false;
}

// Sector 0 as the table editors see it: a boot sector of a file system or a sector without
// the signature holds no table.
int32_t GetMbr(BLOCK_DEVICE* dev)
{
    int32_t err = TransferSector(dev, 0, pBuffSector, true);
    if (err != 0)
        return err;
    if (!HasSignature(pBuffSector) || CheckFirstSectorIsBootsector(dev, pBuffSector))
        FillBytes(pBuffSector, kSectorBufferSize, 0);
    return 0;
}

// A start relative to a base sector, or false when the sum leaves the 32-bit sector space.
bool Rebase(uint32_t base, PARTITION_INFO_MBR* p)
{
    uint64_t start = uint64_t{base} + p->dwLbaStartSector;
    if (start > 0xFFFFFFFFu)
        return false;
    p->dwLbaStartSector = static_cast<uint32_t>(start);
    return true;
}

bool Inside(uint32_t sector, const PARTITION_INFO_MBR& p)
{
    return p.dwLbaStartSector <= sector && sector <= LastSectorOf(p);
}

bool InsideExtended(const PARTITION_INFO_MBR& p, const PARTITION_INFO_MBR& ext)
{
    return Inside(p.dwLbaStartSector, ext) && LastSectorOf(p) <= LastSectorOf(ext);
}

// A logical partition lies inside the extended one, behind its own record, and shares no
// sector with another logical partition or with a record of the chain: anything else
// would put a volume over another volume or over the table that describes it.
bool IsPlausibleLogical(const PARTITION_INFO_MBR& logical, const PARTITION_INFO_MBR& ext, uint32_t record,
                        const PARTITION_INFO_MBR* table, uint32_t slot, const uint32_t* records, uint32_t recordCount)
{
    if (!InsideExtended(logical, ext) || logical.dwLbaStartSector <= record)
        return false;
    for (uint32_t s = MBR_PRIMARY_COUNT; s < slot; ++s)
        if (Overlap(logical, table[s]))
            return false;
    for (uint32_t i = 0; i < recordCount; ++i)
        if (Inside(records[i], logical))
            return false;
    return true;
}

// The next record of the chain lies inside the extended partition, outside every logical
// partition found so far, and is not one already read.
bool IsPlausibleLink(uint32_t next, const PARTITION_INFO_MBR& ext, const PARTITION_INFO_MBR* table, uint32_t slot,
                     const uint32_t* records, uint32_t recordCount)
{
    if (!Inside(next, ext))
        return false;
    for (uint32_t s = MBR_PRIMARY_COUNT; s < slot; ++s)
        if (Inside(next, table[s]))
            return false;
    for (uint32_t i = 0; i < recordCount; ++i)
        if (records[i] == next)
            return false;
    return true;
}

// Logical partitions into slots 4-19; the number found is returned, or -6.
int32_t GetLogicPartitionEntries(BLOCK_DEVICE* dev, const PARTITION_INFO_MBR& ext, PARTITION_INFO_MBR* table)
{
    for (uint32_t s = MBR_PRIMARY_COUNT; s < MBR_PART_SLOT_COUNT; ++s)
        table[s] = PARTITION_INFO_MBR{};
    uint32_t slot = MBR_PRIMARY_COUNT;
    uint32_t records[kMaxEbrCount];
    uint32_t record = ext.dwLbaStartSector;
    for (uint32_t n = 0; n < kMaxEbrCount && slot < MBR_PART_SLOT_COUNT; ++n) {
        if (TransferSector(dev, record, pBuffEbr, true) != 0)
            return QTL4_EINVAL;
        if (!HasSignature(pBuffEbr))
            break;
        records[n] = record;
        PARTITION_INFO_MBR logical = TransferPEToPIM(pBuffEbr + anEntryOffsets[0]);
        PARTITION_INFO_MBR link = TransferPEToPIM(pBuffEbr + anEntryOffsets[1]);
        int32_t state = CheckPartitionEntryId(&logical, nullptr);
        if (state == kEntryValid && (!Rebase(record, &logical) || CheckPartitionEntryId(&logical, dev) < 0 ||
                                     !IsPlausibleLogical(logical, ext, record, table, slot, records, n + 1)))
            return QTL4_EINVAL;
        if (state < 0)
            return QTL4_EINVAL;
        if (state == kEntryValid)
            table[slot++] = logical;
        else if (n != 0)
            break;
        state = CheckPartitionEntryId(&link, nullptr);
        if (state < 0)
            return QTL4_EINVAL;
        if (state == kEntryEmpty)
            break;
        if (!Rebase(ext.dwLbaStartSector, &link) ||
            !IsPlausibleLink(link.dwLbaStartSector, ext, table, slot, records, n + 1))
            return QTL4_EINVAL;
        record = link.dwLbaStartSector;
    }
    return static_cast<int32_t>(slot - MBR_PRIMARY_COUNT);
}

// Parses a table sector into the 20 slots; reports the start of slot dwPartIndex when that
// slot holds a valid primary partition.
int32_t GetMbrInfo(const uint8_t* sector, PARTITION_INFO_MBR* table, uint32_t* pdwPartCount, BLOCK_DEVICE* dev,
                   uint32_t dwPartIndex, uint32_t* pdwStartBootSector)
{
    uint32_t count = 0, extSlot = kNoSlot;
    for (uint32_t i = 0; i < MBR_PRIMARY_COUNT; ++i) {
        PARTITION_INFO_MBR entry = TransferPEToPIM(sector + anEntryOffsets[i]);
        int32_t state = CheckPartitionEntryId(&entry, dev);
        if (state < 0)
            return QTL4_EACCES;
        if (state == kEntryValid) {
            ++count;
            if (i == dwPartIndex && pdwStartBootSector != nullptr)
                *pdwStartBootSector = entry.dwLbaStartSector;
            if (IsExtendedType(entry.bPartitionType)) {
                if (extSlot != kNoSlot)
                    return QTL4_EINVAL;
                extSlot = i;
                entry.isEBR = 1;
            }
        }
        table[i] = entry;
    }
    if (IsPartitionOverlap(table, MBR_PRIMARY_COUNT))
        return QTL4_EINVAL;
    for (uint32_t s = MBR_PRIMARY_COUNT; s < MBR_PART_SLOT_COUNT; ++s)
        table[s] = PARTITION_INFO_MBR{};
    if (extSlot != kNoSlot) {
        int32_t logicals = GetLogicPartitionEntries(dev, table[extSlot], table);
        if (logicals < 0)
            return logicals;
        count += static_cast<uint32_t>(logicals);
    }
    *pdwPartCount = count;
    return 0;
}

void FillPartitionInfo(PARTITION_INFO* pPartInfo, uint32_t dwIndex, const PARTITION_INFO_MBR& entry)
{
    pPartInfo->dwIndex = dwIndex;
    pPartInfo->stPart = entry;
}

int32_t ReadMbr(PARTITION_INFO* pPartInfo, uint32_t dwIndex)
{
    if (dwIndex < MBR_PRIMARY_COUNT) {
        PARTITION_INFO_MBR entry = TransferPEToPIM(pBuffSector + anEntryOffsets[dwIndex]);
        int32_t state = CheckPartitionEntryId(&entry, stMainContext.pBlockDevice);
        if (state < 0)
            return QTL4_EINVAL;
        if (state == kEntryEmpty)
            return QTL4_ENODEV;
        if (!IsValidBootIndicator(entry.bBootable))
            return QTL4_EINVAL;
        FillPartitionInfo(pPartInfo, dwIndex, entry);
        return 0;
    }
    uint32_t found = 0;
    for (uint32_t i = 0; i < MBR_PRIMARY_COUNT; ++i) {
        PARTITION_INFO_MBR entry = TransferPEToPIM(pBuffSector + anEntryOffsets[i]);
        if (IsEmptyEntry(entry) || !IsExtendedType(entry.bPartitionType))
            continue;
        ++found;
        stMainContext.nEbrPartEntry = i;
        stMainContext.nEbrBaseSector = entry.dwLbaStartSector;
    }
    if (found != 1)
        return QTL4_EINVAL;
    stMainContext.bFoundEbr = true;
    return 0;
}

// Reads and parses sector 0 for an edit of slot dwPartIndex; tells whether that slot held
// a valid partition and where it started.
int32_t ReadTableForEdit(BLOCK_DEVICE* dev, PARTITION_INFO_MBR* work, uint32_t dwPartIndex, uint32_t* pdwCount,
                         bool* pbHadOld, uint32_t* pdwOldStart)
{
    *pdwOldStart = kNoSlot;
    int32_t err = GetMbrInfo(pBuffSector, work, pdwCount, dev, dwPartIndex, pdwOldStart);
    *pbHadOld = *pdwOldStart != kNoSlot;
    return err;
}
}  // namespace

int32_t MBRPartInitialize() { return 0; }
int32_t MBRPartUninitialize() { return 0; }

int32_t MBRCheckBootsectorAndMBR(BLOCK_DEVICE* pBlockDevice, bool* pbBootSector, bool* pbPureDevice,
                                 PARTITION_INFO_MBR* pstPartInfo)
{
    stMainContext = PART_MBR_MAIN{};
    stMainContext.pBlockDevice = pBlockDevice;
    *pbBootSector = false;
    *pbPureDevice = false;
    int32_t err = TransferSector(pBlockDevice, 0, pBuffSector, true);
    if (err != 0)
        return err;
    if (CheckFirstSectorIsBootsector(pBlockDevice, pBuffSector)) {
        *pbBootSector = true;
        return 0;
    }
    if (!HasSignature(pBuffSector)) {
        *pbPureDevice = true;
        return 0;
    }
    PARTITION_INFO_MBR table[MBR_PART_SLOT_COUNT];
    uint32_t count = 0;
    err = GetMbrInfo(pBuffSector, table, &count, pBlockDevice, kNoSlot, nullptr);
    if (err != 0)
        return err;
    stMainContext.nEntryEnumerated = count;
    for (uint32_t s = 0; s < MBR_PART_SLOT_COUNT; ++s)
        pstPartInfo[s] = table[s];
    return 0;
}

int32_t MBRPartReadTable(PARTITION_INFO* pPartInfo, uint32_t dwIndex) { return ReadMbr(pPartInfo, dwIndex); }

int32_t MBRPartGetPartTable(BLOCK_DEVICE* pBlockDevice, PARTITION_INFO_MBR* pPartExtInfo, uint32_t* pdwPartCount)
{
    int32_t err = GetMbr(pBlockDevice);
    if (err != 0)
        return err;
    uint32_t count = 0;
    err = GetMbrInfo(pBuffSector, pPartExtInfo, &count, pBlockDevice, kNoSlot, nullptr);
    if (err != 0)
        return err;
    if (count == 0) {
        pPartExtInfo[0] = PARTITION_INFO_MBR{0, 0, 0, pBlockDevice->dwStartSector, pBlockDevice->dwNumSectors, 0};
        count = 1;
    }
    *pdwPartCount = count;
    return 0;
}

int32_t MBRPartAddPartTable(BLOCK_DEVICE* pBlockDevice, PARTITION_INFO_MBR* pPartExtInfo, uint32_t dwPartIndex,
                            const PARTITION_INFO_MBR* pPartInfo)
{
    if (dwPartIndex >= MBR_PRIMARY_COUNT || pPartInfo == nullptr)
        return QTL4_EINVAL;
    int32_t err = GetMbr(pBlockDevice);
    if (err != 0)
        return err;
    uint32_t count = 0, oldStart = 0;
    bool hadOld = false;
    err = ReadTableForEdit(pBlockDevice, pPartExtInfo, dwPartIndex, &count, &hadOld, &oldStart);
    if (err != 0)
        return err;
    const PARTITION_INFO_MBR& part = *pPartInfo;
    if (static_cast<uint64_t>(part.dwLbaStartSector) + part.dwLbaNumSectors > pBlockDevice->dwNumSectors)
        return QTL4_EINVAL;
    if (part.dwLbaNumSectors >= 1 && part.dwLbaNumSectors <= kMaxTinyPartitionSectors)
        return QTL4_EINVAL;
    if (part.dwLbaNumSectors != 0) {
        for (uint32_t s = 0; s < MBR_PART_SLOT_COUNT; ++s)
            if (!IsEmptyEntry(pPartExtInfo[s]) && Overlap(part, pPartExtInfo[s]))
                return QTL4_EBUSY;
    }
    TransferPIMToPE(part, pBuffSector + anEntryOffsets[dwPartIndex]);
    pBuffSector[MBR_SIGNATURE_OFFSET0] = MBR_SIGNATURE_BYTE0;
    pBuffSector[MBR_SIGNATURE_OFFSET1] = MBR_SIGNATURE_BYTE1;
    err = TransferSector(pBlockDevice, 0, pBuffSector, false);
    if (err != 0)
        return err;
    // The old partition's boot sector must not be taken for a file system any more.
    return hadOld ? ZeroSector(pBlockDevice, oldStart) : 0;
}

int32_t MBRPartDeletePartTable(BLOCK_DEVICE* pBlockDevice, PARTITION_INFO_MBR* pPartExtInfo, uint32_t dwPartIndex)
{
    if (dwPartIndex >= MBR_PRIMARY_COUNT)
        return QTL4_EINVAL;
    int32_t err = TransferSector(pBlockDevice, 0, pBuffSector, true);
    if (err != 0)
        return err;
    if (CheckFirstSectorIsBootsector(pBlockDevice, pBuffSector)) {
        if (dwPartIndex != 0)
            return 0;
        FillBytes(pBuffSector, kSectorBufferSize, 0);
    } else if (!HasSignature(pBuffSector)) {
        FillBytes(pBuffSector, kSectorBufferSize, 0);
    }
    uint32_t count = 0, oldStart = 0;
    bool hadOld = false;
    err = ReadTableForEdit(pBlockDevice, pPartExtInfo, dwPartIndex, &count, &hadOld, &oldStart);
    if (err != 0)
        return err;
    if (count == 1 && hadOld)
        FillBytes(pBuffSector, kSectorBufferSize, 0);
    else
        FillBytes(pBuffSector + anEntryOffsets[dwPartIndex], kEntrySize, 0);
    err = TransferSector(pBlockDevice, 0, pBuffSector, false);
    if (err != 0)
        return err;
    return hadOld ? ZeroSector(pBlockDevice, oldStart) : 0;
}
