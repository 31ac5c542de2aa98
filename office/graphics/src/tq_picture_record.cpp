#include "graphics/tq_picture_record.h"

bool IsPictureDepth(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16; }

bool ReadPictureLayout(const _tBITMAPINFOHEADER* dib, DibLayout* layout)
{
    DibLayout read;
    if (!ReadDibLayout(dib, &read) || !IsPictureDepth(read.bits)) {
        return false;
    }
    *layout = read;
    return true;
}

bool MaskFits(const _tBITMAPINFOHEADER* mask, const DibLayout& picture)
{
    DibLayout layout;
    return ReadDibLayout(mask, &layout) && layout.bits == 8 && layout.width == picture.width &&
           layout.height == picture.height;
}

agg_row_accessor_u8 PictureRecord(const DibLayout& picture, bool upsideDown)
{
    agg_row_accessor_u8 record;
    const int32_t stride = static_cast<int32_t>(picture.rowSize);
    record.attach(picture.pixels, picture.width, picture.height, upsideDown ? -stride : stride);
    record.bitsPerPixel = static_cast<uint16_t>(picture.bits);
    record.palette = picture.palette;
    record.paletteEntries = picture.paletteEntries;
    return record;
}

void SetPictureKey(agg_row_accessor_u8& record, uint32_t transparentColor)
{
    record.key32 = transparentColor;
    const ColorKey resolved = ResolveColorKey(transparentColor, record.bitsPerPixel);
    if (!resolved.active) {
        return;
    }
    record.transparentKeyMode = resolved.byIndex ? 2 : 1;
    record.key16 = static_cast<int16_t>(resolved.byIndex ? resolved.index : resolved.color565);
}
