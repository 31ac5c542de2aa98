// Fast seek: maps from byte offsets of open files and directories to their clusters, so
// that the cluster of an offset is found without walking the FAT from the chain's start.
// Entries come from one engine-wide pool shared by all nodes, least recently used first out.
#pragma once

#include "qfat_core.h"

constexpr uint16_t QFAT_ADDON_GFS_VCE_PER_ENTRY = 8;
constexpr uint32_t QFAT_ADDON_GFS_ENTRY_COUNT = 170;
constexpr uint32_t QFAT_ADDON_GFS_NODE_COUNT = 649;

QFatErr qfat_fastseek_init(bool bForce);
QFatErr qfat_fastseek_terminate();
QFatErr qfat_fastseek_umount(QFatVol* pVol);
QFatErr qfat_fastseek_initNode(QFatNode* pNode);
QFatErr qfat_fastseek_terminateNode(QFatNode* pNode);
QFatErr qfat_fastseek_deallocateGFSE(QFatNode* pNode);
QFatErr qfat_fastseek_rename(QFatNode* pSrc, QFatNode* pDes, QFatNode* pNew);
QFatErr qfat_fastseek_afterRename(QFatNode* pSrc, QFatNode* pDes, QFatNode* pNew);
QFatErr qfat_fastseek_resetFrom(QFatNode* pNode, uint32_t dwOffset);
// QFAT_DONE with the cluster of the offset; QFAT_OK with a cluster and its offset from
// which the caller walks the FAT itself; or a FAT read error.
QFatErr qfat_fastseek_getClusterOfOffset(QFatNode* pNode, uint32_t dwOffset, uint32_t* pdwCluster, uint32_t* pdwOffset,
                                         NodePAL* pPAL, ComCxt* pCxt);
// Fills the caller's vector with dwCount clusters (0: to the chain's end) from the offset,
// or, when *pdwCluster is not 0, from the end of what the vector already holds. QFAT_DONE
// when it is complete; QFAT_OK when the caller goes on from *pdwCluster for *pdwCount
// clusters (unchanged when the map could not help at all).
QFatErr qfat_fastseek_getVectoredCluster(QFatNode* pNode, uint32_t dwCount, QFatVC* pVC, uint32_t dwOffset,
                                         uint32_t* pdwCluster, uint32_t* pdwCount, NodePAL* pPAL, ComCxt* pCxt);
// Drops every map of a volume, for those who rewrite its FAT behind the engine.
QFatErr qfat_fastseek_dropVol(QFatVol* pVol);
