// Platform adaptation of the flash layers: wires the Plexnand chip to the processor,
// publishes the two volume parameter records and registers the driver for each volume.
#pragma once

#include "ftl/VLX_Types.h"

#include <cstdint>

constexpr uint32_t VLX_PAM_NOT_MAPPED = 0xFFFFFFFFu;
constexpr uint32_t VLX_PAM_NAND_BASE = 0xB0000000u;
constexpr uint32_t VLX_PAM_NAND_CTRL_BASE = 0xB0600100u;
constexpr uint32_t VLX_PAM_IF_CTRL = 0x000, VLX_PAM_INTC_DMA_MASK = 0xF20;
constexpr uint32_t VLX_PAM_SYS_CONF1_OFFSET = 0x1E442;
constexpr uint32_t VLX_PAM_MID_OFFSET = 0x1E000, VLX_PAM_DID_OFFSET = 0x1E002;
constexpr uint32_t VLX_ZPN_2K_PAGE = 1, VLX_ZPN_4K_PAGE = 2;

struct VlxVolParm {
    uint32_t nBaseAddr[VLX_DEVS_PER_VOL];
    uint32_t nIntID[VLX_DEVS_PER_VOL];
    uint32_t nDevsInVol;
    uint32_t bProcessorSynchronization;
    uint32_t nSharedMemoryBase;
    uint32_t nSharedMemorySize;
    uint32_t nSharedMemoryInitCycle;
    uint32_t nMemoryChunkID;
    uint32_t nProcessorID;
    void* pExInfo;
};

VLXResult VLX_PAM_Init();
VLXResult VLX_PAM_GetPAParm(VlxVolParm* stVolParm);
VLXResult VLX_PAM_RegLFT(VLXLowFuncTbl* pstLFT[VLX_MAX_VOLS]);
// Buffer-RAM moves: `nNand` is the chip's bus address.
void VLX_PAM_TransToNAND(uint32_t nNand, const void* pSrc, uint32_t nSize);
void VLX_PAM_TransFromNAND(void* pDst, uint32_t nNand, uint32_t nSize);
void VLX_PAM_WriteDMA(uint32_t nDst, const void* pSrc, uint32_t nSize);
void VLX_PAM_ReadDMA(void* pDst, uint32_t nSrc, uint32_t nSize);
void VLX_PAM_SetMirroringNANDController();
VLXResult VLX_PAM_InitInt(uint32_t nLogIntId);
VLXResult VLX_PAM_DeinitInt(uint32_t nLogIntId);
VLXResult VLX_PAM_ClrNEnableInt(uint32_t nLogIntId);
VLXResult VLX_PAM_ClrNDisableInt(uint32_t nLogIntId);
uint32_t VLX_PAM_GetPhyIntID(uint32_t nLogIntId);
uint32_t VLX_PAM_CreateSL(uint32_t* pHandle, uint32_t nLayer);
uint32_t VLX_PAM_AcquireSL(uint32_t nHandle, uint32_t nLayer);
uint32_t VLX_PAM_ReleaseSL(uint32_t nHandle, uint32_t nLayer);
