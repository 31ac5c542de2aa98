// The autofill store: per input field (known by an id or, without one, a name) the values
// typed before, oldest first, kept in a text file of "[S]" records whose path the user of
// the store sets. One per middleware (class id 4142, global variable 28).
#pragma once

#include <cstdint>

#include "common/component.h"
#include "common/tqVoidList.h"
#include "framework/common_ISingleton.h"
#include "framework/tqSingleLinkedList.h"

namespace palautofill {
constexpr ECLSID kStoreClassId = 4142;
constexpr ECLSID kItemClassId = 4143;
constexpr tqResult kOk = 0x40360100u;
constexpr tqResult kCounted = 0x40000000u;
constexpr tqResult kFailed = 0x80300000u;
constexpr tqResult kBadArgument = 0x80320101u;
constexpr tqResult kNothingToDo = 0x80320100u;
}  // namespace palautofill

// The file's text as it is built: a zeroed heap buffer grown 512 bytes at a time.
struct palAutoFillFileHandle {
    palAutoFillFileHandle() = default;
    ~palAutoFillFileHandle();
    palAutoFillFileHandle(const palAutoFillFileHandle&) = delete;
    palAutoFillFileHandle& operator=(const palAutoFillFileHandle&) = delete;

    // False when the heap refuses (the text unchanged).
    bool Append(const char* bytes, uint32_t n);
    bool Append(const char* text);
    // The text and a closing CR LF become the file's whole content (through its twin).
    bool SaveDataToFile(const char* path);

    char* text = nullptr;
    uint32_t capacity = 0;
    uint32_t length = 0;
};

class palCAutoFillItem final : public common_IUnknown {
public:
    palCAutoFillItem() = default;
    ~palCAutoFillItem() override;

    tqResult AddRef() override;
    tqResult Release() override;
    // Only 4143, the item itself.
    tqResult QueryInterface(ECLSID id, void** out) override;

    // Strings are copied with their zero; buffers must hold the length the getters give + 1.
    tqResult IGetName(char* buffer);
    tqResult IGetNameLength(int* out);
    tqResult IGetID(char* buffer);
    tqResult IGetIDLength(int* out);
    tqResult IGetDataCount(int* out);
    tqResult IGetDataLength(int index, int* out);
    tqResult IGetData(int index, char* buffer);

    // Ids when both sides have one, else names when both have one, else false.
    bool IsSameIdentifier(const char* id, const char* name) const;
    // The value becomes the newest, its earlier copy taken out; 0 when it already is the
    // newest, is empty or memory runs out.
    int SetAutoFillData(const char* value, uint8_t modified);
    // Null leaves the string; an empty one removes it.
    bool SetId(const char* id);
    bool SetName(const char* name);
    // The values starting with `prefix` put at the head of `out`: newest first.
    int GetMatchedDataList(const char* prefix, tqSingleLinkedList* out) const;
    // The item's record added to `handle` (nothing without values); modified cleared.
    bool SaveItem(palAutoFillFileHandle& handle);

    const char* Id() const { return id_; }
    const char* Name() const { return name_; }
    int ValueCount() const { return values_.GetCount(); }
    const char* ValueAt(int k) const;
    bool IsModified() const { return modified_ != 0; }

private:
    static bool Replace(char*& slot, const char* text);

    char* id_ = nullptr;
    char* name_ = nullptr;
    tqVoidList values_;  // heap strings, oldest first
    uint8_t modified_ = 0;
    int32_t refs_ = 0;
};

class efIAutoFillData : public common_IUnknown {
public:
    virtual tqResult GetAutoFillItem(const char* id, const char* name, palCAutoFillItem** out) = 0;
    virtual tqResult SetAutoFillItem(const char* id, const char* name, const char* value) = 0;
    virtual tqResult SetFileName(const char* path) = 0;
    virtual tqResult SaveAutoFillDB() = 0;
    virtual tqResult ClearAutoFillItemList() = 0;
    virtual tqResult GetFirstAutoFillItem(palCAutoFillItem** out) = 0;
    virtual tqResult GetNextAutoFillItem(palCAutoFillItem** out) = 0;
};

class palCAutoFillData final : public efIAutoFillData, public common_ISingleton {
public:
    // The one of this middleware, made and registered on first use; null when it cannot be.
    static palCAutoFillData* Instance();
    ~palCAutoFillData() override;

    tqResult AddRef() override { return palautofill::kCounted; }
    tqResult Release() override { return palautofill::kCounted; }
    tqResult QueryInterface(ECLSID id, void** out) override;

    // The file is read at the first lookup; the item has no reference added.
    tqResult GetAutoFillItem(const char* id, const char* name, palCAutoFillItem** out) override;
    // A value holding a line feed is refused: it would end its line in the file. The file is
    // read first, so that the next save keeps its other fields; while it cannot be read,
    // nothing is stored.
    tqResult SetAutoFillItem(const char* id, const char* name, const char* value) override;
    // Another path than the one in use drops the items of the old file.
    tqResult SetFileName(const char* path) override;
    // The whole store is written to a twin, synced, which then takes the file's name.
    tqResult SaveAutoFillDB() override;
    // Every item goes, and the file with them.
    tqResult ClearAutoFillItemList() override;
    tqResult GetFirstAutoFillItem(palCAutoFillItem** out) override;
    tqResult GetNextAutoFillItem(palCAutoFillItem** out) override;

    // Reads the file's records; a malformed file is cleared away. False, with no item and the
    // file kept, when it could not be read whole (a failed read, memory running out).
    bool BuildAutoFillInitialList();
    int ItemCount() const { return items_.GetCount(); }

private:
    palCAutoFillData();
    palCAutoFillItem* Find(const char* id, const char* name);
    // Every record, each followed by CR LF, as the file's whole new content.
    tqResult SaveAllAutoFillItemToFile();
    void DestroyItems();
    // The file's records read once for its path; false while they cannot be.
    bool ReadFileOnce();
    enum class Parse { kRecords, kMalformed, kNoMemory };
    // One pass over the file's bytes, up to the first thing that is not a record.
    Parse ParseRecords(const char* bytes, uint32_t n);

    char* path_ = nullptr;
    tqVoidList items_;  // palCAutoFillItem*, one reference each, in file order
    int walk_ = 0;
    uint8_t read_ = 0;  // the file at the path was read, or there was none
};
