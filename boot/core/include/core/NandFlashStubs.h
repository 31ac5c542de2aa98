// Entry points of older flash layers that code shared with the operating system still
// names. The boot loader has none of those layers: each call fails or does nothing.
#pragma once

#include <cstdint>

int32_t BML_Init();
int32_t BML_Open();
int32_t BML_Close();
int32_t BML_Read();
int32_t BML_MRead();
int32_t BML_Write();
int32_t BML_MWrite();
int32_t BML_EraseBlk();
int32_t BML_IOCtl();
int32_t BML_Format();
int32_t STL_Init();
int32_t STL_Open();
int32_t STL_Close();
int32_t STL_Read();
int32_t STL_Write();
int32_t STL_Delete();
int32_t STL_Format();
void* MallocNU(uint32_t nSize);
void FreeNU(void* pMem);
void InitializeZPNController();
