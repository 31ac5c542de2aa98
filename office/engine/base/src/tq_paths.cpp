#include "ebase/tq_paths.h"

#include <cstring>

#include "ebase/tq_file.h"
#include "tq_path_text.h"

char gTempPath[kTqTempPathLength];
uint8_t gbMakeTmpDirectory = 0;
TqFontManagerHooks gTqFontManagerHooks;

namespace {

// Copies a porting-layer path into gTempPath with slashes; null when there is none (or it
// does not fit).
const char* Publish(const char* path)
{
    ebase::TqAdjustedPath adjusted(path);
    if (!adjusted.valid()) {
        return nullptr;
    }
    std::memcpy(gTempPath, adjusted.c_str(), std::strlen(adjusted.c_str()) + 1);
    return gTempPath;
}

// Whether `path` names the engine's temporary directory.
bool IsTempPath(const char* path)
{
    ebase::TqAdjustedPath temp(BGetTempPath());
    return temp.valid() && std::strcmp(temp.c_str(), path) == 0;
}

}  // namespace

extern "C" {

const char* TqGetFontFilePath() { return Publish(BGetFontFilePath()); }
const char* TqGetFontFilePath2() { return Publish(BGetFontFilePath2()); }
const char* TqGetFontFilePath3() { return Publish(BGetFontFilePath3()); }
const char* TqGetPDFFontFilePath() { return Publish(BGetPDFFontFilePath()); }
const char* TqGetBookmarkPath() { return Publish(BGetBookmarkPath()); }
const char* TqGetTempPath() { return Publish(BGetTempPath()); }

int TqMakeDirectory(const char* path)
{
    ebase::TqAdjustedPath adjusted(path);
    if (!adjusted.valid()) {
        return 0;
    }
    int made = BMakeDirectory(adjusted.c_str());
    if (IsTempPath(adjusted.c_str())) {
        gbMakeTmpDirectory = made != 0 ? 1 : 0;
    }
    return made;
}

int TqDeleteDirectory(const char* path)
{
    ebase::TqAdjustedPath adjusted(path);
    if (!adjusted.valid()) {
        return 0;
    }
    int deleted = BDeleteDirectory(adjusted.c_str());
    if (IsTempPath(adjusted.c_str())) {
        gbMakeTmpDirectory = deleted == 0 ? 1 : 0;
    }
    return deleted;
}

const char* TqGetDefaultFontFilePath()
{
    const char* path =
        gTqFontManagerHooks.defaultFontFilePath != nullptr ? gTqFontManagerHooks.defaultFontFilePath() : nullptr;
    return path != nullptr && path[0] != '\0' ? path : nullptr;
}

const char* TqGetDefaultPDFFontFilePath(GString*)
{
    const char* path = BGetDefaultPDFFontFilePath();
    return path != nullptr ? path : TqGetDefaultFontFilePath();
}

void TqGetSystemFont(char* name) { BGetSystemFont(name); }

const char* TqGetFontDataAddress()
{
    const char* data = gTqFontManagerHooks.fontDataAddress != nullptr ? gTqFontManagerHooks.fontDataAddress() : nullptr;
    return data != nullptr ? data : BGetFontDataAddress();
}

int TqGetFontDataSize()
{
    bool held = gTqFontManagerHooks.fontDataAddress != nullptr && gTqFontManagerHooks.fontDataAddress() != nullptr &&
                gTqFontManagerHooks.fontDataSize != nullptr;
    return held ? gTqFontManagerHooks.fontDataSize() : BGetFontDataSize();
}

int TqIsBulletFont(const char* name, int length)
{
    if (name == nullptr || gTqFontManagerHooks.isBulletFont == nullptr) {
        return 0;
    }
    return gTqFontManagerHooks.isBulletFont(name, length);
}

int TqGetResString(int id, uint16_t* buffer, int size) { return BGetResString(id, buffer, size); }

const char* TqGetBlankImagePath() { return nullptr; }
const char* TqGetCMapDataAddress() { return nullptr; }
int TqGetCMapDataSize() { return 0; }
void TqCheckImagePath(const char*) {}
void TqGdkThreadsEnter() {}
void TqGdkThreadsLeave() {}
int TqReadNandData(const char*, void*, int) { return 0; }

}  // extern "C"
