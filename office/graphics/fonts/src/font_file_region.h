// Font files read whole into one anonymous mapping that lives as long as the region.
//
// The files themselves are not mapped: a mapped file that someone truncates raises SIGBUS
// at the next touch of a page it lost, and FreeType reads these bytes at any time. Reading
// into one mapping advised to use huge pages costs a few page faults where a buffer for
// each file faulted (and had zeroed) some thousands of small pages, and the bytes are not
// zeroed before the read overwrites them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class FontFileRegion {
public:
    FontFileRegion() = default;
    // Reads each path that names a regular file of 1 byte to 2 GiB - 1 whole; any other
    // (missing, empty, a folder, shorter at the read than when measured) has no bytes.
    explicit FontFileRegion(const std::vector<std::string>& paths);
    ~FontFileRegion();
    FontFileRegion(FontFileRegion&& other) noexcept;
    FontFileRegion& operator=(FontFileRegion&& other) noexcept;
    FontFileRegion(const FontFileRegion&) = delete;
    FontFileRegion& operator=(const FontFileRegion&) = delete;

    // The bytes of the `index`th path; empty, with null data, when it has none.
    std::span<const uint8_t> Bytes(std::size_t index) const { return files_[index]; }
    // Whether the memory for the files was refused, so that none was read: a later try may
    // find it.
    bool Refused() const { return refused_; }

private:
    void Release();

    uint8_t* mapping_ = nullptr;
    std::size_t length_ = 0;
    bool refused_ = false;
    std::vector<std::span<const uint8_t>> files_;
};
