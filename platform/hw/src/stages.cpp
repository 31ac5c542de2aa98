// How the board starts a program of the boot chain: the image lies in phone RAM (or, for
// the shortcut, in a file), the dynamic loader maps it, and the processor enters it.
#include "hw/board.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

namespace vorn::hw {

namespace {

// Names a program of the boot chain exports when it takes interrupts: its vectors and the
// address they are found at through VBAR.
constexpr const char* kVectorTable = "ExceptionVectors";
constexpr const char* kLoadAddress = "StageLoadAddress";

uint64_t le(const uint8_t* p, unsigned bytes)
{
    uint64_t v = 0;
    for (unsigned i = 0; i < bytes; ++i)
        v |= uint64_t(p[i]) << (8 * i);
    return v;
}

// The bytes of the ELF image whose header lies at `image`, from its header fields: the
// furthest of the section table and the program segments' file contents. 0 when the bytes
// are no 64-bit little-endian ELF image of the host's machine or the extent passes `limit`.
uint64_t elf_image_extent(const uint8_t* image, uint64_t limit)
{
    if (limit < sizeof(Elf64_Ehdr) || std::memcmp(image, ELFMAG, SELFMAG) != 0 || image[EI_CLASS] != ELFCLASS64 ||
        image[EI_DATA] != ELFDATA2LSB || le(image + offsetof(Elf64_Ehdr, e_machine), 2) != EM_X86_64)
        return 0;
    const uint64_t phoff = le(image + offsetof(Elf64_Ehdr, e_phoff), 8);
    const uint64_t shoff = le(image + offsetof(Elf64_Ehdr, e_shoff), 8);
    const uint64_t phentsize = le(image + offsetof(Elf64_Ehdr, e_phentsize), 2);
    const uint64_t phnum = le(image + offsetof(Elf64_Ehdr, e_phnum), 2);
    const uint64_t shentsize = le(image + offsetof(Elf64_Ehdr, e_shentsize), 2);
    const uint64_t shnum = le(image + offsetof(Elf64_Ehdr, e_shnum), 2);
    uint64_t extent = std::max(phoff + phnum * phentsize, shoff + shnum * shentsize);
    if (extent > limit || phentsize < sizeof(Elf64_Phdr))
        return 0;
    for (uint64_t i = 0; i < phnum; ++i) {
        const uint8_t* ph = image + phoff + i * phentsize;
        const uint64_t end = le(ph + offsetof(Elf64_Phdr, p_offset), 8) + le(ph + offsetof(Elf64_Phdr, p_filesz), 8);
        if (end > limit)
            return 0;
        extent = std::max(extent, end);
    }
    return extent;
}

// The longest run of RAM from `address` in one window: where an image can lie at most.
uint64_t ram_run(Board& board, uint32_t address)
{
    uint64_t length = 0;
    for (uint64_t step = 1u << 30; step > 0; step >>= 1)
        if (address + length + step <= 0x100000000ull && board.dma_window(address, uint32_t(length + step)))
            length += step;
    return length;
}

void put_word(std::vector<uint8_t>& bytes, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(v >> (8 * i)));
}

}  // namespace

void* Board::load_stage(const std::string& path, const std::string& what)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        end_run(RunEnd::Fault, "cannot load " + what + ": " + dlerror());
    stages_.push_back(handle);
    return handle;
}

void Board::enter_stage(void* handle, uint32_t address, uint32_t r8, const std::string& what)
{
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map)
        end_run(RunEnd::Fault, what + " has no link map");
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(map->l_addr);
    if (header->e_entry == 0)
        end_run(RunEnd::Fault, what + " has no entry");
    const auto* vectors = static_cast<const VectorTable*>(dlsym(handle, kVectorTable));
    const auto* load_address = static_cast<const uint32_t*>(dlsym(handle, kLoadAddress));
    if (vectors && load_address)
        install_vectors(*load_address, vectors);
    put_word(result_.symbols[RunResult::kStageStarts], address);
    put_word(result_.symbols[RunResult::kStageStarts], r8);
    cpu_.r8 = r8;
    reinterpret_cast<void (*)()>(map->l_addr + header->e_entry)();
    end_run(RunEnd::Returned, "the program returned");
}

void Board::start_stage(uint32_t address, uint32_t r8)
{
    char what[64];
    std::snprintf(what, sizeof what, "the program at 0x%08X", address);
    const uint8_t* image = dma_window(address, 1);
    const uint64_t extent = image ? elf_image_extent(image, ram_run(*this, address)) : 0;
    if (extent == 0) {
        char detail[96];
        std::snprintf(detail, sizeof detail, "the processor branched to 0x%08X, where no program lies", address);
        end_run(RunEnd::Fault, detail);
    }
    // The loader maps files: the RAM bytes go to an anonymous one, which it then opens by
    // its descriptor's path. The descriptor stays open for the run, so that no later image
    // gets the same path, which the loader would take for the one already loaded.
    const int fd = memfd_create("vorn-stage", MFD_CLOEXEC);
    bool written = fd >= 0;
    for (uint64_t done = 0; written && done < extent;) {
        const ssize_t n = ::write(fd, image + done, extent - done);
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        done += written ? uint64_t(n) : 0;
    }
    if (!written)
        end_run(RunEnd::Fault, std::string("cannot hand ") + what + " to the loader: " + std::strerror(errno));
    void* handle = load_stage("/proc/self/fd/" + std::to_string(fd), what);
    enter_stage(handle, address, r8, what);
}

void Board::start_stage_file(const std::string& path, const std::function<void()>& before_entry)
{
    void* handle = load_stage(path, path);
    const auto* load_address = static_cast<const uint32_t*>(dlsym(handle, kLoadAddress));
    if (before_entry)
        before_entry();
    enter_stage(handle, load_address ? *load_address : 0, cpu_.r8, path);
}

void* Board::stage_symbol(const char* name) const
{
    for (auto it = stages_.rbegin(); it != stages_.rend(); ++it)
        if (void* symbol = dlsym(*it, name))
            return symbol;
    return nullptr;
}

}  // namespace vorn::hw
