// The picture component of the sheet window: the decoded picture (and its alpha plane) it
// was given as bytes, drawn into a drawing context at any size. A picture drawn larger than
// it is keeps the enlarged copy for later draws, as enlarging is the costly way round.
#pragma once

#include <cstdint>

#include "ebase/tq_alloc.h"
#include "sheetview/xls_image.h"

struct _tBITMAPINFOHEADER;

class xlsWndImage : public xlsWndComponent, public xlsImage {
public:
    xlsWndImage(xlsController* controller, WindowType* container) : xlsWndComponent(controller, container) {}
    int instanceof () const override { return kImage; }

    // Drops the picture held, then decodes the bytes at (width, height) and ratio: whether a
    // picture resulted (none is held when not).
    bool setImage(BArray<char>* bytes, int width, int height, int ratio) override;
    void setImageFile(const BString& /*path*/) override {}
    // Nothing without a picture; tiled over the box at 100 % with `tile`; through its alpha
    // plane scaled into the box where the context's clip lets it; otherwise copied 1:1 at the
    // box's size, scaled down on the fly or enlarged once into a kept copy.
    void drawImage(TqDC* dc, int x, int y, int w, int h, bool tile) override;

    const _tBITMAPINFOHEADER* getImage() const { return m_image.get<_tBITMAPINFOHEADER>(); }
    const _tBITMAPINFOHEADER* getAlphaMask() const { return m_alpha.get<_tBITMAPINFOHEADER>(); }
    // The decoded picture's bytes; -1 before one was decoded.
    int64_t getImageSize() const { return m_imageSize; }

private:
    // The held picture replaced by a copy scaled to (w, h): whether it was.
    bool changeImage(int32_t w, int32_t h);

    TqPoolBlock m_image;
    int64_t m_imageSize = -1;
    TqPoolBlock m_alpha;
};
