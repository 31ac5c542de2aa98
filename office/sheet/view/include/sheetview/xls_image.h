// A picture component of the sheet window: it takes a picture's bytes and draws the decoded
// picture into a drawing context. The component of the engine alone holds no picture and
// draws nothing; the window's (xlsWndImage) decodes and draws.
#pragma once

#include "ebase/bgarray.h"
#include "ebase/bstring.h"
#include "sheetview/xls_wnd_adapter.h"

class TqDC;

class xlsImage : public virtual xlsComponent {
public:
    static constexpr int kImage = 108;

    int instanceof () const override { return kImage; }
    // The picture into (x, y, w, h), tiled from its corner at its own size with `tile`.
    virtual void drawImage(TqDC* /*dc*/, int /*x*/, int /*y*/, int /*w*/, int /*h*/, bool /*tile*/) {}
    // The picture of the bytes, decoded at (width, height) (0 lets the picture decide) and
    // ratio: whether one resulted.
    virtual bool setImage(BArray<char>* /*bytes*/, int /*width*/, int /*height*/, int /*ratio*/) { return false; }
    // Pictures come as bytes only.
    virtual void setImageFile(const BString& /*path*/) {}
};
