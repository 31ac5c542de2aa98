#include "font_file_region.h"

#include <fcntl.h>
#include <sanitizer/asan_interface.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <utility>

namespace {

constexpr std::size_t kSmallPage = 4096;
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Each file starts on a cache line and has at least this many bytes of no file after it:
// under AddressSanitizer they stay poisoned, so a read past a face's end is reported as a
// read past a heap block's was.
constexpr std::size_t kGap = 64;

std::size_t RoundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

struct OpenFile {
    int fd = -1;
    std::size_t size = 0;
    std::size_t offset = 0;
};

OpenFile Open(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 || st.st_size > INT32_MAX) {
        ::close(fd);
        return {};
    }
    return {fd, static_cast<std::size_t>(st.st_size)};
}

bool ReadWhole(int fd, uint8_t* into, std::size_t size)
{
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, into + got, size - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// `length` bytes starting on a huge page's boundary, so that every whole huge page of them
// can be one; the advice is only that: without huge pages the reads fault small ones.
uint8_t* MapOnHugePages(std::size_t length)
{
    void* raw = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) {
        return nullptr;
    }
    auto* start = static_cast<uint8_t*>(raw);
    const std::size_t lead =
        RoundUp(reinterpret_cast<uintptr_t>(start), kHugePage) - reinterpret_cast<uintptr_t>(start);
    if (lead != 0) {
        ::munmap(start, lead);
    }
    ::munmap(start + lead + length, kHugePage - lead);
    ::madvise(start + lead, length, MADV_HUGEPAGE);
    return start + lead;
}

}  // namespace

FontFileRegion::FontFileRegion(const std::vector<std::string>& paths) : files_(paths.size())
{
    std::vector<OpenFile> open;
    open.reserve(paths.size());
    std::size_t end = 0;
    for (const std::string& path : paths) {
        OpenFile file = Open(path);
        if (file.fd >= 0) {
            file.offset = end;
            end = RoundUp(end + file.size + kGap, kGap);
        }
        open.push_back(file);
    }
    length_ = RoundUp(end, kSmallPage);
    mapping_ = length_ != 0 ? MapOnHugePages(length_) : nullptr;
    if (mapping_ == nullptr) {
        refused_ = length_ != 0;
        length_ = 0;
    }
    ASAN_POISON_MEMORY_REGION(mapping_, length_);
    for (std::size_t i = 0; i < open.size(); ++i) {
        const OpenFile& file = open[i];
        if (file.fd < 0) {
            continue;
        }
        if (mapping_ != nullptr) {
            uint8_t* at = mapping_ + file.offset;
            ASAN_UNPOISON_MEMORY_REGION(at, file.size);
            if (ReadWhole(file.fd, at, file.size)) {
                files_[i] = {at, file.size};
            } else {
                ASAN_POISON_MEMORY_REGION(at, file.size);
            }
        }
        ::close(file.fd);
    }
}

FontFileRegion::~FontFileRegion() { Release(); }

FontFileRegion::FontFileRegion(FontFileRegion&& other) noexcept
    : mapping_(std::exchange(other.mapping_, nullptr)),
      length_(std::exchange(other.length_, 0)),
      refused_(std::exchange(other.refused_, false)),
      files_(std::move(other.files_))
{
    other.files_.clear();
}

FontFileRegion& FontFileRegion::operator=(FontFileRegion&& other) noexcept
{
    if (this != &other) {
        Release();
        mapping_ = std::exchange(other.mapping_, nullptr);
        length_ = std::exchange(other.length_, 0);
        refused_ = std::exchange(other.refused_, false);
        files_ = std::move(other.files_);
        other.files_.clear();
    }
    return *this;
}

void FontFileRegion::Release()
{
    if (mapping_ != nullptr) {
#if defined(__SANITIZE_ADDRESS__)
        // The range stays reserved and poisoned, its pages given back: a read through a face
        // that outlived its bytes is reported, never served by the next region mapped here.
        ::mmap(mapping_, length_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_NORESERVE, -1, 0);
        ASAN_POISON_MEMORY_REGION(mapping_, length_);
#else
        ::munmap(mapping_, length_);
#endif
    }
    mapping_ = nullptr;
    length_ = 0;
    refused_ = false;
    files_.clear();
}
