// The engine's add-on control commands as the tests call them: an extended-attribute
// command and an owner change on a node.
#pragma once

#include <cstdint>

#include "fat/qfat_addon.h"
#include "fat/qfat_addon_xattr.h"
#include "fat/qfat_api.h"

inline QFatErr Xattr(QFatNode* node, QFatXAttrCmd cmd, QFatXAttrNSID ns, const char* name, void* value, int32_t size,
                     QFatXAttrSetFlag flag = QFAT_XATTR_SET_FLAG_NONE, uint32_t* pSize = nullptr)
{
    QFatXAttrInfo info{const_cast<char*>(name), value, size, ns, flag, cmd};
    uint32_t out = 0;
    QFatErr r = QFAT_FSCtl(QFAT_FSCTL_EXTENDED_ATTRIBUTE, node, &info, &out);
    if (pSize != nullptr)
        *pSize = out;
    return r;
}

inline QFatErr SetOwner(QFatNode* node, uint32_t uid, uint32_t gid, uint32_t perm)
{
    QFatExtendedDirEntryInfo info{uid, gid, perm};
    return QFAT_FSCtl(QFAT_FSCTL_SET_GUID_PERM, node, &info, nullptr);
}
