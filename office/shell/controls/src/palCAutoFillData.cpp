#include "controls/palCAutoFillData.h"

#include <cstring>

#include "common/component_heap.h"
#include "common/pl_file.h"
#include "common/tq_string.h"
#include "framework/palCFile.h"
#include "framework/palCGlVarList.h"
#include "framework/pal_whole_file.h"

namespace {

constexpr uint32_t kGrowth = 512;
// Files beyond this are not an autofill store; reading them would only exhaust the heap.
constexpr uint32_t kLargestFile = 16u << 20;

// The scan of the file's text: records of "[S]", quoted identifiers and "D=" value lines.
class RecordScanner {
public:
    RecordScanner(const char* bytes, uint32_t n) : bytes_(bytes), n_(n) {}

    bool AtEnd()
    {
        while (at_ < n_ && (bytes_[at_] == '\r' || bytes_[at_] == '\n')) {
            ++at_;
        }
        return at_ >= n_;
    }
    char Peek() const { return bytes_[at_]; }

    // "[S" and, later, "]\r\n".
    bool Section()
    {
        if (at_ + 1 >= n_ || bytes_[at_ + 1] != 'S') {
            return false;
        }
        const char* end = Find("]\r\n", at_ + 2);
        if (end == nullptr) {
            return false;
        }
        at_ = static_cast<uint32_t>(end - bytes_) + 3;
        return true;
    }

    // The value after the line's "=", up to its line feed; false without an "=" on the line.
    bool Value(const char** value, uint32_t* length)
    {
        uint32_t k = at_;
        while (k < n_ && bytes_[k] != '=' && bytes_[k] != '\n') {
            ++k;
        }
        if (k >= n_ || bytes_[k] != '=') {
            return false;
        }
        const uint32_t start = k + 1;
        uint32_t end = start;
        while (end < n_ && bytes_[end] != '\n') {
            ++end;
        }
        *value = bytes_ + start;
        *length = end - start;
        at_ = end < n_ ? end + 1 : end;
        return true;
    }

    enum class Found { kYes, kMalformed, kNoMemory };
    // The text after the next `="`, unescaped, to its closing quote, into `out` (a heap
    // string, null when empty).
    Found Identifier(char** out)
    {
        const char* open = Find("=\"", at_);
        if (open == nullptr) {
            return Found::kMalformed;
        }
        uint32_t k = static_cast<uint32_t>(open - bytes_) + 2;
        auto* text = static_cast<char*>(common_IHeapInl_Alloc(static_cast<int>(n_ - k + 1)));
        if (text == nullptr) {
            return Found::kNoMemory;
        }
        uint32_t length = 0;
        for (; k < n_ && bytes_[k] != '"'; ++k) {
            if (bytes_[k] == '\\' && k + 1 < n_) {
                ++k;
            }
            text[length++] = bytes_[k];
        }
        if (k >= n_) {
            common_IHeapInl_Free(text);
            return Found::kMalformed;  // no closing quote
        }
        text[length] = '\0';
        at_ = k + 1;
        if (length == 0) {
            common_IHeapInl_Free(text);
            text = nullptr;
        }
        *out = text;
        return Found::kYes;
    }

private:
    const char* Find(const char* what, uint32_t from) const
    {
        const size_t w = std::strlen(what);
        for (uint32_t k = from; k + w <= n_; ++k) {
            if (std::memcmp(bytes_ + k, what, w) == 0) {
                return bytes_ + k;
            }
        }
        return nullptr;
    }

    const char* bytes_;
    uint32_t n_;
    uint32_t at_ = 0;
};

// A value line's `length` bytes as the item's newest value; false when memory ran out.
bool TakeValue(palCAutoFillItem& item, const char* value, uint32_t length)
{
    char* copy = static_cast<char*>(common_IHeapInl_Alloc(static_cast<int>(length + 1)));
    if (copy == nullptr) {
        return false;
    }
    std::memcpy(copy, value, length);
    copy[length] = '\0';
    // Taken, nothing to take (a value that starts with a zero byte) or already the newest
    // (the same line twice in a row); else memory ran out.
    bool taken = item.SetAutoFillData(copy, 0) == 1 || copy[0] == '\0';
    if (!taken) {
        const char* newest = item.ValueAt(item.ValueCount() - 1);
        taken = newest != nullptr && std::strcmp(newest, copy) == 0;
    }
    common_IHeapInl_Free(copy);
    return taken;
}

}  // namespace

palAutoFillFileHandle::~palAutoFillFileHandle() { common_IHeapInl_Free(text); }

bool palAutoFillFileHandle::Append(const char* bytes, uint32_t n)
{
    if (length + n + 1 > capacity) {
        uint32_t grown = capacity;
        while (length + n + 1 > grown) {
            grown += kGrowth;
        }
        auto* bigger = static_cast<char*>(common_IHeapInl_Alloc(static_cast<int>(grown + 1)));
        if (bigger == nullptr) {
            return false;
        }
        std::memset(bigger, 0, grown + 1);
        if (text != nullptr) {
            std::memcpy(bigger, text, length);
        }
        common_IHeapInl_Free(text);
        text = bigger;
        capacity = grown;
    }
    std::memcpy(text + length, bytes, n);
    length += n;
    return true;
}

bool palAutoFillFileHandle::Append(const char* bytes)
{
    return Append(bytes, static_cast<uint32_t>(std::strlen(bytes)));
}

bool palAutoFillFileHandle::SaveDataToFile(const char* path)
{
    return Append("\r\n") && palfile::SaveWhole(path, text, length);
}

palCAutoFillData* palCAutoFillData::Instance()
{
    void* found = nullptr;
    if (common::Succeeded(palIGlVarMgr_GetVar(kGlVarAutoFill, &found))) {
        return static_cast<palCAutoFillData*>(found);
    }
    auto* store = new palCAutoFillData;
    if (store == nullptr) {
        return nullptr;
    }
    if (!common::Succeeded(palIGlVarMgr_RegisterVar(kGlVarAutoFill, store))) {
        delete store;
        return nullptr;
    }
    return store;
}

palCAutoFillData::palCAutoFillData() : common_ISingleton(framework::kMiddlewareScope) {}

palCAutoFillData::~palCAutoFillData()
{
    common_IHeapInl_Free(path_);
    DestroyItems();
    void* found = nullptr;
    if (common::Succeeded(palIGlVarMgr_GetVar(kGlVarAutoFill, &found)) && found == this) {
        palIGlVarMgr_UnRegisterVar(kGlVarAutoFill);
    }
}

tqResult palCAutoFillData::QueryInterface(ECLSID id, void** out)
{
    if (out == nullptr) {
        return palautofill::kFailed;
    }
    *out = id == palautofill::kStoreClassId ? static_cast<efIAutoFillData*>(this) : nullptr;
    return *out != nullptr ? palautofill::kOk : palautofill::kFailed;
}

void palCAutoFillData::DestroyItems()
{
    while (items_.GetCount() > 0) {
        static_cast<palCAutoFillItem*>(items_.RemoveElementAt(0))->Release();
    }
    walk_ = 0;
}

palCAutoFillItem* palCAutoFillData::Find(const char* id, const char* name)
{
    for (int k = 0; k < items_.GetCount(); ++k) {
        auto* item = static_cast<palCAutoFillItem*>(items_.ElementAt(k));
        if (item->IsSameIdentifier(id, name)) {
            return item;
        }
    }
    return nullptr;
}

tqResult palCAutoFillData::GetAutoFillItem(const char* id, const char* name, palCAutoFillItem** out)
{
    if ((id == nullptr && name == nullptr) || out == nullptr) {
        return palautofill::kBadArgument;
    }
    ReadFileOnce();
    *out = Find(id, name);
    return *out != nullptr ? palautofill::kOk : palautofill::kFailed;
}

tqResult palCAutoFillData::SetAutoFillItem(const char* id, const char* name, const char* value)
{
    if (value == nullptr || (id == nullptr && name == nullptr) || std::strchr(value, '\n') != nullptr) {
        return palautofill::kBadArgument;
    }
    if (!ReadFileOnce()) {
        return palautofill::kFailed;
    }
    if (palCAutoFillItem* item = Find(id, name)) {
        item->SetAutoFillData(value, 1);
        return palautofill::kOk;
    }
    auto* item = new palCAutoFillItem;
    if (item == nullptr) {
        return palautofill::kFailed;
    }
    item->AddRef();
    const bool named = id != nullptr ? item->SetId(id) : item->SetName(name);
    if (!named || (*value != '\0' && item->SetAutoFillData(value, 1) == 0) || items_.AddTail(item) == 0) {
        item->Release();
        return palautofill::kFailed;
    }
    return palautofill::kOk;
}

tqResult palCAutoFillData::SetFileName(const char* path)
{
    char* copy = StringDump(path);
    if (copy == nullptr) {
        return palautofill::kFailed;
    }
    if (path_ == nullptr || std::strcmp(path_, copy) != 0) {
        DestroyItems();
        read_ = 0;
    }
    common_IHeapInl_Free(path_);
    path_ = copy;
    return palautofill::kOk;
}

tqResult palCAutoFillData::SaveAutoFillDB()
{
    if (path_ == nullptr || items_.GetCount() == 0) {
        return palautofill::kNothingToDo;
    }
    return SaveAllAutoFillItemToFile();
}

tqResult palCAutoFillData::SaveAllAutoFillItemToFile()
{
    palAutoFillFileHandle handle;
    for (int k = 0; k < items_.GetCount(); ++k) {
        if (!static_cast<palCAutoFillItem*>(items_.ElementAt(k))->SaveItem(handle)) {
            return palautofill::kFailed;
        }
    }
    return handle.SaveDataToFile(path_) ? palautofill::kOk : palautofill::kFailed;
}

tqResult palCAutoFillData::ClearAutoFillItemList()
{
    DestroyItems();
    read_ = 1;
    palCFileManager* files = palCFileManager::Instance();
    char twin[512];
    if (path_ != nullptr && files != nullptr) {
        files->Remove(path_);
        // A twin a cut save left would bring the cleared values back at the next read.
        if (palfile::TwinPath(path_, twin, sizeof twin)) {
            files->Remove(twin);
        }
    }
    return palautofill::kOk;
}

tqResult palCAutoFillData::GetFirstAutoFillItem(palCAutoFillItem** out)
{
    walk_ = 0;
    return GetNextAutoFillItem(out);
}

tqResult palCAutoFillData::GetNextAutoFillItem(palCAutoFillItem** out)
{
    if (out == nullptr) {
        return palautofill::kFailed;
    }
    *out = walk_ < items_.GetCount() ? static_cast<palCAutoFillItem*>(items_.ElementAt(walk_++)) : nullptr;
    return *out != nullptr ? palautofill::kOk : palautofill::kFailed;
}

bool palCAutoFillData::ReadFileOnce()
{
    if (read_ == 0 && BuildAutoFillInitialList()) {
        read_ = 1;
    }
    return read_ != 0;
}

bool palCAutoFillData::BuildAutoFillInitialList()
{
    DestroyItems();
    if (path_ == nullptr) {
        return true;
    }
    if (!palfile::RecoverTwin(path_)) {
        return false;
    }
    uint32_t read = 0;
    char* bytes = palfile::ReadWhole(path_, kLargestFile, &read);
    PAL_FILE_INFO info{};
    if (bytes == nullptr) {
        // Only a file that is not there, or empty, holds no records.
        return !common::Succeeded(pl_IFileMgr_IsExist(path_)) ||
               (common::Succeeded(pl_IFileMgr_GetInfo(path_, &info)) && info.size == 0);
    }
    const Parse parsed = ParseRecords(bytes, read);
    common_IHeapInl_Free(bytes);
    if (parsed == Parse::kMalformed) {
        ClearAutoFillItemList();
    } else if (parsed == Parse::kNoMemory) {
        // What was read is not the whole store: a save of it would drop the rest.
        DestroyItems();
        return false;
    }
    return true;
}

palCAutoFillData::Parse palCAutoFillData::ParseRecords(const char* bytes, uint32_t n)
{
    RecordScanner scan(bytes, n);
    palCAutoFillItem* item = nullptr;
    while (!scan.AtEnd()) {
        const char key = scan.Peek();
        if (key == '[') {
            if (!scan.Section()) {
                return Parse::kMalformed;
            }
            item = new palCAutoFillItem;
            if (item == nullptr) {
                return Parse::kNoMemory;
            }
            item->AddRef();
            if (items_.AddTail(item) == 0) {
                item->Release();
                return Parse::kNoMemory;
            }
            continue;
        }
        if (item == nullptr) {
            return Parse::kMalformed;  // nothing before the first section
        }
        if (key == 'D') {
            const char* value = nullptr;
            uint32_t length = 0;
            if (!scan.Value(&value, &length)) {
                return Parse::kMalformed;
            }
            if (length > 0 && !TakeValue(*item, value, length)) {
                return Parse::kNoMemory;
            }
            continue;
        }
        char* text = nullptr;
        const RecordScanner::Found found = scan.Identifier(&text);
        if (found != RecordScanner::Found::kYes) {
            return found == RecordScanner::Found::kMalformed ? Parse::kMalformed : Parse::kNoMemory;
        }
        const bool kept = key == 'I' ? item->SetId(text) : key == 'N' ? item->SetName(text) : true;
        common_IHeapInl_Free(text);
        if (!kept) {
            return Parse::kNoMemory;
        }
    }
    return Parse::kRecords;
}
