// Helpers the file and directory operations share.
#pragma once

#include "fs/rz_nativefs.h"

// 0x1FF, or without the write bits for an object created read-only.
ACL_MODE NewObjectPermissions(FILE_ATTR dwAttr);

// Sets the block up on the vnode and lets the native file system see the open; a
// refused open detaches the block again.
FERROR OpenFcbOnVnode(FILE_CONTROL_BLOCK* pFcb, VNODE* pVnode, FCB_ACCESS_MODE dwAccess);

// Deletes an object whose parent and vnode the caller holds: refused while it is open.
FERROR DeleteObject(VNODE* pParent, VNODE* pTarget);

inline void ReleaseIfAny(VNODE* pVnode)
{
    if (pVnode != nullptr)
        VnodeRelease(pVnode);
}

// Calls a slot the native file system must fill for the operation; one left empty
// answers FERROR_NOT_SUPPORTED instead of being jumped through.
template <typename Slot, typename... Args>
FERROR CallRequiredSlot(Slot pfn, Args... args)
{
    return pfn != nullptr ? pfn(args...) : FERROR_NOT_SUPPORTED;
}
