// The driver layer's semaphores: mainboot runs one thread, so each call only clears the
// handle it is given and succeeds. The critical-section pair is in base/critical_section.h.
#pragma once

#include <cstdint>

uint32_t SAP_Create_Semaphore(uint32_t* handle);
uint32_t SAP_Delete_Semaphore(uint32_t* handle);
uint32_t SAP_Obtain_Semaphore(uint32_t* handle);
uint32_t SAP_Release_Semaphore(uint32_t* handle);
uint32_t SAP_Task_GetLastError();
