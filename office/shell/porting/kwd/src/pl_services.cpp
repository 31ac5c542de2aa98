#include "porting_kwd/pl_services.h"

#include <cstring>
#include <string>

#include "common/pl_results.h"
#include "kwd/base/string.h"
#include "porting/engine_clipboard.h"
#include "xba/xbaClipBoard.h"
#include "xba/xbaHostApplet.h"
#include "xba/xbaPrint.h"
#include "xba/xbaTTS.h"
#include "xba/xbaVirtualKeypad.h"

namespace {

xbaVirtualKeypad* Keypad()
{
    xbaHostApplet* applet = xbaHostApplet::instance();
    return applet != nullptr ? applet->VirtualKeypad() : nullptr;
}

template <typename Work>
tqResult OnKeypad(Work work)
{
    if (xbaVirtualKeypad* keypad = Keypad()) {
        work(*keypad);
    }
    return pl::kOk;
}

}  // namespace

extern "C" {

tqResult pl_IVirtualKeypad_Show(uint8_t show)
{
    xbaVirtualKeypad* keypad = Keypad();
    return keypad != nullptr && keypad->ShowKeypad(show != 0) ? pl::kOk : pl::kFailed;
}

tqResult pl_IVirtualKeypad_IsShow(uint8_t* shown)
{
    return OnKeypad([&](xbaVirtualKeypad& keypad) {
        if (shown != nullptr) {
            *shown = keypad.IsKeypadOpened() ? 1 : 0;
        }
    });
}

tqResult pl_IVirtualKeypad_GetRect(tq_tagRECT* rect)
{
    return OnKeypad([&](xbaVirtualKeypad& keypad) {
        if (rect != nullptr) {
            int left = rect->left, top = rect->top, right = rect->right, bottom = rect->bottom;
            keypad.GetRect(left, top, right, bottom);
            *rect = {left, top, right, bottom};
        }
    });
}

tqResult pl_IVirtualKeypad_ClearComposing()
{
    return OnKeypad([](xbaVirtualKeypad& keypad) { keypad.ClearComposing(); });
}

tqResult pl_IVirtualKeypad_SetKeypadStyle(int32_t style)
{
    return OnKeypad([&](xbaVirtualKeypad& keypad) { keypad.SetKeypadStyle(style); });
}

tqResult pl_IVirtualKeypad_GetKeypadStyle(int32_t* style)
{
    return OnKeypad([&](xbaVirtualKeypad& keypad) {
        if (style != nullptr) {
            int answered = 0;
            keypad.GetKeypadStyle(answered);
            *style = answered;
        }
    });
}

tqResult pl_IShell_Print(const char* path)
{
    xbaPrint::instance()->Print(path);
    return pl::kOk;
}

tqResult pl_IShell_TTSPlay(const uint16_t* text, int32_t length)
{
    if (text == nullptr || length <= 0) {
        return pl::kFailed;
    }
    std::u16string units(text, text + length);
    xbaTTS::instance()->Play(Kwd::Base::String(units.c_str()));
    return pl::kOk;
}

tqResult pl_IShell_TTSStop()
{
    xbaTTS::instance()->Stop();
    return pl::kOk;
}

int pl_IsClipBoardData() { return xbaClipBoard::instance()->GetCount() > 0 ? 1 : 0; }

uint16_t* pl_GetClipBoardDataString(int32_t* length)
{
    xbaClipBoard& clipboard = *xbaClipBoard::instance();
    int kind = 0;
    int size = 0;
    if (clipboard.Retrieve(kind, nullptr, size) == 0 || size <= 0) {
        return nullptr;
    }
    auto* block = static_cast<uint16_t*>(xbaHeap__Malloc(size + 2));
    if (block == nullptr) {
        return nullptr;
    }
    std::memset(block, 0, static_cast<size_t>(size) + 2);
    int room = size + 2;
    clipboard.Retrieve(kind, block, room);
    if (length != nullptr) {
        *length = size / 2;
    }
    return block;
}

void pl_ReleaseClipBoardData(void* block) { xbaHeap__Free(block); }

void pl_ClearClipBoardData()
{
    xbaClipBoard::instance()->Clear();
    TqDeleteClipboardData();
}

void pl_ClipBoard_OpenUI() { xbaClipBoard::instance()->OpenUI(); }

void pl_ClipBoard_SetSupportType(int32_t mask) { xbaClipBoard::instance()->SetSupportType(mask); }

}  // extern "C"
