// The paths of fonts, bookmarks and temporary files, and the font data the engine may
// hold in memory. Each getter returns gTempPath (slash-separated), or null.
#pragma once

#include <cstdint>

class GString;

// What the path layer needs of the engine's font manager, filled by the engine at start-up.
// A hook left null answers as when no Painter or font manager exists.
struct TqFontManagerHooks {
    const char* (*defaultFontFilePath)();
    // The font data held in memory, null when none.
    const char* (*fontDataAddress)();
    int (*fontDataSize)();
    int (*isBulletFont)(const char* name, int length);
};
extern TqFontManagerHooks gTqFontManagerHooks;

extern "C" {

const char* TqGetFontFilePath();
const char* TqGetFontFilePath2();
const char* TqGetFontFilePath3();
const char* TqGetPDFFontFilePath();
const char* TqGetBookmarkPath();
const char* TqGetTempPath();
const char* TqGetDefaultFontFilePath();
const char* TqGetDefaultPDFFontFilePath(GString* unused);
void TqGetSystemFont(char* name);
const char* TqGetFontDataAddress();
int TqGetFontDataSize();
int TqIsBulletFont(const char* name, int length);
int TqGetResString(int id, uint16_t* buffer, int size);
const char* TqGetBlankImagePath();
const char* TqGetCMapDataAddress();
int TqGetCMapDataSize();
void TqCheckImagePath(const char* path);
void TqGdkThreadsEnter();
void TqGdkThreadsLeave();
int TqReadNandData(const char* name, void* buffer, int size);

}  // extern "C"
