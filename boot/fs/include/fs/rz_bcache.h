// Buffer cache between the native file systems and the logical disks: recently used
// blocks in fixed entries, dirty data written back on demand or to make room, large and
// sequential transfers sent past it.
#pragma once

#include <cstdint>

#include "fs/rz_nativefs.h"

constexpr uint32_t BCACHE_SIZE = 262144;
constexpr uint32_t BCACHE_HASH_COUNT = 64;
constexpr uint32_t BCACHE_HASH_MASK = 63;
constexpr uint32_t BCACHE_MIN_BLOCK_SIZE = 512;
constexpr uint32_t BCACHE_DEFAULT_ENTRY_SIZE = 4096;  // what the file-system start-up passes
constexpr uint32_t BCACHE_BUILTIN_ENTRY_SIZE = 4194304;

FERROR BcmInitialize(uint32_t dwEntrySize);
FERROR BcmUninitialize();
FERROR BcmInitVolBch(VOLUME_CONTROL_BLOCK* pVcb);
void BcmUninitVolBch(VOLUME_CONTROL_BLOCK* pVcb);
FERROR BcmSetBlockSize(VOLUME_CONTROL_BLOCK* pVcb);
FERROR BcmInitVnBch(VOLUME_CONTROL_BLOCK* pVcb, VNODE* pVnode);
// Drops the vnode's entries; with bKeepDirty its dirty entries stay cached, owned by
// the volume, instead of being dropped.
void BcmUninitVnBch(VOLUME_CONTROL_BLOCK* pVcb, VNODE* pVnode, bool bKeepDirty);
FERROR BcmReadBuffer(VOLUME_CONTROL_BLOCK* pVcb, VNODE* pVnode, uint32_t dwBlock, uint32_t dwCount, uint8_t* pBuf,
                     BCM_OP_FLAG dwFlag);
FERROR BcmWriteBuffer(VOLUME_CONTROL_BLOCK* pVcb, VNODE* pVnode, uint32_t dwBlock, uint32_t dwCount,
                      const uint8_t* pBuf, BCM_OP_FLAG dwFlag);
FERROR BcmReadBufferV(VOLUME_CONTROL_BLOCK* pVcb, VNODE* pVnode, VECTOR_INFO* pVI, BCM_OP_FLAG dwFlag);
FERROR BcmWriteBufferV(VOLUME_CONTROL_BLOCK* pVcb, VNODE* pVnode, VECTOR_INFO* pVI, BCM_OP_FLAG dwFlag);
FERROR BcmSyncBuffer(VOLUME_CONTROL_BLOCK* pVcb, VNODE* pVnode);
// Writes back every dirty entry of the volume, those no vnode owns included (metadata, and
// data a released vnode could not write); it goes on past a failure and returns the first.
FERROR BcmSyncVolume(VOLUME_CONTROL_BLOCK* pVcb);
FERROR BcmDiscardBuffer(VOLUME_CONTROL_BLOCK* pVcb, VNODE* pVnode, uint32_t dwBlock, uint32_t dwCount,
                        BCM_OP_FLAG dwFlag);

#define RZ_ReadBuffer BcmReadBuffer
#define RZ_WriteBuffer BcmWriteBuffer
#define RZ_SyncBuffer BcmSyncBuffer
#define RZ_DiscardBuffer BcmDiscardBuffer
#define RZ_ReadBufferV BcmReadBufferV
#define RZ_WriteBufferV BcmWriteBufferV
