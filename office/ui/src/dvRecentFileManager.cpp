#include "ui/dvRecentFileManager.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "common/component_heap.h"
#include "common/pl_file.h"
#include "common/tqVoidList.h"
#include "framework/pal_whole_file.h"
#include "ui/mfFile.h"

namespace {

constexpr size_t kOrderAt = 0;
constexpr size_t kPathAt = 4;
constexpr size_t kZoomAt = 1028;
constexpr size_t kPositionXAt = 1032;
constexpr size_t kPositionYAt = 1036;
constexpr size_t kPageAt = 1040;
constexpr size_t kReservedAt = 1044;
// The count byte reaches 255 in a damaged file: the largest file read whole.
constexpr uint32_t kLargestFile = dvRecentFileManager::kHeaderBytes + 255 * dvRecentFileManager::kItemBytes;

int32_t LoadI32(const uint8_t* at)
{
    return static_cast<int32_t>(static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                                static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24);
}

void StoreI32(uint8_t* at, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<uint8_t>(bits >> (8 * i));
    }
}

void Decode(const uint8_t* at, dvRecentFileItem& item)
{
    item.order = LoadI32(at + kOrderAt);
    std::memcpy(item.path, at + kPathAt, sizeof item.path);
    item.path[sizeof item.path - 1] = '\0';
    item.zoom = LoadI32(at + kZoomAt);
    item.positionX = LoadI32(at + kPositionXAt);
    item.positionY = LoadI32(at + kPositionYAt);
    item.page = LoadI32(at + kPageAt);
    item.reserved = LoadI32(at + kReservedAt);
}

void Encode(const dvRecentFileItem& item, uint8_t* at)
{
    StoreI32(at + kOrderAt, item.order);
    std::memcpy(at + kPathAt, item.path, sizeof item.path);
    StoreI32(at + kZoomAt, item.zoom);
    StoreI32(at + kPositionXAt, item.positionX);
    StoreI32(at + kPositionYAt, item.positionY);
    StoreI32(at + kPageAt, item.page);
    StoreI32(at + kReservedAt, item.reserved);
}

void EncodeHeader(uint8_t* at, int count)
{
    at[0] = static_cast<uint8_t>(count);
    at[1] = dvRecentFileManager::kVersion;
    at[2] = 0;
    at[3] = 0;
}

// The file read whole, its records decoded: the count the header gives, cut to the records the
// file holds (a short file lists what it has).
class RecentList {
public:
    // False when the file does not open or has no whole header.
    bool Load()
    {
        // A write cut after the old file went leaves only the new list under its twin's name.
        palfile::RecoverTwin(dvRecentFileManager::kFilePath);
        uint32_t size = 0;
        char* bytes = palfile::ReadWhole(dvRecentFileManager::kFilePath, kLargestFile, &size);
        if (bytes == nullptr || size < dvRecentFileManager::kHeaderBytes) {
            common_IHeapInl_Free(bytes);
            return false;
        }
        const auto* data = reinterpret_cast<const uint8_t*>(bytes);
        header_ = static_cast<uint32_t>(LoadI32(data));
        const size_t held = (size - dvRecentFileManager::kHeaderBytes) / dvRecentFileManager::kItemBytes;
        count_ = static_cast<int>(std::min<size_t>(data[0], std::min<size_t>(held, kMostRecords)));
        for (int i = 0; i < count_; ++i) {
            Decode(data + dvRecentFileManager::kHeaderBytes + i * dvRecentFileManager::kItemBytes, items_[i]);
        }
        common_IHeapInl_Free(bytes);
        return true;
    }

    uint32_t Header() const { return header_; }
    int Count() const { return count_; }
    dvRecentFileItem& At(int i) { return items_[i]; }

    // The storage index of the record naming `path` (bytes compared exactly), or -1.
    int Find(const char* path) const
    {
        for (int i = 0; i < count_; ++i) {
            if (std::strcmp(items_[i].path, path) == 0) {
                return i;
            }
        }
        return -1;
    }

    // The record holding the highest order: the oldest.
    int Oldest() const
    {
        int oldest = 0;
        for (int i = 1; i < count_; ++i) {
            if (items_[i].order > items_[oldest].order) {
                oldest = i;
            }
        }
        return oldest;
    }

    void Append(const dvRecentFileItem& item) { items_[count_++] = item; }

    // Moves the records listed up to order `last` one place back, all but the record at
    // `kept`. Orders a damaged file holds outside the list (below 1, or the largest) stay, so
    // that none comes into the list beside the new record or wraps.
    void MoveBack(int32_t last, int kept)
    {
        for (int i = 0; i < count_; ++i) {
            int32_t& order = items_[i].order;
            if (i != kept && order >= 1 && order <= last && order < INT32_MAX) {
                ++order;
            }
        }
    }

    // Written beside the old file, which it then replaces.
    bool Save() const
    {
        std::vector<uint8_t> bytes(dvRecentFileManager::kHeaderBytes + count_ * dvRecentFileManager::kItemBytes);
        EncodeHeader(bytes.data(), count_);
        for (int i = 0; i < count_; ++i) {
            Encode(items_[i], bytes.data() + dvRecentFileManager::kHeaderBytes + i * dvRecentFileManager::kItemBytes);
        }
        return palfile::SaveWhole(dvRecentFileManager::kFilePath, bytes.data(), static_cast<uint32_t>(bytes.size()));
    }

private:
    // A damaged header may count more than ten; an update keeps the records it counts.
    static constexpr size_t kMostRecords = 255;
    uint32_t header_ = 0;
    int count_ = 0;
    dvRecentFileItem items_[kMostRecords];
};

// Whether the list's file has a size no list has (shorter than its header, longer than the
// most records a count can give): a damaged file, which a new list replaces; a file that
// merely failed to read is kept.
bool HoldsNoList()
{
    PAL_FILE_INFO info{};
    return common::Succeeded(pl_IFileMgr_GetInfo(dvRecentFileManager::kFilePath, &info)) &&
           (info.attributes & 2) == 0 && (info.size < dvRecentFileManager::kHeaderBytes || info.size > kLargestFile);
}

}  // namespace

int dvRecentFileManager::isExistFile() { return mfFile::IsExist(kFilePath); }

int dvRecentFileManager::createNewFile()
{
    uint8_t header[kHeaderBytes];
    EncodeHeader(header, 0);
    return palfile::SaveWhole(kFilePath, header, sizeof header) ? 1 : 0;
}

int dvRecentFileManager::AddRecentFileItem(const char* path, int zoom, int x, int y, int page, int)
{
    // A path cut to the record's field would name another file.
    if (path == nullptr || std::strlen(path) >= dvRecentFileItem::kPathBytes) {
        return 0;
    }
    // A list a failed rename left under the twin's name is the list, not a missing file.
    palfile::RecoverTwin(kFilePath);
    if (isExistFile() == 0 && createNewFile() == 0) {
        return 0;
    }
    auto list = std::make_unique<RecentList>();
    if (!list->Load() && !(HoldsNoList() && createNewFile() != 0 && list->Load())) {
        return 0;
    }
    dvRecentFileItem item;
    std::strcpy(item.path, path);
    item.zoom = zoom;
    item.positionX = x;
    item.positionY = y;
    item.page = page;
    item.order = 1;
    const int match = list->Find(path);
    if (match < 0 && list->Count() < kMaxItems) {
        list->MoveBack(INT32_MAX, -1);
        list->Append(item);
    } else {
        // The reopened document, or the oldest of a full list, takes the new record; those
        // more recent than it move one back (all, when its order was outside the list).
        const int replaced = match >= 0 ? match : list->Oldest();
        const int32_t n = list->At(replaced).order;
        list->MoveBack(n >= 1 ? n : INT32_MAX, replaced);
        list->At(replaced) = item;
    }
    return list->Save() ? 1 : 0;
}

int dvRecentFileManager::GetRecentFileList(tqVoidList* list)
{
    auto file = std::make_unique<RecentList>();
    if (list == nullptr || !file->Load() || file->Count() < 1) {
        return 0;
    }
    const dvRecentFileItem* slots[kMaxItems] = {};
    for (int i = 0; i < file->Count(); ++i) {
        const int32_t order = file->At(i).order;
        if (order >= 1 && order <= kMaxItems) {
            slots[order - 1] = &file->At(i);
        }
    }
    for (const dvRecentFileItem* slot : slots) {
        if (slot == nullptr) {
            break;
        }
        auto* copy = new dvRecentFileItem(*slot);
        if (copy == nullptr || list->AddTail(copy) == 0) {
            delete copy;
            break;
        }
    }
    return 1;
}

int dvRecentFileManager::GetRecentFileCount()
{
    auto file = std::make_unique<RecentList>();
    return file->Load() ? static_cast<int>(file->Header() & 0xFF) : -1;
}

int dvRecentFileManager::GetRecentFileVersion()
{
    auto file = std::make_unique<RecentList>();
    return file->Load() ? static_cast<int>(file->Header() >> 8) : -1;
}

int dvRecentFileManager::ClearRecentFiles()
{
    // A list left only under the twin's name by a cut write is the list; a twin left beside
    // the file would come back as the list once the file is gone.
    palfile::RecoverTwin(kFilePath);
    char twin[dvRecentFileItem::kPathBytes];
    if (palfile::TwinPath(kFilePath, twin, sizeof twin) && mfFile::IsExist(twin) == 1 && mfFile::Delete(twin) == 0) {
        return 0;
    }
    return isExistFile() == 1 && mfFile::Delete(kFilePath) == 1 ? 1 : 0;
}
