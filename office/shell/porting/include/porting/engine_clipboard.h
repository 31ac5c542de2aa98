// The engine's clipboard store: what the engine copied, in its own formats, kept in four files
// under "./.clipboard" beside the plain text it put on the platform clipboard, so that a paste
// can tell whether the platform still holds the engine's copy.
#pragma once

#include <cstdint>

extern "C" {

enum : uint32_t {
    kClipboardUnicodeText = 13,
    kClipboardEngineHtml = 0xC0FA,
    kClipboardEngineData = 0xC0FB,
};

// Loads the store for `callerId`; 1.
int TqOpenClipboard(uint32_t callerId);
// Frees what was loaded; 1 also when nothing was open.
int TqCloseClipboard();
// Keeps `text` (the platform clipboard's copy) and `data` in `format`, in memory and on the
// store; 1, or 0 for bad arguments, no memory or a store that could not be written (memory
// then keeps the new data, and the store no longer pairs any text with a format).
int TqSetClipboardData(uint32_t format, const uint16_t* text, int characters, const void* data, int size);
// The data's size, copied into `destination` when given; 0 when closed or empty.
int TqGetClipboardData(void* destination);
// The stored format when `text` is the very text stored with it; else 0.
uint32_t TqGetClipboardFormat(const uint16_t* text, int characters);
// Who wrote the stored data; 0 when closed.
uint32_t TqGetClipboardCallerID();
// The HTML root of format 0xC0FA data; 1, or 0 without text, for another format or a store
// that could not be written.
int TqSetClipboardHtmlRoot(const char* text, int length);
// The root's length in bytes, copied when `destination` is given; 0 when closed or for
// another format.
int TqGetClipboardHtmlRoot(char* destination);
// Removes "./.clipboard" with everything in it and closes an open store; 1, 0 when it stays.
int TqDeleteClipboardData();
int TqClipboardMakeDirectory(const char* name);
int TqClipboardMakeSubDirectory(const char* name, const char* sub);
int TqClipboardRemoveDirectory(const char* name);
int TqClipboardRemoveSubDirectory(const char* name, const char* sub);
const char* TqGetClipboardRootPath();

}  // extern "C"
