#pragma once

#include "kwd/base/string.h"
#include "kwd/graphics/bitmap.h"

namespace Kwd::Media {

// How a DecodeUrl request ended: the bitmap (the listener's to delete) or null with the
// failure and its name.
class IImageDecodeUrlEventListener {
public:
    virtual ~IImageDecodeUrlEventListener() = default;
    virtual void OnImageDecodeUrlReceived(RequestId reqId, Graphics::Bitmap* pBitmap, result r,
                                          const Base::String& errorCode, const Base::String& errorMessage) = 0;
};

}  // namespace Kwd::Media
