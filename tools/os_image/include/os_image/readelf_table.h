// The program headers of an ELF file as `readelf -lW` lists them: an independent reading
// of an image to hold against what was meant to be written or what a loader placed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace os_image {

struct ReadelfSegment {
    std::string type;
    uint32_t offset, vaddr, paddr, filesz, memsz;
    std::string flags;
};

struct ReadelfReport {
    std::string header;  // `readelf -hW`
    uint32_t entry = 0;
    std::vector<ReadelfSegment> segments;
};

// Writes the image to a file of this process and runs readelf on it; throws when
// readelf is missing or does not read it.
ReadelfReport readelf_image(const std::vector<uint8_t>& image);

}  // namespace os_image
