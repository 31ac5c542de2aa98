// One link found in a message body, as the mail and instant-messaging answers list them.
#pragma once

#include <cstdint>

#include "yx/base/maps.h"
#include "yx/base/string.h"

class YxClientContext;

inline constexpr int32_t Yx_KEY_IPC_MARKUP_MSG = 0x107037;
inline constexpr int32_t Yx_KEY_IPC_MARKUP_LINKLIST = 0x107038;
inline constexpr int32_t Yx_KEY_IPC_MARKUP_TYPE = 0x107039;
inline constexpr int32_t Yx_KEY_IPC_MARKUP_OFFSET = 0x10703A;
inline constexpr int32_t Yx_KEY_IPC_MARKUP_LENGTH = 0x10703B;

enum YxDeviceIPCMessageBodyMarkupElementType : int32_t {
    Yx_IPC_MARKUP_EMAIL = 2,
    Yx_IPC_MARKUP_URL = 4,
    Yx_IPC_MARKUP_PHONE = 6,
};

// Offset and length in 16-bit characters of the body as it was answered.
class YxDeviceIPCMessageMarkupElement : public YxIntArrayMap {
public:
    YxDeviceIPCMessageMarkupElement(YxDeviceIPCMessageBodyMarkupElementType type, uint32_t offset, uint32_t length)
    {
        putInt(Yx_KEY_IPC_MARKUP_TYPE, type);
        putInt(Yx_KEY_IPC_MARKUP_OFFSET, static_cast<int32_t>(offset));
        putInt(Yx_KEY_IPC_MARKUP_LENGTH, static_cast<int32_t>(length));
    }
};

namespace yx::ipc {

// The links of a body that is answered as it stands, in order: the context's hook lists them
// when it can, else the rich-text parser finds those the option mask asks for.
YxObjectList bodyLinksOf(YxClientContext* context, YxString& body, uint32_t optionMask);

}  // namespace yx::ipc
