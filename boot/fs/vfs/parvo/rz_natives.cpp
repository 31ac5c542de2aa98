#include "fs/rz_misc.h"
#include "fs/rz_vfs.h"

namespace {
// The native file systems in the order they registered. They stay registered while the
// stack stops and starts again; each start and stop runs their own start and stop.
const NATIVEFS_OPERATIONS* g_apNativeFS[NATIVE_FS_COUNT];
uint32_t g_dwNativeFSCount;

using NativeStep = FERROR (*)();
FERROR ForEachNative(NativeStep NATIVEFS_OPERATIONS::*slot)
{
    for (uint32_t i = 0; i < g_dwNativeFSCount; ++i) {
        const NATIVEFS_OPERATIONS* ops = g_apNativeFS[i];
        if (ops->*slot == nullptr)
            continue;
        FERROR err = (ops->*slot)();
        if (err != FERROR_NO_ERROR)
            return err;
    }
    return FERROR_NO_ERROR;
}
}  // namespace

// A name keeps the file system that registered it first, so whoever registers before the
// stack starts chooses the file system behind that name.
FERROR NtvRegisterNativeFileSystem(const NATIVEFS_OPERATIONS* pOps)
{
    if (pOps == nullptr || pOps->pwszName == nullptr)
        return FERROR_INVALID;
    const NATIVEFS_OPERATIONS* holder = NtvGetNativeFileSystem(pOps->pwszName);
    if (holder == pOps)
        return FERROR_NO_ERROR;
    if (holder != nullptr)
        return FERROR_ALREADY_EXISTS;
    if (g_dwNativeFSCount == NATIVE_FS_COUNT)
        return FERROR_INSUFFICIENT_MEMORY;
    g_apNativeFS[g_dwNativeFSCount++] = pOps;
    return FERROR_NO_ERROR;
}

FERROR NtvInitialize() { return ForEachNative(&NATIVEFS_OPERATIONS::pfnNativeInit); }
FERROR NtvUninitialize() { return ForEachNative(&NATIVEFS_OPERATIONS::pfnNativeUninit); }
uint32_t NtvGetNativeFileSystemCount() { return g_dwNativeFSCount; }

const NATIVEFS_OPERATIONS* NtvGetNativeFileSystemByIndex(uint32_t dwIndex)
{
    return dwIndex < g_dwNativeFSCount ? g_apNativeFS[dwIndex] : nullptr;
}

const NATIVEFS_OPERATIONS* NtvGetNativeFileSystem(const wchar16* pwszName)
{
    for (uint32_t i = 0; i < g_dwNativeFSCount; ++i)
        if (RtlCompareString(g_apNativeFS[i]->pwszName, pwszName) == 0)
            return g_apNativeFS[i];
    return nullptr;
}

FERROR NtvFsControl(const NATIVEFS_OPERATIONS* pOps, uint32_t dwCode, void* pIn, uint32_t dwIn, void* pOut,
                    uint32_t dwOut)
{
    if (pOps->pfnFsctl == nullptr)
        return FERROR_NOT_SUPPORTED;
    return pOps->pfnFsctl(dwCode, pIn, dwIn, pOut, dwOut);
}
