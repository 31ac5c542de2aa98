// PNG through libpng into the most compact bitmap that holds it: 4- or 8-bit indices with a
// palette for palette and grey pictures, RGB565 for colour, an 8-bit mask for alpha channels
// and palette transparency, a transparency colour for grey and RGB transparency.
#pragma once

#include "shell_graphics/veCBitmapDecoder.h"

struct png_struct_def;
struct png_info_def;

// Sides beyond this are refused before any buffer is sized from them.
constexpr uint32_t kPngLargestSide = 4096;

class veCBitmapDecoder_PNG final : public veCBitmapDecoder {
public:
    veCBitmapDecoder_PNG() = default;
    ~veCBitmapDecoder_PNG() override;

    tqResult IDecode(efIStreamObject* stream, uint32_t length, uint32_t* consumed, veCBitmap** out) override;
    int IGetSize(efIStreamObject* stream, uint32_t length, tq_tagSIZE* size) override;

private:
    // Reads the header and sets libpng's transformations; 0 on any failure.
    int Initialize(efIStreamObject* stream);
    // The bitmap at the target depth with its palette; a result word.
    tqResult Create();
    // Every row into the bitmap (and its mask); false on a libpng error or no memory.
    bool Decode();
    bool ReadRows(uint8_t* row, uint8_t* converted, uint8_t* alpha, uint32_t rowBytes);
    void ConvertRow(const uint8_t* row, uint8_t* converted, uint8_t* alpha) const;
    // The palette transparency as a mask, from the written indices.
    bool MaskFromTransparency();
    void TakeTransparency();
    void DestroyStructures();

    png_struct_def* png_ = nullptr;
    png_info_def* info_ = nullptr;
    uint32_t width_ = 0, height_ = 0;
    int bitDepth_ = 0, colorType_ = 0, interlace_ = 0, passes_ = 1;
    int paletteCount_ = 0;
    int targetDepth_ = 0;
    veCBitmap* bitmap_ = nullptr;
};
