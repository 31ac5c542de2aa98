#include "hw/ram.h"

#include <cerrno>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace vorn::hw {

namespace {

[[noreturn]] void die(const char* what)
{
    std::fprintf(stderr, "ram: %s: %s\n", what, std::strerror(errno));
    std::abort();
}

}  // namespace

RamBacking::RamBacking(std::vector<RamWindow> windows) : windows_(std::move(windows))
{
    for (const RamWindow& w : windows_) {
        offsets_.push_back(total_);
        total_ += w.size;
    }
    fd_ = memfd_create("vorn-ram", MFD_CLOEXEC);
    if (fd_ < 0)
        die("memfd_create");
    if (ftruncate(fd_, off_t(total_)) != 0)
        die("ftruncate");
    void* view = mmap(nullptr, total_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_NORESERVE, fd_, 0);
    if (view == MAP_FAILED)
        die("mmap of the RAM view");
    view_ = static_cast<uint8_t*>(view);
}

RamBacking::~RamBacking()
{
    if (view_)
        munmap(view_, total_);
    if (fd_ >= 0)
        close(fd_);
}

void RamBacking::clear()
{
    // Punching the whole file drops its pages: they read zero and cost nothing.
    if (fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0, off_t(total_)) != 0)
        die("fallocate");
}

uint8_t* RamBacking::find(uint32_t phys, uint32_t length)
{
    for (size_t i = 0; i < windows_.size(); ++i) {
        const RamWindow& w = windows_[i];
        if (phys >= w.base && uint64_t{phys} + length <= uint64_t{w.base} + w.size)
            return view_ + offsets_[i] + (phys - w.base);
    }
    return nullptr;
}

uint8_t* RamBacking::view(uint32_t phys, uint32_t length)
{
    if (uint8_t* p = find(phys, length))
        return p;
    std::fprintf(stderr, "ram: 0x%08X+%u is outside every RAM window\n", phys, length);
    std::abort();
}

RamMapping::RamMapping(RamBacking& backing) : backing_(backing)
{
    for (size_t i = 0; i < backing_.windows().size(); ++i) {
        const RamWindow& w = backing_.windows()[i];
        if (!w.mapped)
            continue;
        void* want = reinterpret_cast<void*>(uintptr_t{w.base});
        void* got = mmap(want, w.size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_NORESERVE | MAP_FIXED_NOREPLACE,
                         backing_.fd(), off_t(backing_.offset_of(i)));
        if (got != want) {
            std::fprintf(stderr, "ram: cannot map %s at 0x%08X: %s\n", w.name, w.base,
                         got == MAP_FAILED ? std::strerror(errno) : "address taken");
            std::abort();
        }
    }
}

RamMapping::~RamMapping()
{
    for (const RamWindow& w : backing_.windows())
        if (w.mapped)
            munmap(reinterpret_cast<void*>(uintptr_t{w.base}), w.size);
}

uint8_t* RamMapping::bytes(uint32_t addr, uint32_t length) const
{
    for (const RamWindow& w : backing_.windows())
        if (addr >= w.base && uint64_t{addr} + length <= uint64_t{w.base} + w.size)
            return w.mapped ? reinterpret_cast<uint8_t*>(uintptr_t{addr}) : backing_.find(addr, length);
    return nullptr;
}

}  // namespace vorn::hw
