// The bytes a root folder's files take, for its quota. Walking the folder costs a system call
// per file and per folder, and a file growing in small writes would walk it at each, so the
// count is walked once and then kept. It stays right because every change of a device's files
// passes here after it is made: a platform change that knows what it grew or freed (a write,
// a removal, a truncation) adds that, anything else forgets every kept count. The changes are
// counted in a word of the device folder mapped shared, so that the apps, each in its own
// process on the same folders, forget what another changed.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>

#include "kwd/host/device.h"

namespace Kwd::Host {

namespace fs = std::filesystem;

namespace {

struct KeptCount {
    long long bytes;
    std::uint64_t changes;  // the device's change count it is right at
};

std::mutex usedMutex;
std::string mappedFolder;
std::uint64_t* changeCount = nullptr;   // in the shared mapping; null: nothing is kept
std::map<std::string, KeptCount> kept;  // by root folder

// The device's change count, mapped for the device open now; under usedMutex. A mapping that
// failed (no descriptor to spare, say) is tried again at the next call: a process whose changes
// move no count would leave every other's kept count stale.
std::uint64_t* ChangeCount()
{
    std::string folder = Device::Folder();
    if (folder == mappedFolder && (changeCount != nullptr || folder.empty())) {
        return changeCount;
    }
    if (changeCount != nullptr) {
        ::munmap(changeCount, sizeof *changeCount);
        changeCount = nullptr;
    }
    kept.clear();
    mappedFolder = folder;
    if (folder.empty()) {
        return nullptr;
    }
    int fd = ::open((folder + "/files-changed").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) == 0 &&
        (info.st_size >= static_cast<off_t>(sizeof *changeCount) || ::ftruncate(fd, sizeof *changeCount) == 0)) {
        void* map = ::mmap(nullptr, sizeof *changeCount, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        changeCount = map == MAP_FAILED ? nullptr : static_cast<std::uint64_t*>(map);
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return changeCount;
}

std::uint64_t Load(std::uint64_t* count) { return std::atomic_ref<std::uint64_t>(*count).load(); }
std::uint64_t Bump(std::uint64_t* count) { return std::atomic_ref<std::uint64_t>(*count).fetch_add(1) + 1; }

long long Walk(const std::string& rootFolder)
{
    long long used = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(rootFolder, error), end; !error && it != end; it.increment(error)) {
        // A link counts for nothing: what it names lies elsewhere, perhaps outside the device.
        if (it->symlink_status(error).type() == fs::file_type::regular) {
            used += static_cast<long long>(it->file_size(error));
        }
    }
    return used;
}

}  // namespace

namespace {

// Under usedMutex: the kept count when it is right (`walkAnyway`: walked afresh all the same).
Device::UsedBytesReading Read(const std::string& rootFolder, bool walk, bool walkAnyway)
{
    std::uint64_t* count = ChangeCount();
    if (count == nullptr) {
        return {walk ? Walk(rootFolder) : -1, 0};
    }
    // Read before the walk: a change made while it runs is counted after, and forgets it.
    std::uint64_t changes = Load(count);
    auto found = kept.find(rootFolder);
    if (!walkAnyway && found != kept.end() && found->second.changes == changes) {
        return {found->second.bytes, changes};
    }
    if (!walk) {
        return {-1, changes};
    }
    long long bytes = Walk(rootFolder);
    kept[rootFolder] = {bytes, changes};
    return {bytes, changes};
}

}  // namespace

Device::UsedBytesReading Device::ReadUsedBytes(const std::string& rootFolder, bool walk)
{
    std::lock_guard<std::mutex> lock(usedMutex);
    return Read(rootFolder, walk, false);
}

long long Device::UsedBytes(const std::string& rootFolder)
{
    std::lock_guard<std::mutex> lock(usedMutex);
    return Read(rootFolder, true, true).bytes;
}

std::uint64_t Device::KeepUsedBytes(const std::string& rootFolder, const UsedBytesReading& before, long long growth)
{
    std::lock_guard<std::mutex> lock(usedMutex);
    std::uint64_t* count = ChangeCount();
    if (count == nullptr) {
        return 0;
    }
    // Kept only when this change is the one change since the reading.
    std::uint64_t changes = Bump(count);
    if (before.bytes >= 0 && before.changes + 1 == changes) {
        kept[rootFolder] = {before.bytes + growth, changes};
    }
    return changes;
}

void Device::FilesChanged()
{
    std::lock_guard<std::mutex> lock(usedMutex);
    if (std::uint64_t* count = ChangeCount()) {
        Bump(count);
    }
}

}  // namespace Kwd::Host
