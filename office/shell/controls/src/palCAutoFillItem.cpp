#include <cstring>

#include "common/component_heap.h"
#include "common/tq_string.h"
#include "controls/palCAutoFillData.h"

namespace {

// The quoted form of an id or a name: a quote and a backslash each with a backslash before.
bool AppendQuoted(palAutoFillFileHandle& handle, const char* key, const char* text)
{
    if (!handle.Append(key) || !handle.Append("\"", 1)) {
        return false;
    }
    for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c) {
        if ((*c == '"' || *c == '\\') && !handle.Append("\\", 1)) {
            return false;
        }
        if (!handle.Append(c, 1)) {
            return false;
        }
    }
    return handle.Append("\"\r\n");
}

tqResult CopyString(const char* text, char* buffer)
{
    if (text == nullptr || buffer == nullptr) {
        return palautofill::kFailed;
    }
    std::memcpy(buffer, text, std::strlen(text) + 1);
    return palautofill::kCounted;
}

tqResult StringLength(const char* text, int* out)
{
    if (text == nullptr || out == nullptr) {
        return palautofill::kFailed;
    }
    *out = static_cast<int>(std::strlen(text));
    return palautofill::kCounted;
}

}  // namespace

palCAutoFillItem::~palCAutoFillItem()
{
    common_IHeapInl_Free(id_);
    common_IHeapInl_Free(name_);
    while (values_.GetCount() > 0) {
        common_IHeapInl_Free(values_.RemoveElementAt(0));
    }
}

tqResult palCAutoFillItem::AddRef()
{
    ++refs_;
    return palautofill::kCounted;
}

tqResult palCAutoFillItem::Release()
{
    if (refs_ > 0 && --refs_ == 0) {
        delete this;
    }
    return palautofill::kCounted;
}

tqResult palCAutoFillItem::QueryInterface(ECLSID id, void** out)
{
    if (out == nullptr) {
        return palautofill::kFailed;
    }
    *out = id == palautofill::kItemClassId ? this : nullptr;
    if (*out == nullptr) {
        return palautofill::kFailed;
    }
    AddRef();
    return palautofill::kOk;
}

tqResult palCAutoFillItem::IGetName(char* buffer) { return CopyString(name_, buffer); }
tqResult palCAutoFillItem::IGetNameLength(int* out) { return StringLength(name_, out); }
tqResult palCAutoFillItem::IGetID(char* buffer) { return CopyString(id_, buffer); }
tqResult palCAutoFillItem::IGetIDLength(int* out) { return StringLength(id_, out); }

tqResult palCAutoFillItem::IGetDataCount(int* out)
{
    if (out == nullptr) {
        return palautofill::kFailed;
    }
    *out = values_.GetCount();
    return palautofill::kCounted;
}

tqResult palCAutoFillItem::IGetDataLength(int index, int* out)
{
    const char* value = ValueAt(index);
    if (value == nullptr || out == nullptr) {
        return palautofill::kFailed;
    }
    *out = static_cast<int>(std::strlen(value));
    return palautofill::kOk;
}

tqResult palCAutoFillItem::IGetData(int index, char* buffer)
{
    const char* value = ValueAt(index);
    if (value == nullptr || buffer == nullptr) {
        return palautofill::kFailed;
    }
    std::memcpy(buffer, value, std::strlen(value) + 1);
    return palautofill::kOk;
}

const char* palCAutoFillItem::ValueAt(int k) const
{
    if (k < 0 || k >= values_.GetCount()) {
        return nullptr;
    }
    return static_cast<const char*>(const_cast<tqVoidList&>(values_).ElementAt(k));
}

bool palCAutoFillItem::IsSameIdentifier(const char* id, const char* name) const
{
    if (id != nullptr && id_ != nullptr) {
        return std::strcmp(id, id_) == 0;
    }
    if (name != nullptr && name_ != nullptr) {
        return std::strcmp(name, name_) == 0;
    }
    return false;
}

int palCAutoFillItem::SetAutoFillData(const char* value, uint8_t modified)
{
    if (value == nullptr || *value == '\0') {
        return 0;
    }
    const int newest = values_.GetCount() - 1;
    if (newest >= 0 && std::strcmp(ValueAt(newest), value) == 0) {
        return 0;
    }
    char* copy = StringDump(value);
    if (copy == nullptr || values_.AddTail(copy) == 0) {
        common_IHeapInl_Free(copy);
        return 0;
    }
    // Only once the copy is in: a refusal leaves the list as it was.
    for (int k = values_.GetCount() - 2; k >= 0; --k) {
        if (std::strcmp(ValueAt(k), value) == 0) {
            common_IHeapInl_Free(values_.RemoveElementAt(k));
        }
    }
    modified_ = modified;
    return 1;
}

bool palCAutoFillItem::Replace(char*& slot, const char* text)
{
    if (text == nullptr) {
        return true;
    }
    char* copy = nullptr;
    if (*text != '\0') {
        copy = StringDump(text);
        if (copy == nullptr) {
            return false;
        }
    }
    common_IHeapInl_Free(slot);
    slot = copy;
    return true;
}

bool palCAutoFillItem::SetId(const char* id) { return Replace(id_, id); }
bool palCAutoFillItem::SetName(const char* name) { return Replace(name_, name); }

int palCAutoFillItem::GetMatchedDataList(const char* prefix, tqSingleLinkedList* out) const
{
    if (prefix == nullptr || *prefix == '\0' || out == nullptr) {
        return 0;
    }
    const size_t n = std::strlen(prefix);
    for (int k = 0; k < values_.GetCount(); ++k) {
        const char* value = ValueAt(k);
        if (std::strncmp(value, prefix, n) == 0) {
            out->AddHead(const_cast<char*>(value));
        }
    }
    return 1;
}

bool palCAutoFillItem::SaveItem(palAutoFillFileHandle& handle)
{
    if (values_.GetCount() == 0) {
        return true;
    }
    if ((handle.length > 0 && !handle.Append("\r\n")) || !handle.Append("[S]\r\n") ||
        !AppendQuoted(handle, "I=", id_) || !AppendQuoted(handle, "N=", name_)) {
        return false;
    }
    for (int k = 0; k < values_.GetCount(); ++k) {
        if (!handle.Append("D=") || !handle.Append(ValueAt(k)) || !handle.Append("\n")) {
            return false;
        }
    }
    if (!handle.Append("\r\n")) {
        return false;
    }
    modified_ = 0;
    return true;
}
