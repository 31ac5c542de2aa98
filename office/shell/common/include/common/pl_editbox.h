// The porting API's native edit control. This platform has none for the office application:
// the entries answer fixed words and change nothing (the pal edit box draws and edits its
// text itself), but the control size is measured on a fixed grid.
#pragma once

#include <cstdint>

#include "common/tqRect.h"

using tqResult = uint32_t;

extern "C" {
// 0x40300000 each; `pl_IEditBox_CreateControl` leaves the handle 0.
tqResult pl_IEditBox_CreateControl(const tq_tagRECT* editRect, const tq_tagRECT* windowRect,
                                   const tq_tagPOINT* viewportOrigin, long shell, long* handle, uint8_t symbolMode,
                                   uint8_t blockMode);
tqResult pl_IEditBox_DeleteControl(long shell, long handle);
tqResult pl_IEditBox_SetStyle(long handle, uint32_t style);
tqResult pl_IEditBox_GetStyle(long handle, uint32_t* style);
tqResult pl_IEditBox_SetColor(long handle, uint32_t text, uint32_t background);
tqResult pl_IEditBox_SetEditMode(long handle, int32_t mode);
tqResult pl_IEditBox_GetEditMode(long handle, int32_t* mode);
tqResult pl_IEditBox_ClearData(long handle);
tqResult pl_IEditBox_SetData(long handle, const char* text);
tqResult pl_IEditBox_SetMaxDataLen(long handle, int32_t length);
tqResult pl_IEditBox_GetData(long handle, char* buffer, int32_t size);
tqResult pl_IEditBox_GetDataLen(long handle, int32_t* length);
tqResult pl_IEditBox_SetFormatString(long handle, const char* format);
tqResult pl_IEditBox_Paint(long handle);
tqResult pl_IEditBox_KeyDown(long handle, int32_t key, uint32_t param);
tqResult pl_IEditBox_Focus(long handle, long shell);
tqResult pl_IEditBox_DeFocus(long handle, long shell);
tqResult pl_IEditBox_SetUnicodeData(long handle, const uint16_t* text);
tqResult pl_IEditBox_GetUnicodeData(long handle, uint16_t* buffer, int32_t size);
tqResult pl_IEditBox_SetSoftKeyAction(long handle, int32_t action);
tqResult pl_IEditBox_IsFocusChange(long handle);
tqResult pl_IEditBox_EditBlockChange(long handle, uint8_t block);

// 0x80300000 each.
tqResult pl_IEditBox_SetCursorPos(long handle, int32_t position);
tqResult pl_IEditBox_GetEditMode_Symbol(long handle, int32_t* mode);
tqResult pl_IEditBox_GetCurrentPos(long handle, int32_t* position);
tqResult pl_IEditBox_MoveControl(long handle, const tq_tagRECT* rect);
tqResult pl_IEditBox_OnSize(long handle, int32_t width, int32_t height);
tqResult pl_IEditBox_SetFontSize(long handle, int32_t size);
tqResult pl_IEditBox_SetEditModeEx(long handle, int32_t mode);
tqResult pl_IEditBox_GetEditModeEx(long handle, int32_t* mode);
tqResult pl_IEditBox_GetEditModePos(long handle, tq_tagPOINT* position);
tqResult pl_IEditBox_AutomataCompelte(long handle);
tqResult pl_IEditBox_SetFontName(long handle, const char* name);
tqResult pl_IEditBox_GetCursorPos(long handle, tq_tagPOINT* position);
tqResult pl_IEditBox_GetDataWidth(long handle, int32_t* width);
tqResult pl_IEditBox_SetSelect(long handle, int32_t from, int32_t to);
tqResult pl_IEditBox_OnLButtonDown(long handle, int32_t x, int32_t y);
tqResult pl_IEditBox_OnLButtonUp(long handle, int32_t x, int32_t y);

// Width = columns x 8 and height = lines x 16; 0x40300000 (0x80300000 for a null size).
tqResult pl_IEditBox_GetControlSize(uint16_t sample, int32_t columns, int32_t lines, tq_tagSIZE* size);
// 0x40300000 for a non-zero flag, else 0x80300000.
tqResult pl_IEditBox_GetMaxDataLen(int32_t flag, int32_t* length);
}
