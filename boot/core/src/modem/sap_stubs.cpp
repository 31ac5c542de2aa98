#include "core/sap_stubs.h"

namespace {
uint32_t clear(uint32_t* handle)
{
    if (handle)
        *handle = 0;
    return 0;
}
}  // namespace

uint32_t SAP_Create_Semaphore(uint32_t* handle) { return clear(handle); }
uint32_t SAP_Delete_Semaphore(uint32_t* handle) { return clear(handle); }
uint32_t SAP_Obtain_Semaphore(uint32_t* handle) { return clear(handle); }
uint32_t SAP_Release_Semaphore(uint32_t* handle) { return clear(handle); }
uint32_t SAP_Task_GetLastError() { return 0; }
