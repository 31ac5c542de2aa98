#include "pal/palCResource.h"

#include "common/component_heap.h"
#include "pal/palCLanguageEx.h"
#include "pal/window_results.h"

using namespace palwin;

namespace {

// The system's default multibyte character set.
constexpr auto kDefaultCharset = static_cast<__ENET_MIMECHARSET>(70);

}  // namespace

tqResult palCResource::AddRef()
{
    ++refs_;
    return kCounted;
}

tqResult palCResource::Release()
{
    if (refs_ > 0 && --refs_ == 0) {
        delete this;
    }
    return kCounted;
}

tqResult palCResource::AddText(int id, char* text)
{
    if (!IsTextId(id) || text == nullptr || text[0] == '\0') {
        return kFailed;
    }
    palCLanguageEx* language = palCLanguageEx::Instance();
    unsigned int length = 0;
    if (language == nullptr || language->GetUnicodeLength(kDefaultCharset, text, &length) != palCLanguageEx::kDone) {
        return kFailed;
    }
    auto* units = static_cast<uint16_t*>(common_IHeapInl_Alloc(static_cast<int>((length + 1) * sizeof(uint16_t))));
    if (units == nullptr) {
        return kFailed;
    }
    const tqResult converted = language->MultibyteToUnicode(kDefaultCharset, text, units, static_cast<int>(length + 1));
    if (converted == palCLanguageEx::kDone) {
        wide_[id].Assign(units, length);
        texts_[id] = text;
    }
    common_IHeapInl_Free(units);
    return converted == palCLanguageEx::kDone ? kOk : kFailed;
}

tqResult palCResource::GetText(int id, char** out)
{
    if (!IsTextId(id) || out == nullptr) {
        return kFailed;
    }
    *out = texts_[id];
    return kOk;
}

tqResult palCResource::AddTextEx(int id, unsigned long value)
{
    if (!IsTextId(id)) {
        return kFailed;
    }
    texts_[id] = nullptr;
    wide_[id].SetID(value);
    return kOk;
}

tqResult palCResource::GetTextEx(int id, unsigned long* out)
{
    if (!IsTextId(id) || out == nullptr) {
        return kFailed;
    }
    *out = wide_[id].GetID();
    return kOk;
}

tqResult palCResource::AddBinary(int id, void* data, int length)
{
    if (id != 0) {
        return kFailed;
    }
    binary_ = data;
    binaryLength_ = length;
    return kOk;
}

tqResult palCResource::GetBinary(int id, void** data, int* length)
{
    if (id != 0 || data == nullptr || length == nullptr) {
        return kFailed;
    }
    *data = binary_;
    *length = binaryLength_;
    return kOk;
}
