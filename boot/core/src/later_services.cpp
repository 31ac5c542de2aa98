#include "boot/later_services.h"

#include "boot/VLX_STL.h"
#include "boot/replaceable.h"
#include "hw/unbuilt.h"

namespace {
constexpr uint32_t NAK_FAILED_CODE = 7;
} // namespace

uint32_t Get_Twinara_Semaphore() { board_unbuilt_service("Get_Twinara_Semaphore"); return 1; }
uint32_t Twinara_Release_Semaphore() { board_unbuilt_service("Twinara_Release_Semaphore"); return 0; }
void DRV_Modem_BootingStart() { board_unbuilt_service("DRV_Modem_BootingStart"); }
void UploadMain() { board_unbuilt_service("UploadMain"); }
uint32_t PfsParser(const uint8_t*, uint32_t) { board_unbuilt_service("PfsParser"); return NAK_FAILED_CODE; }
void PfsSetFileInsertOnly() { board_unbuilt_service("PfsSetFileInsertOnly"); }
void PfsShutDown() { board_unbuilt_service("PfsShutDown"); }
uint32_t PfsNandFormat() { board_unbuilt_service("PfsNandFormat"); return 0; }
uint32_t PfsMassFormat() { board_unbuilt_service("PfsMassFormat"); return 0; }
uint32_t WPMProcessBIN(const uint8_t*, uint32_t, uint32_t) { board_unbuilt_service("WPMProcessBIN"); return NAK_FAILED_CODE; }
// The sector translation layer's public calls. Starting a layer that holds no partition
// has nothing to fail; every call on a partition fails as on one the layer cannot
// mount, until the layer itself is linked in.
REPLACEABLE VLXResult VLX_STL_Init() { board_unbuilt_service("VLX_STL_Init"); return VLX_STL_SUCCESS; }
REPLACEABLE VLXResult VLX_STL_Format(uint32_t, uint32_t, const VLXStlFmtInfo*)
{
    board_unbuilt_service("VLX_STL_Format");
    return VLX_STL_CRITICAL_ERROR;
}
REPLACEABLE VLXResult VLX_STL_Open(uint32_t, uint32_t, VLXStlInfo*, uint32_t)
{
    board_unbuilt_service("VLX_STL_Open");
    return VLX_STL_CRITICAL_ERROR;
}
REPLACEABLE VLXResult VLX_STL_Close(uint32_t, uint32_t) { board_unbuilt_service("VLX_STL_Close"); return VLX_STL_CRITICAL_ERROR; }
REPLACEABLE VLXResult VLX_STL_Read(uint32_t, uint32_t, uint32_t, uint32_t, uint8_t*)
{
    board_unbuilt_service("VLX_STL_Read");
    return VLX_STL_CRITICAL_ERROR;
}
REPLACEABLE VLXResult VLX_STL_Write(uint32_t, uint32_t, uint32_t, uint32_t, const uint8_t*, uint32_t)
{
    board_unbuilt_service("VLX_STL_Write");
    return VLX_STL_CRITICAL_ERROR;
}
REPLACEABLE VLXResult VLX_STL_Delete(uint32_t, uint32_t, uint32_t, uint32_t)
{
    board_unbuilt_service("VLX_STL_Delete");
    return VLX_STL_CRITICAL_ERROR;
}
REPLACEABLE VLXResult VLX_STL_IOCtl(uint32_t, uint32_t, uint32_t, const uint8_t*, uint32_t, uint8_t*, uint32_t, uint32_t*)
{
    board_unbuilt_service("VLX_STL_IOCtl");
    return VLX_STL_CRITICAL_ERROR;
}
REPLACEABLE VLXResult VLX_STL_Defragment_Safe(uint32_t, uint32_t, uint32_t)
{
    board_unbuilt_service("VLX_STL_Defragment_Safe");
    return VLX_STL_CRITICAL_ERROR;
}
