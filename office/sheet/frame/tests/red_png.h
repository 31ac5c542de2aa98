// Picture files for the picture commands' tests: a PNG and a bitmap of 5 by 4 red pixels.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace frame_cell_edit {

// A PNG of 5 by 4 red pixels.
inline constexpr unsigned char kPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x05, 0x00, 0x00, 0x00, 0x04, 0x08, 0x02, 0x00, 0x00, 0x00, 0xC9, 0x51, 0x62, 0x17, 0x00, 0x00, 0x00, 0x11, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0x80, 0x8C, 0x18, 0x48, 0xE4, 0x03, 0x00, 0x91, 0xCA, 0x13,
    0xED, 0xBC, 0x8E, 0xD4, 0x85, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// A 24-bit bitmap file of 5 by 4 red pixels, with its file header.
inline std::vector<unsigned char> RedBitmapFile()
{
    constexpr uint32_t kWidth = 5, kHeight = 4, kRow = 16, kHeaders = 54;
    std::vector<unsigned char> file;
    const auto put = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            file.push_back(static_cast<unsigned char>(value >> (8 * i)));
        }
    };
    file = {'B', 'M'};
    put(kHeaders + kRow * kHeight, 4), put(0, 4), put(kHeaders, 4);
    put(40, 4), put(kWidth, 4), put(kHeight, 4), put(1, 2), put(24, 2);
    put(0, 4), put(kRow * kHeight, 4), put(0, 4), put(0, 4), put(0, 4), put(0, 4);
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            file.insert(file.end(), {0, 0, 255});  // blue, green, red
        }
        file.push_back(0);  // the row padded to four bytes
    }
    return file;
}

// The bytes written to the path: whether they were written whole.
inline bool WriteFile(const std::string& path, const unsigned char* bytes, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool whole = std::fwrite(bytes, 1, size, file) == size;
    return std::fclose(file) == 0 && whole;
}

inline bool WriteRedPng(const std::string& path) { return WriteFile(path, kPng, sizeof(kPng)); }

}  // namespace frame_cell_edit
