// The platform hooks of the flash layers that a boot loader leaves idle: no DMA, no
// interrupts, no second processor to lock against. Every boot program that carries the
// layers shares them. The interrupt set-up is weak, so that a test can make it fail.
#include "ftl/VLX1OAM.h"
#include "ftl/VLX1PAM.h"

void VLX_PAM_WriteDMA(uint32_t, const void*, uint32_t) {}
void VLX_PAM_ReadDMA(void*, uint32_t, uint32_t) {}
void VLX_PAM_SetMirroringNANDController() {}
[[gnu::weak]] VLXResult VLX_PAM_InitInt(uint32_t) { return VLX_PAM_SUCCESS; }
[[gnu::weak]] VLXResult VLX_PAM_DeinitInt(uint32_t) { return VLX_PAM_SUCCESS; }
VLXResult VLX_PAM_ClrNEnableInt(uint32_t) { return VLX_PAM_SUCCESS; }
VLXResult VLX_PAM_ClrNDisableInt(uint32_t) { return VLX_PAM_SUCCESS; }
uint32_t VLX_PAM_GetPhyIntID(uint32_t) { return 0; }
uint32_t VLX_PAM_CreateSL(uint32_t*, uint32_t) { return VLX_OAM_TRUE; }
uint32_t VLX_PAM_AcquireSL(uint32_t, uint32_t) { return VLX_OAM_TRUE; }
uint32_t VLX_PAM_ReleaseSL(uint32_t, uint32_t) { return VLX_OAM_TRUE; }
