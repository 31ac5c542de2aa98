#include "ui/dvBookClipHelper.h"

#include <algorithm>
#include <cstring>

#include "common/component_heap.h"
#include "framework/pal_whole_file.h"

namespace {

constexpr int kSignatureSize = sizeof(kBookClipSignature);
constexpr int kPathAt = kSignatureSize;
constexpr int kNameAt = kPathAt + kBookmarkPathSize;
constexpr int kPositionAt = kNameAt + kBookClipNameSize;
static_assert(kPositionAt + dvBookClipItem::kPositionSize == kBookClipRecordSize);

// The engine never keeps more than this many records; a larger file is not its own.
constexpr uint32_t kLargestFile = uint32_t{kBookClipMaxRecords} * kBookClipRecordSize;

// Paths compare as stored: zero-filled to the field's size, so a longer one never matches.
bool SamePath(const dvBookClipItem& item, const char* path)
{
    return path != nullptr && std::strlen(path) < sizeof(item.path) &&
           std::strncmp(item.path, path, sizeof(item.path)) == 0;
}

void SetPath(dvBookClipItem& item, const char* path)
{
    std::memset(item.path, 0, sizeof(item.path));
    std::strncpy(item.path, path, sizeof(item.path) - 1);
}

dvBookClipItem ItemOf(const uint8_t* record)
{
    dvBookClipItem item{};
    std::memcpy(item.path, record + kPathAt, sizeof(item.path));
    item.path[sizeof(item.path) - 1] = '\0';
    std::memcpy(item.name, record + kNameAt, sizeof(item.name));
    std::memcpy(item.position, record + kPositionAt, sizeof(item.position));
    return item;
}

void PutRecord(uint8_t* record, const dvBookClipItem& item)
{
    std::memcpy(record, kBookClipSignature, kSignatureSize);
    std::memcpy(record + kPathAt, item.path, sizeof(item.path));
    std::memcpy(record + kNameAt, item.name, sizeof(item.name));
    std::memcpy(record + kPositionAt, item.position, sizeof(item.position));
}

}  // namespace

dvBookClipHelper::dvBookClipHelper() { Read(); }

// A write that fails leaves the old file whole: the clips then point where the documents
// were, as they would had no helper run, and nothing else is lost.
dvBookClipHelper::~dvBookClipHelper()
{
    if (changed_) {
        Write();
    }
}

void dvBookClipHelper::Read()
{
    // A write of ours whose last rename failed left the clips only under the twin's name:
    // they take the name back first, or this operation would find none, and the engine,
    // which knows no twin, would start a file without them.
    palfile::RecoverTwin(kClipFile);
    uint32_t size = 0;
    char* bytes = palfile::ReadWhole(kClipFile, kLargestFile, &size);
    if (bytes == nullptr) {
        return;
    }
    const auto* at = reinterpret_cast<const uint8_t*>(bytes);
    for (uint32_t offset = 0; offset + kBookClipRecordSize <= size; offset += kBookClipRecordSize) {
        if (std::memcmp(at + offset, kBookClipSignature, kSignatureSize) == 0) {
            items_.push_back(ItemOf(at + offset));
        }
    }
    common_IHeapInl_Free(bytes);
}

bool dvBookClipHelper::Write() const
{
    std::vector<uint8_t> bytes(items_.size() * kBookClipRecordSize);
    for (size_t i = 0; i < items_.size(); ++i) {
        PutRecord(bytes.data() + i * kBookClipRecordSize, items_[i]);
    }
    return palfile::SaveWhole(kClipFile, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

void dvBookClipHelper::DropPath(const char* path)
{
    const auto gone = std::remove_if(items_.begin(), items_.end(),
                                     [path](const dvBookClipItem& item) { return SamePath(item, path); });
    changed_ = changed_ || gone != items_.end();
    items_.erase(gone, items_.end());
}

int dvBookClipHelper::MoveBookClipItem(const char* from, const char* to)
{
    if (items_.empty()) {
        return 0;
    }
    for (dvBookClipItem& item : items_) {
        if (to != nullptr && SamePath(item, from)) {
            SetPath(item, to);
            changed_ = true;
        }
    }
    return 1;
}

int dvBookClipHelper::CopyBookClipItem(const char* from, const char* to)
{
    if (items_.empty()) {
        return 0;
    }
    // A document copied onto itself keeps its clips: dropping the target's first would
    // leave nothing to copy.
    if (from == nullptr || to == nullptr || std::strcmp(from, to) == 0) {
        return 1;
    }
    DropPath(to);
    std::vector<dvBookClipItem> copies;
    for (const dvBookClipItem& item : items_) {
        if (SamePath(item, from)) {
            copies.push_back(item);
            SetPath(copies.back(), to);
        }
    }
    items_.insert(items_.end(), copies.begin(), copies.end());
    // As the engine's own copies do, the oldest records give way past the file's most.
    if (items_.size() > static_cast<size_t>(kBookClipMaxRecords)) {
        items_.erase(items_.begin(), items_.end() - kBookClipMaxRecords);
    }
    changed_ = changed_ || !copies.empty();
    return 1;
}

int dvBookClipHelper::DeleteBookClipItem(const char* path)
{
    if (items_.empty()) {
        return 0;
    }
    DropPath(path);
    return 1;
}
