#include "common/pl_editbox.h"

#include <cstdint>

#include "common/pl_results.h"

namespace {
constexpr int32_t kColumnWidth = 8;
constexpr int32_t kLineHeight = 16;
}  // namespace

extern "C" {

tqResult pl_IEditBox_CreateControl(const tq_tagRECT*, const tq_tagRECT*, const tq_tagPOINT*, long, long* handle,
                                   uint8_t, uint8_t)
{
    if (handle != nullptr) {
        *handle = 0;
    }
    return pl::kOk;
}

tqResult pl_IEditBox_DeleteControl(long, long) { return pl::kOk; }
tqResult pl_IEditBox_SetStyle(long, uint32_t) { return pl::kOk; }
tqResult pl_IEditBox_GetStyle(long, uint32_t*) { return pl::kOk; }
tqResult pl_IEditBox_SetColor(long, uint32_t, uint32_t) { return pl::kOk; }
tqResult pl_IEditBox_SetEditMode(long, int32_t) { return pl::kOk; }
tqResult pl_IEditBox_GetEditMode(long, int32_t*) { return pl::kOk; }
tqResult pl_IEditBox_ClearData(long) { return pl::kOk; }
tqResult pl_IEditBox_SetData(long, const char*) { return pl::kOk; }
tqResult pl_IEditBox_SetMaxDataLen(long, int32_t) { return pl::kOk; }
tqResult pl_IEditBox_GetData(long, char*, int32_t) { return pl::kOk; }
tqResult pl_IEditBox_GetDataLen(long, int32_t*) { return pl::kOk; }
tqResult pl_IEditBox_SetFormatString(long, const char*) { return pl::kOk; }
tqResult pl_IEditBox_Paint(long) { return pl::kOk; }
tqResult pl_IEditBox_KeyDown(long, int32_t, uint32_t) { return pl::kOk; }
tqResult pl_IEditBox_Focus(long, long) { return pl::kOk; }
tqResult pl_IEditBox_DeFocus(long, long) { return pl::kOk; }
tqResult pl_IEditBox_SetUnicodeData(long, const uint16_t*) { return pl::kOk; }
tqResult pl_IEditBox_GetUnicodeData(long, uint16_t*, int32_t) { return pl::kOk; }
tqResult pl_IEditBox_SetSoftKeyAction(long, int32_t) { return pl::kOk; }
tqResult pl_IEditBox_IsFocusChange(long) { return pl::kOk; }
tqResult pl_IEditBox_EditBlockChange(long, uint8_t) { return pl::kOk; }

tqResult pl_IEditBox_SetCursorPos(long, int32_t) { return pl::kFailed; }
tqResult pl_IEditBox_GetEditMode_Symbol(long, int32_t*) { return pl::kFailed; }
tqResult pl_IEditBox_GetCurrentPos(long, int32_t*) { return pl::kFailed; }
tqResult pl_IEditBox_MoveControl(long, const tq_tagRECT*) { return pl::kFailed; }
tqResult pl_IEditBox_OnSize(long, int32_t, int32_t) { return pl::kFailed; }
tqResult pl_IEditBox_SetFontSize(long, int32_t) { return pl::kFailed; }
tqResult pl_IEditBox_SetEditModeEx(long, int32_t) { return pl::kFailed; }
tqResult pl_IEditBox_GetEditModeEx(long, int32_t*) { return pl::kFailed; }
tqResult pl_IEditBox_GetEditModePos(long, tq_tagPOINT*) { return pl::kFailed; }
tqResult pl_IEditBox_AutomataCompelte(long) { return pl::kFailed; }
tqResult pl_IEditBox_SetFontName(long, const char*) { return pl::kFailed; }
tqResult pl_IEditBox_GetCursorPos(long, tq_tagPOINT*) { return pl::kFailed; }
tqResult pl_IEditBox_GetDataWidth(long, int32_t*) { return pl::kFailed; }
tqResult pl_IEditBox_SetSelect(long, int32_t, int32_t) { return pl::kFailed; }
tqResult pl_IEditBox_OnLButtonDown(long, int32_t, int32_t) { return pl::kFailed; }
tqResult pl_IEditBox_OnLButtonUp(long, int32_t, int32_t) { return pl::kFailed; }

tqResult pl_IEditBox_GetControlSize(uint16_t, int32_t columns, int32_t lines, tq_tagSIZE* size)
{
    if (size == nullptr) {
        return pl::kFailed;
    }
    // In 64 bits and held to the record's range: a huge count must not wrap the size.
    const auto cap = [](int64_t v) {
        return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v);
    };
    size->cx = cap(int64_t{columns} * kColumnWidth);
    size->cy = cap(int64_t{lines} * kLineHeight);
    return pl::kOk;
}

tqResult pl_IEditBox_GetMaxDataLen(int32_t flag, int32_t*) { return flag != 0 ? pl::kOk : pl::kFailed; }

}  // extern "C"
