// Where a loaded library keeps a function it does not export, for a probe of that library's
// own copy of a call: the library file's symbol table gives the function's offset, the loader
// where the library lies. The file is read field by field, as the format lays it out.
//
// The file is the one the process maps, named as the kernel has it: the loader's name is the
// path the library was first opened by, which may be a link in a folder since removed (the same
// file opened again by another path gives the library already loaded).
#pragma once

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class LocalFunctions {
public:
    // Over the library `handle` names (from dlopen); finds nothing when it names none.
    explicit LocalFunctions(void* handle)
    {
        link_map* map = nullptr;
        if (handle != nullptr && dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr) {
            std::ifstream file(MappedFile(reinterpret_cast<uintptr_t>(map->l_ld)), std::ios::binary | std::ios::ate);
            elf_.resize(file ? static_cast<size_t>(file.tellg()) : 0);
            file.seekg(0);
            file.read(reinterpret_cast<char*>(elf_.data()), static_cast<std::streamsize>(elf_.size()));
            base_ = map->l_addr;
        }
    }

    // The function called `name` in the library's symbol table; null when the table (a 64-bit
    // little-endian file's) has none: another library, or one stripped of its table.
    template <typename Function>
    Function* Find(const std::string& name) const
    {
        const uint64_t offset = Offset(name);
        return offset != 0 ? reinterpret_cast<Function*>(base_ + offset) : nullptr;
    }

private:
    static constexpr uint64_t kSectionBytes = 64;

    // The path of the file mapped at `address` in this process; empty for none.
    static std::string MappedFile(uintptr_t address)
    {
        std::ifstream maps("/proc/self/maps");
        for (std::string line; std::getline(maps, line);) {
            std::istringstream fields(line);
            uintptr_t from = 0, to = 0;
            char dash = 0;
            std::string rights, offset, device, inode, path;
            fields >> std::hex >> from >> dash >> to >> rights >> offset >> device >> inode >> std::ws;
            if (address >= from && address < to && std::getline(fields, path)) {
                return path;
            }
        }
        return std::string();
    }
    static constexpr uint64_t kSymbolBytes = 24;

    // The little-endian field of `width` bytes at `at`; 0 past the end of the file.
    uint64_t Field(uint64_t at, int width) const
    {
        if (at > elf_.size() || elf_.size() - at < static_cast<uint64_t>(width)) {
            return 0;
        }
        uint64_t value = 0;
        for (int k = width - 1; k >= 0; --k) {
            value = value << 8 | elf_[at + static_cast<uint64_t>(k)];
        }
        return value;
    }

    bool NameIs(uint64_t at, const std::string& name) const
    {
        return at < elf_.size() && elf_.size() - at > name.size() &&
               std::memcmp(&elf_[at], name.c_str(), name.size() + 1) == 0;
    }

    uint64_t Offset(const std::string& name) const
    {
        const uint64_t sections = Field(0x28, 8);
        const uint64_t count = Field(0x3C, 2);
        for (uint64_t section = 0; section < count; ++section) {
            const uint64_t header = sections + section * kSectionBytes;
            if (Field(header + 4, 4) != SHT_SYMTAB) {
                continue;
            }
            const uint64_t names = Field(sections + Field(header + 40, 4) * kSectionBytes + 24, 8);
            const uint64_t first = Field(header + 24, 8);
            const uint64_t end = first + Field(header + 32, 8);
            for (uint64_t symbol = first; symbol + kSymbolBytes <= end; symbol += kSymbolBytes) {
                const bool defined = (Field(symbol + 4, 1) & 0xF) == STT_FUNC && Field(symbol + 6, 2) != SHN_UNDEF;
                if (defined && NameIs(names + Field(symbol, 4), name)) {
                    return Field(symbol + 8, 8);
                }
            }
        }
        return 0;
    }

    std::vector<unsigned char> elf_;
    uintptr_t base_ = 0;
};
