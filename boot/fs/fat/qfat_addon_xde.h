// Owners and permissions of files and directories: an extra 32-byte entry right after a
// node's short entry (the root's in the boot sector's add-on area), on volumes mounted
// with QFAT_MOUNT_XDE. Without it every node still reports values derived from its
// attributes.
#pragma once

#include "qfat_core.h"

using _XDE_PERMISSION = uint16_t;
constexpr uint32_t QFAT_XDE_OTHERS_EXECUTE = 0x001, QFAT_XDE_OTHERS_WRITE = 0x002, QFAT_XDE_OTHERS_READ = 0x004,
                   QFAT_XDE_OTHERS_RWX = 0x007, QFAT_XDE_GROUP_EXECUTE = 0x008, QFAT_XDE_GROUP_WRITE = 0x010,
                   QFAT_XDE_GROUP_READ = 0x020, QFAT_XDE_GROUP_RWX = 0x038, QFAT_XDE_OWNER_EXECUTE = 0x040,
                   QFAT_XDE_OWNER_WRITE = 0x080, QFAT_XDE_OWNER_READ = 0x100, QFAT_XDE_OWNER_RWX = 0x1C0,
                   QFAT_XDE_EXTRA_STICKY = 0x200, QFAT_XDE_EXTRA_SETGID = 0x400, QFAT_XDE_EXTRA_SETUID = 0x800,
                   QFAT_XDE_EXTRA_ALL = 0xE00, QFAT_XDE_EXECUTES = 0x049, QFAT_XDE_WRITES = 0x092,
                   QFAT_XDE_READS = 0x124, QFAT_XDE_RWX = 0x1FF;
constexpr uint32_t QFAT_ADDON_DEFAULT_UID = 0, QFAT_ADDON_DEFAULT_GID = 0,
                   QFAT_ADDON_DEFAULT_PERMISSION = QFAT_XDE_RWX & ~(QFAT_XDE_GROUP_WRITE | QFAT_XDE_OTHERS_WRITE);
constexpr uint32_t QFAT_ADDON_LOG_FILE_UID = 0, QFAT_ADDON_LOG_FILE_GID = 0, QFAT_ADDON_LOG_FILE_PERMISSION = 0x124,
                   QFAT_ADDON_DEBUG_FILE_UID = 0, QFAT_ADDON_DEBUG_FILE_GID = 0,
                   QFAT_ADDON_DEBUG_FILE_PERMISSION = 0x124;

inline constexpr char QFAT_XDE_SIGNATURE_STR[] = ".dunx?xde*";
constexpr uint32_t QFAT_XDE_SIGNATURE_STR_SIZE = 10;

// The add-on area of the boot sector: the root's extended entry, its attribute anchor and
// the log's creation record, as byte offsets in sector 0.
constexpr uint32_t ADDON_BPB_START_OFFSET = 128, ADDON_BPB_START_OFFSET_LIMIT = 90, ADDON_BPB_END_OFFSET_LIMIT = 509;
namespace AddonBPB {
constexpr uint32_t stRootXDE = ADDON_BPB_START_OFFSET, stRootEA = stRootXDE + 32, stLogCreatInfo = stRootEA + 16;
}

// Field offsets of an extended entry (one 32-byte directory slot).
namespace ExtendedDe {
constexpr uint32_t szSignature = 0, bCheckSum1 = 10, bAttr = 11, bType = 12, bCheckSum2 = 13, wPerm = 14, dwUID = 16,
                   dwGID = 20, dwReserved1 = 24, dwReserved2 = 28;
}

// Reads or writes bytes of the boot sector through the metadata cache.
QFatErr qfat_addon_bpbIO(QFatVol* pVol, uint32_t dwOffset, uint8_t* pBuff, uint32_t dwSize, bool bRead,
                         QFatCacheFlag dwFlag, ComCxt* pCxt);

QFatErr qfat_xde_mount(QFatVol* pVol, QFatMountFlag dwFlag, ComCxt* pCxt);
void qfat_xde_lookup(QFatNode* pChild);
// Marks the new node's short entry (in the node and in the set) and appends its extended
// entry to the set; pInfo may be null for the defaults.
void qfat_xde_create(QFatNode* pChild, FatDeSFN* pSet, int32_t* pdwEntryCount, uint8_t bCheckSum, const XDEInfo* pInfo);
QFatErr qfat_xde_afterCreate(QFatNode* pParent, QFatNode* pChild, const uint32_t* pdwClustersDE,
                             int32_t dwClusterCountDE);
void qfat_xde_fillNodeInfo(QFatNode* pNode, const FatGetNodeDe* pNodeDE, XDEInfo* pInfo);
QFatErr qfat_xde_getXDE(QFatVol* pVol, FatGetNodeDe* pNodeDE, ComCxt* pCxt);
void qfat_xde_rename(QFatNode* pSrc, QFatNode* pNew);
void qfat_xde_renameUpdateDE(QFatNode* pSrc, QFatNode* pNew, FatDeSFN* pSet, int32_t* pdwEntryCount, uint8_t bCheckSum);
QFatErr qfat_xde_afterRename(QFatNode* pDesParent, QFatNode* pNew, const uint32_t* pdwClustersDE,
                             int32_t dwClusterCountDE);
// The permissions after a status change, whose write bits follow the read-only attribute:
// false when they stay as they are.
bool qfat_xde_permAfterStatus(uint32_t dwPerm, uint32_t dwAttr, uint32_t* pdwNew);
QFatErr qfat_xde_setStatus(QFatNode* pNode, uint32_t dwAttr, ComCxt* pCxt);
QFatErr qfat_xde_updateXDE(QFatNode* pNode, const XDEInfo* pInfo, ComCxt* pCxt);
void qfat_xde_generateXDE(QFatVol* pVol, const FatDeSFN* pSFN, FatDeSFN* pXDE, uint32_t dwUID, uint32_t dwGID,
                          uint16_t wPerm, uint8_t bCheckSum);
QFatErr qfat_xde_getGUIDFromNode(const QFatNode* pNode, XDEInfo* pInfo);
