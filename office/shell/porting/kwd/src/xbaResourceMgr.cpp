#include "xba/xbaResourceMgr.h"

xbaResourceMgr* xbaResourceMgr::instance()
{
    xbaObject*& slot = xbaGlVarMgr_getContainer()->slots[kXbaResourceMgr];
    if (slot == nullptr) {
        slot = new xbaResourceMgr;
    }
    return static_cast<xbaResourceMgr*>(slot);
}

void* xbaResourceMgr::GetResourceFileBuffer(const char*, int* size)
{
    if (size != nullptr) {
        *size = 0;
    }
    return nullptr;
}

extern "C" int xbaStdLib_vsprintf(char*, const char*, va_list) { return 0; }
