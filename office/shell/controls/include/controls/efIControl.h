// The interface every control of the layer shares, and the records its owner-draw handlers
// receive.
#pragma once

#include <cstdint>

#include "common/component.h"
#include "common/tqRect.h"
#include "pal/efIWindow.h"
#include "pal/palCSkinManager.h"

class palCDC;

// Which soft key: 0 left, 1 middle, 2 right.
enum SOFTKEY : int32_t { kSoftKeyLeft = 0, kSoftKeyMiddle = 1, kSoftKeyRight = 2 };
using SOFTKEY_STATE = int32_t;
enum EPAL_KEY_ACTION : int32_t { kKeyAction0 = 0, kKeyAction1 = 1, kKeyAction2 = 2 };
// Keys after translation: 18 OK, 22 and 23 the default keys of actions 0 and 2.
enum ESDK_VKEY : int32_t {
    kVKeyUp = 14,
    kVKeyDown = 15,
    kVKeyLeft = 16,
    kVKeyRight = 17,
    kVKeyOk = 18,
    kVKeyClear = 19,
    kVKeySoft0 = 22,
    kVKeySoft2 = 23
};
enum EPAL_FontInfoType : int32_t { kFontInfoSize = 0, kFontInfoStyle = 1 };
enum EMW_CONTROL_VIEW_STATE : int32_t {
    kViewNormal = 0,
    kViewActivated = 1,
    kViewFocused = 2,
    kViewFocusedActivated = 3
};

struct MW_OD_SIZE_DATA {
    void* object;          // the control's own interface
    int32_t count;         // characters of the text, sample characters, or an edit box's columns
    int32_t lines;         // an edit box's lines, else 0
    const uint16_t* text;  // UTF-16, or null
    uint16_t sample;       // the character sizes are counted in
    uint8_t flag;
};

struct MW_OD_PAINT_DATA {
    void* object;
    palCDC* dc;
    tq_tagRECT rect;
};

struct __tagMarkerProperty {
    const char* text;
    int32_t length;
    tq_tagSIZE size;
};

using PAL_CONTROL_NOTIFY = unsigned int (*)(PAL_WINDOW_EVENT* event, long user);

class efIControl : public common_IUnknown {
public:
    virtual tqResult SetSoftKeyState(SOFTKEY key, SOFTKEY_STATE state) = 0;
    virtual tqResult GetSoftKeyState(SOFTKEY key, SOFTKEY_STATE* out) = 0;
    virtual tqResult SetSoftKeyAction(EPAL_KEY_ACTION action, ESDK_VKEY key) = 0;
    virtual tqResult SetFontInfo(EPAL_FontInfoType type, long value) = 0;
    virtual tqResult SetFont(void* object) = 0;
    virtual tqResult GetFontInfo(EPAL_FontInfoType type, long* out) = 0;
    virtual tqResult IGetViewState(EMW_CONTROL_VIEW_STATE* out) = 0;
    virtual tqResult ISetEnableState(uint8_t enable) = 0;
    virtual tqResult IGetEnableState(uint8_t* out) = 0;
};

namespace palctl {
constexpr ECLSID kControlInterfaceId = 4125;
constexpr tqResult kOk = 0x40360100u;
constexpr tqResult kCounted = 0x40000000u;
constexpr tqResult kKeyUsed = 0x00060107u;
constexpr tqResult kPointerNotUsed = 0x80320403u;
constexpr tqResult kBadArgument = 0x80320101u;
constexpr tqResult kNothingToDo = 0x80320100u;
constexpr tqResult kNotSupported = 0x80300000u;
constexpr tqResult kNoFont = 0x80361c00u;

// `*out` := `value`; a null `out` gives 0x80320101.
template <typename T, typename V>
tqResult Out(T* out, const V& value)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = static_cast<T>(value);
    return kOk;
}
}  // namespace palctl

// Check states of the box controls.
enum EPAL_ControlCheckState : int32_t { kCheckStateChecked = 1, kCheckStateUnchecked = 2 };

namespace palctl {
constexpr int32_t kChecked = kCheckStateChecked;
constexpr int32_t kUnchecked = kCheckStateUnchecked;
}  // namespace palctl
