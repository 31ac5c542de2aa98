#include "engine/platform_clipboard.h"

#include "engine/gui_events.h"

namespace {

PlatformClipboard readers;

constexpr uint32_t kTextFormat = 2;

}  // namespace

void SetPlatformClipboard(const PlatformClipboard& given) { readers = given; }

const PlatformClipboard& ThePlatformClipboard() { return readers; }

bool FillPasteRequest(FennikEditRequest& request, uint32_t format, uint16_t native)
{
    int32_t kind = 0;
    int32_t length = 0;
    const void* block = nullptr;
    if (native != 0) {
        block = readers.native != nullptr ? readers.native(&kind, &length) : nullptr;
    } else if (format == kTextFormat) {
        block = readers.text != nullptr ? readers.text(&length) : nullptr;
    } else {
        block = readers.data != nullptr ? readers.data(format, &kind, &length) : nullptr;
    }
    if (block == nullptr) {
        return false;
    }
    request.clipboardFormat = static_cast<uint16_t>(format);
    request.data = block;
    request.length = length;
    // Text goes as plain text (kind 0) whichever reader gave it, with no native flag.
    if (format != kTextFormat) {
        request.nativeFlag = native;
        request.value6 = static_cast<uint16_t>(kind);
    }
    return true;
}

void ReleasePlatformClipboardBlock(const void* block)
{
    if (block != nullptr && readers.release != nullptr) {
        readers.release(const_cast<void*>(block));
    }
}
