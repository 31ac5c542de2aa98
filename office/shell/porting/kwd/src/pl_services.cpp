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

// The platform clipboard's current item (or the popup's pick) in a new zeroed block of its
// size plus a terminator; null when there is none.
uint16_t* RetrievedBlock(bool fromPopup, int& kind, int& size)
{
    xbaClipBoard& clipboard = *xbaClipBoard::instance();
    const auto read = [&](uint16_t* buffer, int& bytes) {
        return fromPopup ? clipboard.RetrieveUI(kind, buffer, bytes) : clipboard.Retrieve(kind, buffer, bytes);
    };
    size = 0;
    if (read(nullptr, size) == 0 || size <= 0) {
        return nullptr;
    }
    auto* block = static_cast<uint16_t*>(xbaHeap__Malloc(size + 2));
    if (block != nullptr) {
        std::memset(block, 0, static_cast<size_t>(size) + 2);
        int room = size + 2;
        read(block, room);
    }
    return block;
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
    int kind = 0;
    int size = 0;
    uint16_t* block = RetrievedBlock(false, kind, size);
    if (block != nullptr && length != nullptr) {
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

int pl_SetClipBoardData(uint32_t callerId, int32_t type, const uint16_t* text, int32_t characters, const void* data,
                        int32_t size)
{
    const int bytes = xbaClipBoard::TextBytes(characters);
    if (text == nullptr || bytes < 0) {
        return 0;
    }
    constexpr uint32_t kFormats[] = {kClipboardUnicodeText, kClipboardEngineHtml, kClipboardEngineData};
    const bool known = type >= 0 && type <= 2;
    const int kind = known ? type + 1 : 1;
    const uint32_t format = known ? kFormats[type] : kClipboardUnicodeText;
    xbaClipBoard::instance()->Copy(kind, text, bytes);
    if (data == nullptr || size < 1) {
        TqDeleteClipboardData();
        return 1;
    }
    if (TqOpenClipboard(callerId) == 0) {
        return 0;
    }
    const int stored = TqSetClipboardData(format, text, characters, data, size);
    TqCloseClipboard();
    return stored;
}

void* pl_ClipBoard_GetNativeData(int32_t* type, int32_t* length, int32_t fromPopup)
{
    int kind = 0;
    int size = 0;
    uint16_t* block = RetrievedBlock(fromPopup != 0, kind, size);
    if (block == nullptr) {
        return nullptr;
    }
    const int answered = kind == 2 ? 1 : kind == 3 ? 2 : 0;
    if (type != nullptr) {
        *type = answered;
    }
    if (length != nullptr) {
        *length = answered == 1 ? size : size / 2;
    }
    return block;
}

void* pl_GetClipBoardData(uint32_t callerId, int32_t* type, int32_t* length, int32_t force)
{
    if (TqOpenClipboard(callerId) == 0) {
        return nullptr;
    }
    int32_t nativeType = 0;
    int32_t nativeLength = 0;
    void* native = pl_ClipBoard_GetNativeData(&nativeType, &nativeLength, 0);
    const int characters = nativeType == 1 ? nativeLength / 2 : nativeLength;
    const uint32_t format =
        native != nullptr ? TqGetClipboardFormat(static_cast<const uint16_t*>(native), characters) : 0;
    void* answer = nullptr;
    if (format == 0) {
        answer = native;
        if (type != nullptr) {
            *type = nativeType;
        }
        if (length != nullptr) {
            *length = nativeLength;
        }
    } else if (TqGetClipboardCallerID() != callerId || force != 0) {
        const int size = TqGetClipboardData(nullptr);
        auto* block = static_cast<char*>(xbaHeap__Malloc(size + 2));
        if (block != nullptr) {
            std::memset(block, 0, static_cast<size_t>(size) + 2);
            if (TqGetClipboardData(block) == size) {
                answer = block;
                const int32_t answered = format == kClipboardEngineHtml ? 1 : format == kClipboardEngineData ? 2 : 0;
                if (type != nullptr) {
                    *type = answered;
                }
                if (length != nullptr) {
                    *length = answered == 0 ? size / 2 : size;
                }
            } else {
                xbaHeap__Free(block);
            }
        }
    }
    if (answer != native) {
        xbaHeap__Free(native);
    }
    TqCloseClipboard();
    return answer;
}

int pl_SetClipBoardHtmlRoot(uint32_t callerId, const char* text, int32_t length)
{
    if (TqOpenClipboard(callerId) == 0) {
        return 0;
    }
    const int set = TqSetClipboardHtmlRoot(text, length);
    TqCloseClipboard();
    return set;
}

int pl_GetClpBoardHtmlRoot(uint32_t callerId, char* buffer)
{
    if (TqOpenClipboard(callerId) == 0) {
        return 0;
    }
    const int found = TqGetClipboardHtmlRoot(buffer) > 0 ? 1 : 0;
    TqCloseClipboard();
    return found;
}

const char* pl_GetClipBoardRootPath() { return TqGetClipboardRootPath(); }
int pl_ClipBoardMakeDir(const char* name) { return TqClipboardMakeDirectory(name); }
int pl_ClipBoardMakeSubDir(const char* name, const char* sub) { return TqClipboardMakeSubDirectory(name, sub); }
int pl_ClipBoardRemoveDir(const char* name) { return TqClipboardRemoveDirectory(name); }
int pl_ClipBoardRemoveSubDir(const char* name, const char* sub) { return TqClipboardRemoveSubDirectory(name, sub); }

}  // extern "C"
