// The book-clip file "kdwbookclip.dat" as the device may hold it (cut, damaged, records of
// another signature, more than the engine keeps): the file operations' helper reads it, a
// document's clips are moved, copied over another's and deleted, and the helper writes it
// back as it goes. What it writes must be whole signed records, at most the engine's most,
// read again into the very items the helper held; a helper that changed nothing must leave
// the file byte for byte. Anything else aborts.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/component.h"
#include "common/component_heap.h"
#include "common/pl_file.h"
#include "framework/palCFile.h"
#include "framework/pal_whole_file.h"
#include "harness.h"
#include "support/device.h"
#include "ui/dvBookClipHelper.h"
#include "xba/xbaObject.h"

namespace book_clips_fuzz {

// One record past the engine's most, so that the refusal of a larger file is reached.
constexpr size_t kMaxInput = size_t{kBookClipMaxRecords} * kBookClipRecordSize + 1;

std::string Held()
{
    uint32_t size = 0;
    char* read = palfile::ReadWhole(dvBookClipHelper::kClipFile, 1U << 20, &size);
    std::string bytes(read != nullptr ? read : "", size);
    common_IHeapInl_Free(read);
    return bytes;
}

bool SameItems(const std::vector<dvBookClipItem>& a, const std::vector<dvBookClipItem>& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::memcmp(&a[i], &b[i], sizeof(dvBookClipItem)) != 0) {
            return false;
        }
    }
    return true;
}

// Every item's path ends inside its field, and no more items than the engine keeps.
void CheckItems(const std::vector<dvBookClipItem>& items)
{
    if (items.size() > static_cast<size_t>(kBookClipMaxRecords)) {
        std::abort();
    }
    for (const dvBookClipItem& item : items) {
        if (std::memchr(item.path, '\0', sizeof(item.path)) == nullptr) {
            std::abort();
        }
    }
}

// The path of the file's item `index`, or one no item has.
std::string PathOf(const std::vector<dvBookClipItem>& items, size_t index)
{
    return index < items.size() ? std::string(items[index].path) : "hom:///fuzz/none";
}

// What the helper wrote: whole signed records, read again into the items it held.
void CheckWritten(const std::vector<dvBookClipItem>& held)
{
    const std::string bytes = Held();
    if (bytes.size() % kBookClipRecordSize != 0 || bytes.size() / kBookClipRecordSize != held.size()) {
        std::abort();
    }
    for (size_t at = 0; at < bytes.size(); at += kBookClipRecordSize) {
        if (std::memcmp(bytes.data() + at, kBookClipSignature, sizeof(kBookClipSignature)) != 0) {
            std::abort();
        }
    }
    const dvBookClipHelper again;
    if (!SameItems(again.Items(), held)) {
        std::abort();
    }
}

void Run(const std::string& input)
{
    std::vector<dvBookClipItem> held;
    bool changed = false;
    {
        dvBookClipHelper clips;
        CheckItems(clips.Items());
        const std::vector<dvBookClipItem> read = clips.Items();
        // Each answers whether the list held any item when it was called.
        const auto answers = [&clips](auto operation) {
            const int held = clips.Items().empty() ? 0 : 1;
            return operation() == held;
        };
        const std::string first = PathOf(read, 0), second = PathOf(read, 1), third = PathOf(read, 2),
                          fourth = PathOf(read, 3), fifth = PathOf(read, 4);
        const char* moved = "hom:///fuzz/moved.docx";
        const bool right = answers([&] { return clips.MoveBookClipItem(first.c_str(), moved); }) &&
                           answers([&] { return clips.CopyBookClipItem(second.c_str(), third.c_str()); }) &&
                           answers([&] { return clips.CopyBookClipItem(moved, fourth.c_str()); }) &&
                           answers([&] { return clips.DeleteBookClipItem(fifth.c_str()); });
        if (!right) {
            std::abort();
        }
        CheckItems(clips.Items());
        held = clips.Items();
        changed = !SameItems(held, read);
    }
    // A file the helper left alone is the input; one it wrote holds what it held. The host's
    // writes do not fail, so changed items that left the file as it was are lost ones.
    if (Held() == input) {
        if (changed) {
            std::abort();
        }
        return;
    }
    CheckWritten(held);
}

}  // namespace book_clips_fuzz

int FuzzBookClips(const uint8_t* data, size_t size)
{
    if (size > book_clips_fuzz::kMaxInput) {
        return 0;
    }
    const std::string input(reinterpret_cast<const char*>(data), size);
    fuzz_device::Device().Call([&input] {
        tqCQuorlinShareObj::CreateShareObj();
        char twin[512];
        if (palfile::TwinPath(dvBookClipHelper::kClipFile, twin, sizeof twin)) {
            pl_IFileMgr_Remove(twin);
        }
        if (!palfile::SaveWhole(dvBookClipHelper::kClipFile, input.data(), static_cast<uint32_t>(input.size()))) {
            std::abort();  // the harness's own file, not the finding
        }
        book_clips_fuzz::Run(input);
        palCFileManager::StaticFreeInstance();
        xbaGlVarMgr_finalize();
        tqCQuorlinShareObj::DeleteShareObj();
    });
    return 0;
}
