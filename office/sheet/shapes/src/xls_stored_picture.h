// A picture the workbook stores (picture frames' blips) drawn into a box of a context, and
// the decoded form a frame keeps of it between paints.
#pragma once

#include <cstdint>

#include "ebase/brect.h"

class TqDC;

// `kind` is the store's record instance (0x216 WMF, 0x3D4 EMF, 0x46A JPEG, 0x6E0 PNG, 0x7A8
// bitmap). Metafiles play into the box; other pictures decode at the box's size and stretch
// into it. False when nothing was drawn (no context, an empty box, bytes that do not decode).
bool DrawStoredPicture(TqDC* dc, const uint8_t* data, int length, int kind, const BRect& box);

// A raster picture decoded at one box's size and kept while the box keeps that size and the
// picture its bytes: a sheet draws every frame again at each scroll, and decoding is most of
// that. The blocks come from the engine's heap pool; a pool dropped since took them with it,
// so they are then forgotten rather than freed.
class xlsDecodedPicture {
public:
    xlsDecodedPicture() = default;
    ~xlsDecodedPicture();
    xlsDecodedPicture(const xlsDecodedPicture&) = delete;
    xlsDecodedPicture& operator=(const xlsDecodedPicture&) = delete;

    // As DrawStoredPicture, decoding only when the kept picture is not of these bytes at
    // this size (a picture that did not decode is not tried again at the same size).
    bool draw(TqDC* dc, const uint8_t* data, int length, int kind, const BRect& box)
    {
        return draw(dc, data, length, kind, box, 100);
    }
    // At a zoom below 100 the picture is decoded at the box's size times 100 / zoom (the
    // pixels a later zoom in shows); a decode that fails is tried at 0.6 times the last
    // width and height while both stay above 0.
    bool draw(TqDC* dc, const uint8_t* data, int length, int kind, const BRect& box, int zoom);
    void clear();
    // How many times a picture was decoded: what the kept one saves.
    int getDecodeCount() const { return m_decodes; }
    // The size the kept picture was decoded at (0 by 0 when it did not decode).
    int32_t getDecodedWidth() const { return m_dib != nullptr ? m_decodedWidth : 0; }
    int32_t getDecodedHeight() const { return m_dib != nullptr ? m_decodedHeight : 0; }

private:
    bool holds(const uint8_t* data, int length, int kind, int32_t width, int32_t height) const;
    void decode(const uint8_t* data, int length, int kind, int32_t width, int32_t height, int zoom);

    void* m_dib = nullptr;
    void* m_mask = nullptr;
    uint32_t m_key = 0;
    bool m_decoded = false;
    const uint8_t* m_data = nullptr;
    int m_length = 0;
    int m_kind = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int m_zoom = 100;
    int32_t m_decodedWidth = 0;
    int32_t m_decodedHeight = 0;
    long m_generation = 0;
    int m_decodes = 0;
};
