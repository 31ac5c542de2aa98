// The porting API's way to the interactive adapters: the virtual keypad, the platform
// clipboard, speech and printing.
#pragma once

#include <cstdint>

#include "common/tqRect.h"

using tqResult = uint32_t;

extern "C" {
// Success when the keypad was shown (or hidden) as asked; 0x80300000 otherwise or without a
// keypad. The others answer success.
tqResult pl_IVirtualKeypad_Show(uint8_t show);
tqResult pl_IVirtualKeypad_IsShow(uint8_t* shown);
tqResult pl_IVirtualKeypad_GetRect(tq_tagRECT* rect);
tqResult pl_IVirtualKeypad_ClearComposing();
tqResult pl_IVirtualKeypad_SetKeypadStyle(int32_t style);
tqResult pl_IVirtualKeypad_GetKeypadStyle(int32_t* style);

// The outcome arrives later as 4123 (printing) or 4124 (speech).
tqResult pl_IShell_Print(const char* path);
tqResult pl_IShell_TTSPlay(const uint16_t* text, int32_t length);
tqResult pl_IShell_TTSStop();

int pl_IsClipBoardData();
// The platform clipboard's text as a new zero-ended block and its length in characters; null
// when it holds none.
uint16_t* pl_GetClipBoardDataString(int32_t* length);
void pl_ReleaseClipBoardData(void* block);
// Marks the platform clipboard stale and deletes the engine's.
void pl_ClearClipBoardData();
void pl_ClipBoard_OpenUI();
void pl_ClipBoard_SetSupportType(int32_t mask);
// Types: 0 text, 1 engine HTML (0xC0FA), 2 engine data (0xC0FB). The text goes to the platform
// clipboard, the data to the engine's store; 0 when the store cannot be opened or written,
// and for a text whose bytes a 32-bit count cannot hold (nothing is placed).
int pl_SetClipBoardData(uint32_t callerId, int32_t type, const uint16_t* text, int32_t characters, const void* data,
                        int32_t size);
// A new block (free with pl_ReleaseClipBoardData): the engine's data when the platform still
// holds the engine's text (null for its own writer unless forced), else the platform's.
void* pl_GetClipBoardData(uint32_t callerId, int32_t* type, int32_t* length, int32_t force);
// The platform clipboard's (or the popup's pick's) data as a new block; null when none.
void* pl_ClipBoard_GetNativeData(int32_t* type, int32_t* length, int32_t fromPopup);
int pl_SetClipBoardHtmlRoot(uint32_t callerId, const char* text, int32_t length);
int pl_GetClpBoardHtmlRoot(uint32_t callerId, char* buffer);
const char* pl_GetClipBoardRootPath();
int pl_ClipBoardMakeDir(const char* name);
int pl_ClipBoardMakeSubDir(const char* name, const char* sub);
int pl_ClipBoardRemoveDir(const char* name);
int pl_ClipBoardRemoveSubDir(const char* name, const char* sub);
}
