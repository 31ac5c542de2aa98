// The FAT engine's glue to the VFS, shared between its volume and node halves: the
// storage of engine volumes and nodes, the operation tables, and the translations of
// flags, attributes, times, errors and vnode IDs.
#pragma once

#include "qfat_api.h"
#include "fs/rz_nativefs.h"

struct FlagConvert {
    uint32_t dwParvoFlag, dwQFatFlag;
};

template <size_t N>
uint32_t convertFlag(const FlagConvert (&table)[N], uint32_t dwFlag)
{
    uint32_t r = 0;
    for (const FlagConvert& row : table)
        if (row.dwParvoFlag & dwFlag)
            r |= row.dwQFatFlag;
    return r;
}
template <size_t N>
uint32_t revertFlag(const FlagConvert (&table)[N], uint32_t dwFlag)
{
    uint32_t r = 0;
    for (const FlagConvert& row : table)
        if (row.dwQFatFlag & dwFlag)
            r |= row.dwParvoFlag;
    return r;
}

extern const FlagConvert pMountFlagTable[15];
extern const FlagConvert pRemountFlagTable[4];
extern const FlagConvert pDeviceFlagTable[2];
extern const FlagConvert pLookupFlagTable[1];
extern const FlagConvert _pChkdskFlagTable[4];

FERROR errnoToParvo(QFatErr dwErr);
uint32_t getVnodeAttr(uint32_t dwQFatAttr);
void getParvoDateTime(uint32_t dwTime, uint32_t dwTimeTenth, SYS_TIME* pTime);
uint16_t getDosTime(const SYS_TIME* pTime);
uint16_t getDosDate(const SYS_TIME* pTime);
uint64_t getInodeNumber2(QFatVol* pVol, uint32_t dwIno1, uint32_t dwIno2);
uint64_t getInodeNumber(QFatNode* pNode);
constexpr uint64_t QFAT_OPEN_UNLINK_VNODE_ID = 0xFFFFFFFFu;

// Slots of engine records; null when the pool is exhausted.
QFatNode* allocNode();
void freeNode(QFatNode* pNode);

void updateVnodeTime(VNODE* pVnode, const QFatNodeStatus* pStat);
QFatErr setupVnode(VOLUME_CONTROL_BLOCK* pVcb, VNODE* pVnodeParent, QFatNode* pNode, VNODE** ppVnode, bool* pbNew);
inline QFatNode* NodeOf(VNODE* pVnode) { return static_cast<QFatNode*>(VnodeGetNative(pVnode)); }
