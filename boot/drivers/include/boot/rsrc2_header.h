// The resource header: 2,316 bytes at flash byte address 0x1EC40000 describing the
// pictures of the resource area (boot image, charging animation, download pictures).
// Every ...Pos field is a byte offset from the area's start at 0x1EC00000. Read from
// its bytes field by field, little-endian.
#pragma once

#include <cstdint>

constexpr uint32_t RSRC2_AREA_ADDR = 0x1EC00000u;
constexpr uint32_t RSRC2_HEADER_ADDR = 0x1EC40000u;
constexpr uint32_t RSRC2_HEADER_SIZE = 2316;
constexpr uint32_t RSRC2_MAGIC = 0x5A5B5C5Du;

struct Rsrc2BitmapImage {
    uint32_t aniAddr, aniSize, aniDelay;
};

// A picture drawn at a place on the screen.
struct Rsrc2PlacedImage {
    uint32_t pos, size, included, row, column, width, height;
};

// The fields the boot screens use.
struct Rsrc2Header {
    uint32_t magicCode;
    uint32_t bootingImgPos, bootingImgSize;
    Rsrc2BitmapImage lowPowerModeAni0;  // frame 0 of the charging animation: the charging screen
    Rsrc2PlacedImage userDLImage, userDLErrorImage;
};

Rsrc2Header Rsrc2_Parse(const uint8_t* bytes);
