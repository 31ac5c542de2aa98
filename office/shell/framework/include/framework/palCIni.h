// An INI file (class id 4120) held in memory as sections of key/value pairs, read from and
// written back to its file through a file object. The bytes are kept as they are: no spaces
// trimmed, no quoting, no comments; the file is complete when its last section is the empty
// "ENF OF INI".
#pragma once

#include <cstdint>

#include "common/component.h"
#include "common/tqVoidList.h"

namespace palini {
constexpr tqResult kOk = 0x40360100u;
constexpr tqResult kFailed = 0x80300000u;
constexpr const char* kEndSection = "ENF OF INI";
constexpr size_t kNameBytes = 50;
}  // namespace palini

// One key; a value of null is kept in memory but neither read nor written.
struct pal_INI_Entry {
    char* key;
    char* value;
};

// One section.
struct pal_INI_Item {
    char name[palini::kNameBytes];
    tqVoidList keys;
};

// The text of a file being saved: always zero-terminated.
class pal_INI_FileHandle {
public:
    pal_INI_FileHandle() = default;
    ~pal_INI_FileHandle();
    pal_INI_FileHandle(const pal_INI_FileHandle&) = delete;
    pal_INI_FileHandle& operator=(const pal_INI_FileHandle&) = delete;

    // False when the heap refuses.
    bool Append(const char* text);
    // Grows the capacity by 500 bytes, or by the capacity once it is larger.
    bool IncreaseBuffer();
    const char* Text() const { return buffer_ != nullptr ? buffer_ : ""; }
    uint32_t Length() const { return length_; }

private:
    char* buffer_ = nullptr;
    uint32_t capacity_ = 0;
    uint32_t length_ = 0;
};

class palCFile;

class efIIni : public common_IUnknown {
public:
    virtual tqResult Open(const char* name) = 0;
    virtual tqResult GetString(const char* section, const char* key, char* buffer, int length) = 0;
    virtual tqResult WriteString(const char* section, const char* key, const char* value) = 0;
    virtual tqResult DeleteString(const char* section, const char* key) = 0;
    virtual tqResult FlushData() = 0;
    virtual tqResult GetFirstKey(const char* section, char* buffer, int length) = 0;
    virtual tqResult GetNextKey(const char* section, char* buffer, int length) = 0;
    virtual tqResult WriteEndFlag() = 0;
    virtual tqResult GetEndFlag() = 0;
};

class palCIni final : public efIIni {
public:
    static constexpr ECLSID kClassId = 4120;
    ~palCIni() override;

    tqResult AddRef() override;
    tqResult Release() override;
    tqResult QueryInterface(ECLSID id, void** out) override;
    tqResult Open(const char* name) override;
    tqResult GetString(const char* section, const char* key, char* buffer, int length) override;
    tqResult WriteString(const char* section, const char* key, const char* value) override;
    tqResult DeleteString(const char* section, const char* key) override;
    tqResult FlushData() override;
    tqResult GetFirstKey(const char* section, char* buffer, int length) override;
    tqResult GetNextKey(const char* section, char* buffer, int length) override;
    tqResult WriteEndFlag() override;
    tqResult GetEndFlag() override;

    bool Dirty() const { return dirty_ != 0; }

private:
    // Parses the file's text into sections appended to those held; false at the first line
    // that breaks the grammar or a heap refusal.
    bool Parse(const char* text, uint32_t size);
    pal_INI_Item* FindSection(const char* name);
    pal_INI_Item* AddSection(const char* name, size_t length);
    static pal_INI_Entry* FindKey(pal_INI_Item* section, const char* key);
    // Sets a key's value (a new key goes to the end; an empty value is no value).
    static bool SetKey(pal_INI_Item* section, const char* key, size_t keyLength, const char* value, size_t valueLength);
    static void FreeSection(pal_INI_Item* section);
    static void FreeEntry(pal_INI_Entry* entry);
    bool BuildText(pal_INI_FileHandle& text);
    // The section's first (or next) key name into the buffer.
    tqResult CopyKey(const char* section, char* buffer, int length, bool first);
    // "./" + the file's name; its twin (pal_whole_file.h) has room for the "~" after it.
    static constexpr size_t kPathBytes = palini::kNameBytes + 3;
    void FilePath(char (&path)[kPathBytes]) const;

    char fileName_[palini::kNameBytes] = {};
    tqVoidList sections_;
    int32_t refs_ = 0;
    uint8_t dirty_ = 0;
};
