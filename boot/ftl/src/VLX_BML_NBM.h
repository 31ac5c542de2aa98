// Non-blocking mode: wrappers of the driver's data operations that end each request's last
// call on a way with an interrupt and wait for it.
#pragma once

#include "VLX_BML_Internal.h"

constexpr uint8_t VLX_BML_NBM_ALL_OPS = 15, VLX_BML_NBM_NO_READ = 14;

VLXResult NBM_SetNonBlocking(uint32_t nVol, uint8_t nMode);
VLXResult NBM_SetBlocking(uint32_t nVol);

VLXResult VLX_NBM_Read(uint32_t nDev, uint32_t nPbn, uint32_t nPgOffset, uint8_t* pMBuf, VLXSpareBuf* pSBuf,
                       uint32_t nFlag);
VLXResult VLX_NBM_Write(uint32_t nDev, uint32_t nPbn, uint32_t nPgOffset, uint8_t* pMBuf, VLXSpareBuf* pSBuf,
                        uint32_t nFlag);
VLXResult VLX_NBM_CopyBack(uint32_t nDev, LLDCpBkArg* pstCpArg, uint32_t nFlag);
VLXResult VLX_NBM_Erase(uint32_t nDev, uint32_t* pnPbn, uint32_t nNumOfBlks, uint32_t nFlag);
