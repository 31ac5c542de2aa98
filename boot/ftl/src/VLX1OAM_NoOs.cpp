// What the flash layers ask of an operating system that a boot loader does not have:
// locks, events, timers, interrupts and DMA that all succeed without doing anything, and
// memory that is never given back. Every boot program that carries the layers shares it.
// The interrupt and event set-up is weak, so that a test can make a step of it fail.
#include "ftl/VLX1OAM.h"

void VLX_OAM_Free(void*) {}
void VLX_OAM_FreeExt(uint32_t, void*, uint32_t) {}

uint32_t VLX_OAM_CreateSM(uint32_t* pHandle, uint32_t)
{
    *pHandle = 1;
    return VLX_OAM_TRUE;
}
uint32_t VLX_OAM_DestroySM(uint32_t, uint32_t) { return VLX_OAM_TRUE; }
uint32_t VLX_OAM_AcquireSM(uint32_t, uint32_t) { return VLX_OAM_TRUE; }
uint32_t VLX_OAM_ReleaseSM(uint32_t, uint32_t) { return VLX_OAM_TRUE; }

uint32_t VLX_OAM_Pa2Va(uint32_t nPAddr) { return nPAddr; }

uint32_t VLX_OAM_GetROLockFlag() { return VLX_OAM_TRUE; }

[[gnu::weak]] VLXResult VLX_OAM_InitInt(uint32_t) { return VLX_OAM_SUCCESS; }
[[gnu::weak]] VLXResult VLX_OAM_DeinitInt(uint32_t) { return VLX_OAM_SUCCESS; }
[[gnu::weak]] VLXResult VLX_OAM_ClrNDisableInt(uint32_t) { return VLX_OAM_SUCCESS; }
VLXResult VLX_OAM_ClrNEnableInt(uint32_t) { return VLX_OAM_SUCCESS; }

[[gnu::weak]] uint32_t VLX_OAM_CreateEvent(uint32_t* pHandle)
{
    *pHandle = 1;
    return VLX_OAM_TRUE;
}
[[gnu::weak]] uint32_t VLX_OAM_DeleteEvent(uint32_t) { return VLX_OAM_TRUE; }
uint32_t VLX_OAM_SendEvent(uint32_t) { return VLX_OAM_TRUE; }
uint32_t VLX_OAM_ReceiveEvent(uint32_t) { return VLX_OAM_TRUE; }

void VLX_OAM_StartTimer() {}
void VLX_OAM_StopTimer() {}

VLXResult VLX_OAM_InitDMA() { return VLX_OAM_SUCCESS; }
VLXResult VLX_OAM_ReadDMA(uint32_t, uint32_t, uint32_t) { return VLX_OAM_SUCCESS; }
VLXResult VLX_OAM_WriteDMA(uint32_t, uint32_t, uint32_t) { return VLX_OAM_SUCCESS; }
