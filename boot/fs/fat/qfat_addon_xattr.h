// Extended attributes: named values in five namespaces kept per node in an attribute
// list, a cluster chain of its own found through the node's short entry (the creation
// time and date fields hold its first cluster) or, for the root, through an anchor in the
// boot sector's add-on area. Active on volumes mounted with QFAT_MOUNT_XATTR.
#pragma once

#include "qfat_core.h"

struct QFatNodeStatus;

using QFatXAttrCmd = uint32_t;
constexpr QFatXAttrCmd QFAT_XATTR_CMD_SET = 1, QFAT_XATTR_CMD_GET = 2, QFAT_XATTR_CMD_REMOVE = 4,
                       QFAT_XATTR_CMD_LIST = 8;
using QFatXAttrNSID = uint32_t;
constexpr QFatXAttrNSID QFAT_XATTR_NS_USER = 1, QFAT_XATTR_ID_POSIX_ACL_ACCESS = 2, QFAT_XATTR_ID_POSIX_ACL_DEFAULT = 3,
                        QFAT_XATTR_NS_TRUSTED = 4, QFAT_XATTR_NS_SECURITY = 5;
using QFatXAttrSetFlag = uint32_t;
constexpr QFatXAttrSetFlag QFAT_XATTR_SET_FLAG_NONE = 0, QFAT_XATTR_SET_FLAG_CREATE = 1,
                           QFAT_XATTR_SET_FLAG_REPLACE = 2;

// One request of the attribute control command; for a list psName is the output buffer.
struct QFatXAttrInfo {
    char* psName;
    void* pValue;
    int32_t dwSize;
    QFatXAttrNSID dwNSID;
    QFatXAttrSetFlag dwSetFlag;
    QFatXAttrCmd dwCmd;
};

inline constexpr char QFAT_EA_SIGNATURE[] = ".dunx?xattr.";
constexpr uint32_t QFAT_EA_SIGNATURE_SIZE = 12;
// Field offsets of the root's anchor in the boot sector's add-on area.
namespace ExtendedAttr {
constexpr uint32_t szSignature = 0, dwEAFirstCluster = QFAT_EA_SIGNATURE_SIZE, kSize = dwEAFirstCluster + 4;
}
constexpr uint32_t QFAT_EA_LIST_SIZE_MAX = 65536, EA_COMPACTION_THRESHOLD = 2 * QFAT_EA_LIST_SIZE_MAX;
constexpr uint32_t QFAT_EA_VALUE_SIZE_MAX = 16384, QFAT_EA_ENTRY_COUNT_MAX = 128, QFAT_EA_NAME_SIZE_MAX = 255;

// The list's header and an entry's head as they lie on disk (little-endian).
struct EAMain {
    uint16_t uwSig, uwCrtTime, uwCrtDate, uwValidCount;
    uint32_t udwTotalSpace, udwUsedSpace;
};
struct EAEntry {
    uint8_t ubTypeFlag, ubNameSpaceID;
    uint16_t uwNameSize;
    uint32_t udwEntryLength, udwValueSize;
};
constexpr uint16_t EA_SIG = 0x1097;
constexpr uint8_t EA_ENTRY_NONE = 0, EA_ENTRY_USED = 1, EA_ENTRY_DELETE = 2;
constexpr uint32_t EA_MAIN_SIZE = 16, EA_ENTRY_SIZE = 12;
// The list header and an entry head as bytes (in a list, or kept in a log record).
void qfat_ea_putMain(uint8_t* p, const EAMain& m);
EAMain qfat_ea_getMain(const uint8_t* p);
void qfat_ea_putEntry(uint8_t* p, const EAEntry& e);
EAEntry qfat_ea_getEntry(const uint8_t* p);

QFatErr qfat_ea_mount(QFatVol* pVol, QFatMountFlag dwFlag);
QFatErr qfat_ea_initNode(QFatNode* pNode);
QFatErr qfat_ea_set(QFatNode* pNode, const QFatXAttrInfo* pInfo, ComCxt* pCxt);
QFatErr qfat_ea_get(QFatNode* pNode, const QFatXAttrInfo* pInfo, uint32_t* pdwSize, ComCxt* pCxt);
QFatErr qfat_ea_delete(QFatNode* pNode, const QFatXAttrInfo* pInfo, ComCxt* pCxt);
QFatErr qfat_ea_list(QFatNode* pNode, const QFatXAttrInfo* pInfo, uint32_t* pdwSize, ComCxt* pCxt);
QFatErr qfat_ea_deallocate(QFatNode* pNode, ComCxt* pCxt);
QFatErr qfat_ea_setStatus(QFatNode* pNode, QFatNodeStatus* pStatus, ComCxt* pCxt);
QFatErr qfat_ea_getCreateTime(QFatNode* pNode, const FatDeSFN* pDE, uint16_t* pwDate, uint16_t* pwTime, ComCxt* pCxt);
QFatErr qfat_ea_getAllocSize(QFatNode* pNode, uint32_t* pdwSize, ComCxt* pCxt);
QFatErr qfat_ea_getEAFirstCluster(QFatNode* pNode, uint32_t* pdwCluster, ComCxt* pCxt);
void qfat_ea_renameEA(const QFatNode* pSrc, QFatNode* pNew);
QFatErr qfat_ea_getRootEAFirstCluster(QFatVol* pVol, uint32_t* pdwCluster, ComCxt* pCxt);
QFatErr qfat_ea_setRootEAFirstCluster(QFatVol* pVol, uint32_t dwCluster, QFatCacheFlag dwFlag, ComCxt* pCxt);
QFatErr qfat_ea_checkEA(QFatNode* pNode, ComCxt* pCxt);
QFatErr qfat_ea_undoSetEA(QFatVol* pVol, uint32_t dwFirstCluster, uint32_t dwRemovedOffset, uint32_t dwInsertedOffset,
                          const EAMain* pMain, const EAEntry* pOldEntry, ComCxt* pCxt);
// Bytes of a list at an offset from its start, for the log's checks before a replay.
QFatErr qfat_ea_readList(QFatVol* pVol, uint32_t dwFirstCluster, uint32_t dwOffset, uint8_t* pBuff, uint32_t dwSize,
                         ComCxt* pCxt);
QFatErr qfat_ea_redoDeleteEA(QFatVol* pVol, uint32_t dwFirstCluster, uint32_t dwRemovedOffset, const EAMain* pMain,
                             const EAEntry* pEntry, ComCxt* pCxt);
