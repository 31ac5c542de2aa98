// The adapters' resource manager (slot 2): this application keeps no resource files.
#pragma once

#include <cstdarg>

#include "xba/xbaObject.h"

class xbaResourceMgr : public xbaObject {
public:
    static xbaResourceMgr* instance();
    int Create() { return 1; }
    // Provides nothing: null and a size of 0.
    void* GetResourceFileBuffer(const char* name, int* size);
};

extern "C" {
// Formats nothing: 0.
int xbaStdLib_vsprintf(char* buffer, const char* format, va_list arguments);
}
