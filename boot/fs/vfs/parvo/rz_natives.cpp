#include "fs/rz_misc.h"
#include "fs/rz_vfs.h"

namespace {
using NativeGetter = const NATIVEFS_OPERATIONS* (*)();
const NativeGetter g_apfnNativeFS[NATIVE_FS_COUNT] = {GetDUNX, GetDevFS};

using NativeStep = FERROR (*)();
FERROR ForEachNative(NativeStep NATIVEFS_OPERATIONS::*slot) {
    for (NativeGetter getter : g_apfnNativeFS) {
        const NATIVEFS_OPERATIONS* ops = getter();
        if (ops == nullptr || ops->*slot == nullptr) continue;
        FERROR err = (ops->*slot)();
        if (err != FERROR_NO_ERROR) return err;
    }
    return FERROR_NO_ERROR;
}
}  // namespace

FERROR NtvInitialize() { return ForEachNative(&NATIVEFS_OPERATIONS::pfnNativeInit); }
FERROR NtvUninitialize() { return ForEachNative(&NATIVEFS_OPERATIONS::pfnNativeUninit); }
uint32_t NtvGetNativeFileSystemCount() { return NATIVE_FS_COUNT; }

const NATIVEFS_OPERATIONS* NtvGetNativeFileSystemByIndex(uint32_t dwIndex) {
    return dwIndex < NATIVE_FS_COUNT ? g_apfnNativeFS[dwIndex]() : nullptr;
}

const NATIVEFS_OPERATIONS* NtvGetNativeFileSystem(const wchar16* pwszName) {
    for (NativeGetter getter : g_apfnNativeFS) {
        const NATIVEFS_OPERATIONS* ops = getter();
        if (ops != nullptr && RtlCompareString(ops->pwszName, pwszName) == 0) return ops;
    }
    return nullptr;
}

FERROR NtvFsControl(const NATIVEFS_OPERATIONS* pOps, uint32_t dwCode, void* pIn, uint32_t dwIn, void* pOut,
                    uint32_t dwOut) {
    if (pOps->pfnFsctl == nullptr) return FERROR_NOT_SUPPORTED;
    return pOps->pfnFsctl(dwCode, pIn, dwIn, pOut, dwOut);
}
