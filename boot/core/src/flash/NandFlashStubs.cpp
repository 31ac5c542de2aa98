#include "core/NandFlashStubs.h"

namespace {
constexpr int32_t kNoSuchLayer = -1;
}  // namespace

int32_t BML_Init() { return kNoSuchLayer; }
int32_t BML_Open() { return kNoSuchLayer; }
int32_t BML_Close() { return kNoSuchLayer; }
int32_t BML_Read() { return kNoSuchLayer; }
int32_t BML_MRead() { return kNoSuchLayer; }
int32_t BML_Write() { return kNoSuchLayer; }
int32_t BML_MWrite() { return kNoSuchLayer; }
int32_t BML_EraseBlk() { return kNoSuchLayer; }
int32_t BML_IOCtl() { return kNoSuchLayer; }
int32_t BML_Format() { return kNoSuchLayer; }
int32_t STL_Init() { return kNoSuchLayer; }
int32_t STL_Open() { return kNoSuchLayer; }
int32_t STL_Close() { return kNoSuchLayer; }
int32_t STL_Read() { return kNoSuchLayer; }
int32_t STL_Write() { return kNoSuchLayer; }
int32_t STL_Delete() { return kNoSuchLayer; }
int32_t STL_Format() { return kNoSuchLayer; }
void* MallocNU(uint32_t) { return nullptr; }
void FreeNU(void*) {}
void InitializeZPNController() {}
