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

// The progress bar the operating-system loader draws, per screen orientation (0, 1).
constexpr uint32_t RSRC2_ORIENTATIONS = 2;
struct Rsrc2Progress {
    uint32_t progBackgroundWidth[RSRC2_ORIENTATIONS], progBackgroundHeight[RSRC2_ORIENTATIONS],
        progBackgroundRow[RSRC2_ORIENTATIONS], progBackgroundColumn[RSRC2_ORIENTATIONS],
        progBackgroundImgPos[RSRC2_ORIENTATIONS], progBackgroundImgSize[RSRC2_ORIENTATIONS],
        progBackgroundImgIncluded[RSRC2_ORIENTATIONS];
    uint32_t progBarWidth[RSRC2_ORIENTATIONS], progBarHeight[RSRC2_ORIENTATIONS], progBarRow[RSRC2_ORIENTATIONS],
        progBarColumn[RSRC2_ORIENTATIONS], progBarStep[RSRC2_ORIENTATIONS], progBarImgTotalSize[RSRC2_ORIENTATIONS],
        progBarImgPos[RSRC2_ORIENTATIONS], progBarImgSize[RSRC2_ORIENTATIONS], progBarImgIncluded[RSRC2_ORIENTATIONS];
};

// The fields the boot screens and the progress bar use.
struct Rsrc2Header {
    uint32_t magicCode;
    uint32_t bootingImgPos, bootingImgSize;
    Rsrc2BitmapImage lowPowerModeAni0;  // frame 0 of the charging animation: the charging screen
    Rsrc2Progress progress;
    Rsrc2PlacedImage userDLImage, userDLErrorImage;
};

Rsrc2Header Rsrc2_Parse(const uint8_t* bytes);
