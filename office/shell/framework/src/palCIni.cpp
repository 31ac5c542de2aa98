#include "framework/palCIni.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "common/component_heap.h"
#include "common/tq_string.h"
#include "common/pl_file.h"
#include "framework/palCFile.h"
#include "framework/pal_whole_file.h"

namespace {

// A heap copy of `length` bytes; null for none (an empty text is no text).
char* Dump(const char* text, size_t length)
{
    if (length == 0 || length >= 0x7FFFFFFF) {
        return nullptr;
    }
    auto* copy = static_cast<char*>(common_IHeapInl_Alloc(static_cast<int>(length + 1)));
    if (copy != nullptr) {
        std::memcpy(copy, text, length);
        copy[length] = '\0';
    }
    return copy;
}

// Copies `text` into `buffer`, cut to length - 1 characters.
void CopyOut(const char* text, char* buffer, int length)
{
    std::memset(buffer, 0, static_cast<size_t>(length));
    std::strncpy(buffer, text, static_cast<size_t>(length) - 1);
}

// A NUL would cut the key, value or name it sits in when kept as a C string, so that
// "k\0x=evil" set "k": a line holding one breaks the grammar, as a line without '=' does.
bool HoldsNul(const char* from, const char* end)
{
    return std::memchr(from, '\0', static_cast<size_t>(end - from)) != nullptr;
}

const char* Find(const char* from, const char* end, const char* what)
{
    const size_t n = std::strlen(what);
    for (const char* p = from; p + n <= end; ++p) {
        if (std::memcmp(p, what, n) == 0) {
            return p;
        }
    }
    return nullptr;
}

}  // namespace

pal_INI_FileHandle::~pal_INI_FileHandle() { common_IHeapInl_Free(buffer_); }

bool pal_INI_FileHandle::IncreaseBuffer()
{
    // By its own size once past 500: a step of 500 bytes each made saving quadratic.
    const uint32_t step = std::max<uint32_t>(500, capacity_);
    if (capacity_ > 0x7FFFFFFEu - step) {
        return false;
    }
    const uint32_t capacity = capacity_ + step;
    auto* grown = static_cast<char*>(common_IHeapInl_Alloc(static_cast<int>(capacity + 1)));
    if (grown == nullptr) {
        return false;
    }
    std::memset(grown, 0, capacity + 1);
    if (buffer_ != nullptr) {
        std::memcpy(grown, buffer_, length_);
    }
    common_IHeapInl_Free(buffer_);
    buffer_ = grown;
    capacity_ = capacity;
    return true;
}

bool pal_INI_FileHandle::Append(const char* text)
{
    const size_t n = std::strlen(text);
    while (length_ + n > capacity_) {
        if (!IncreaseBuffer()) {
            return false;
        }
    }
    std::memcpy(buffer_ + length_, text, n);
    length_ += static_cast<uint32_t>(n);
    buffer_[length_] = '\0';
    return true;
}

palCIni::~palCIni()
{
    while (sections_.GetCount() > 0) {
        FreeSection(static_cast<pal_INI_Item*>(sections_.RemoveElementAt(0)));
    }
}

tqResult palCIni::AddRef()
{
    ++refs_;
    return common::kResultOk;
}

tqResult palCIni::Release()
{
    if (--refs_ <= 0) {
        delete this;
    }
    return common::kResultOk;
}

tqResult palCIni::QueryInterface(ECLSID id, void** out)
{
    if (out == nullptr) {
        return palini::kFailed;
    }
    *out = id == kClassId ? this : nullptr;
    return id == kClassId ? palini::kOk : palini::kFailed;
}

void palCIni::FilePath(char (&path)[kPathBytes]) const { std::snprintf(path, sizeof path, "./%s", fileName_); }

tqResult palCIni::Open(const char* name)
{
    // A name cut to the 49 characters kept would open another file.
    if (name == nullptr || std::strlen(name) >= palini::kNameBytes) {
        return palini::kFailed;
    }
    std::memset(fileName_, 0, sizeof fileName_);
    std::strcpy(fileName_, name);
    char path[kPathBytes];
    FilePath(path);
    // A save cut after the old file went leaves only its twin, which is whole.
    palfile::RecoverTwin(path);
    uint32_t size = 0;
    char* text = palfile::ReadWhole(path, 0x7FFFFFFE, &size);
    const bool ok = text != nullptr && Parse(text, size);
    common_IHeapInl_Free(text);
    return ok ? palini::kOk : palini::kFailed;
}

bool palCIni::Parse(const char* text, uint32_t size)
{
    const char* end = text + size;
    pal_INI_Item* section = nullptr;
    for (const char* at = text; at < end;) {
        if (*at == '\r' || *at == '\n') {
            ++at;
            continue;
        }
        if (*at == '[') {
            const char* close = Find(at + 1, end, "]\r\n");
            if (close == nullptr || HoldsNul(at, close)) {
                return false;
            }
            section = AddSection(at + 1, static_cast<size_t>(close - at - 1));
            if (section == nullptr) {
                return false;
            }
            at = close + 3;
            continue;
        }
        const char* lineEnd = Find(at, end, "\r\n");
        const char* next = lineEnd != nullptr ? lineEnd + 2 : end;
        if (lineEnd == nullptr) {
            // Only a final line whose second-to-last byte is a space may lack its line end;
            // its trailing spaces are cut.
            if (size < 2 || text[size - 2] != ' ') {
                return false;
            }
            lineEnd = end;
            while (lineEnd > at && lineEnd[-1] == ' ') {
                --lineEnd;
            }
        }
        const auto* equals = static_cast<const char*>(std::memchr(at, '=', static_cast<size_t>(lineEnd - at)));
        if (equals == nullptr || HoldsNul(at, lineEnd)) {
            return false;
        }
        if (section != nullptr && equals > at &&
            !SetKey(section, at, static_cast<size_t>(equals - at), equals + 1,
                    static_cast<size_t>(lineEnd - equals - 1))) {
            return false;
        }
        at = next;
    }
    return true;
}

pal_INI_Item* palCIni::FindSection(const char* name)
{
    for (int k = 0; k < sections_.GetCount(); ++k) {
        auto* section = static_cast<pal_INI_Item*>(sections_.ElementAt(k));
        if (std::strcmp(section->name, name) == 0) {
            return section;
        }
    }
    return nullptr;
}

pal_INI_Item* palCIni::AddSection(const char* name, size_t length)
{
    void* memory = common_IHeapInl_Alloc(static_cast<int>(sizeof(pal_INI_Item)));
    if (memory == nullptr) {
        return nullptr;
    }
    auto* section = new (memory) pal_INI_Item{};
    std::memcpy(section->name, name, std::min(length, palini::kNameBytes - 1));
    if (sections_.AddTail(section) == 0) {
        FreeSection(section);
        return nullptr;
    }
    return section;
}

pal_INI_Entry* palCIni::FindKey(pal_INI_Item* section, const char* key)
{
    for (int k = 0; k < section->keys.GetCount(); ++k) {
        auto* entry = static_cast<pal_INI_Entry*>(section->keys.ElementAt(k));
        if (entry->key != nullptr && std::strcmp(entry->key, key) == 0) {
            return entry;
        }
    }
    return nullptr;
}

bool palCIni::SetKey(pal_INI_Item* section, const char* key, size_t keyLength, const char* value, size_t valueLength)
{
    char* keyCopy = Dump(key, keyLength);
    if (keyCopy == nullptr) {
        return false;
    }
    char* valueCopy = Dump(value, valueLength);
    if (valueCopy == nullptr && valueLength > 0) {
        common_IHeapInl_Free(keyCopy);
        return false;
    }
    if (pal_INI_Entry* entry = FindKey(section, keyCopy)) {
        common_IHeapInl_Free(keyCopy);
        common_IHeapInl_Free(entry->value);
        entry->value = valueCopy;
        return true;
    }
    auto* entry = static_cast<pal_INI_Entry*>(common_IHeapInl_Alloc(static_cast<int>(sizeof(pal_INI_Entry))));
    if (entry == nullptr) {
        common_IHeapInl_Free(keyCopy);
        common_IHeapInl_Free(valueCopy);
        return false;
    }
    *entry = pal_INI_Entry{keyCopy, valueCopy};
    if (section->keys.AddTail(entry) == 0) {
        FreeEntry(entry);
        return false;
    }
    return true;
}

void palCIni::FreeEntry(pal_INI_Entry* entry)
{
    common_IHeapInl_Free(entry->key);
    common_IHeapInl_Free(entry->value);
    common_IHeapInl_Free(entry);
}

void palCIni::FreeSection(pal_INI_Item* section)
{
    while (section->keys.GetCount() > 0) {
        FreeEntry(static_cast<pal_INI_Entry*>(section->keys.RemoveElementAt(0)));
    }
    section->~pal_INI_Item();
    common_IHeapInl_Free(section);
}

tqResult palCIni::GetString(const char* section, const char* key, char* buffer, int length)
{
    if (section == nullptr || key == nullptr || buffer == nullptr || length <= 0) {
        return palini::kFailed;
    }
    pal_INI_Item* found = FindSection(section);
    pal_INI_Entry* entry = found != nullptr ? FindKey(found, key) : nullptr;
    if (entry == nullptr || entry->value == nullptr) {
        return palini::kFailed;
    }
    CopyOut(entry->value, buffer, length);
    return palini::kOk;
}

tqResult palCIni::WriteString(const char* section, const char* key, const char* value)
{
    if (section == nullptr) {
        return palini::kFailed;
    }
    pal_INI_Item* found = FindSection(section);
    if (found != nullptr && key == nullptr && value == nullptr) {
        sections_.RemoveElement(found);
        FreeSection(found);
        dirty_ = 1;
        return palini::kOk;
    }
    if (key == nullptr || key[0] == '\0') {
        return palini::kFailed;
    }
    if (found == nullptr) {
        found = AddSection(section, std::strlen(section));
        if (found == nullptr) {
            return palini::kFailed;
        }
    } else if (pal_INI_Entry* entry = FindKey(found, key)) {
        if (value != nullptr && entry->value != nullptr && std::strcmp(entry->value, value) == 0) {
            return palini::kOk;
        }
    }
    dirty_ = 1;
    return SetKey(found, key, std::strlen(key), value != nullptr ? value : "",
                  value != nullptr ? std::strlen(value) : 0)
               ? palini::kOk
               : palini::kFailed;
}

tqResult palCIni::DeleteString(const char* section, const char* key)
{
    pal_INI_Item* found = section != nullptr ? FindSection(section) : nullptr;
    pal_INI_Entry* entry = found != nullptr && key != nullptr ? FindKey(found, key) : nullptr;
    if (entry == nullptr) {
        return palini::kFailed;
    }
    found->keys.RemoveElement(entry);
    FreeEntry(entry);
    dirty_ = 1;
    return palini::kOk;
}

bool palCIni::BuildText(pal_INI_FileHandle& text)
{
    for (int k = 0; k < sections_.GetCount(); ++k) {
        auto* section = static_cast<pal_INI_Item*>(sections_.ElementAt(k));
        if ((k > 0 && !text.Append("\r\n")) || !text.Append("[") || !text.Append(section->name) ||
            !text.Append("]\r\n")) {
            return false;
        }
        for (int j = 0; j < section->keys.GetCount(); ++j) {
            auto* entry = static_cast<pal_INI_Entry*>(section->keys.ElementAt(j));
            if (entry->value == nullptr) {
                continue;
            }
            if (!text.Append(entry->key) || !text.Append("=") || !text.Append(entry->value) || !text.Append("\r\n")) {
                return false;
            }
        }
    }
    return text.Append("\r\n");
}

// The text goes whole to a twin first, which takes the file's name only then: a failed or cut
// write leaves the last good file (or, past its removal, the whole twin Open takes), and a
// failure is answered, the flag staying dirty for the next flush.
tqResult palCIni::FlushData()
{
    pal_INI_FileHandle text;
    if (!BuildText(text)) {
        return palini::kFailed;
    }
    if (dirty_ == 0) {
        return palini::kOk;
    }
    char path[kPathBytes];
    FilePath(path);
    if (!palfile::SaveWhole(path, text.Text(), text.Length())) {
        return palini::kFailed;
    }
    dirty_ = 0;
    return palini::kOk;
}

tqResult palCIni::CopyKey(const char* section, char* buffer, int length, bool first)
{
    pal_INI_Item* found = section != nullptr ? FindSection(section) : nullptr;
    if (found == nullptr || buffer == nullptr || length <= 0) {
        return palini::kFailed;
    }
    auto* entry = static_cast<pal_INI_Entry*>(first ? found->keys.MoveFirst() : found->keys.MoveNext());
    if (entry == nullptr) {
        return palini::kFailed;
    }
    CopyOut(entry->key, buffer, length);
    return palini::kOk;
}

tqResult palCIni::GetFirstKey(const char* section, char* buffer, int length)
{
    return CopyKey(section, buffer, length, true);
}

tqResult palCIni::GetNextKey(const char* section, char* buffer, int length)
{
    return CopyKey(section, buffer, length, false);
}

tqResult palCIni::WriteEndFlag()
{
    if (GetEndFlag() == palini::kOk) {
        return palini::kOk;
    }
    if (AddSection(palini::kEndSection, std::strlen(palini::kEndSection)) == nullptr) {
        return palini::kFailed;
    }
    dirty_ = 1;
    return palini::kOk;
}

tqResult palCIni::GetEndFlag()
{
    const auto* last = static_cast<pal_INI_Item*>(sections_.GetLast());
    return last != nullptr && std::strcmp(last->name, palini::kEndSection) == 0 ? palini::kOk : palini::kFailed;
}
