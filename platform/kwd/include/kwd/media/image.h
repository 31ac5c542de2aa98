#pragma once

#include <memory>

#include "kwd/base/byte_buffer.h"
#include "kwd/base/string.h"
#include "kwd/graphics/bitmap.h"
#include "kwd/media/image_decode_url.h"

namespace Kwd::Media {

enum ImageFormat {
    IMG_FORMAT_NONE = 0,
    IMG_FORMAT_JPG = 1,
    IMG_FORMAT_GIF = 2,
    IMG_FORMAT_PNG = 3,
    IMG_FORMAT_BMP = 4,
};

// Decodes JPEG, PNG, GIF (first frame) and BMP files into bitmaps and encodes bitmaps as PNG
// or JPEG. The format is found from the bytes, not the name. A file whose name ends in
// ".#.png" or ".9.png" is a nine-patch picture: its one-pixel frame of marks becomes the bitmap's stretch
// ranges (a frame without valid marks leaves a plain bitmap of the whole picture).
// Missing, unsupported, damaged or truncated files, and pictures beyond 4096 x 4096 pixels,
// give null with the last result saying why.
class Image : public Base::Object {
public:
    Image() = default;
    ~Image() override = default;
    result Construct();

    Graphics::Bitmap* DecodeN(const Base::String& srcImagePath, Graphics::BitmapPixelFormat pixelFormat) const;
    // Scaled to the given size.
    Graphics::Bitmap* DecodeN(const Base::String& srcImagePath, Graphics::BitmapPixelFormat pixelFormat, int destWidth,
                              int destHeight) const;
    Graphics::Bitmap* DecodeN(const Base::ByteBuffer& srcImageBuf, ImageFormat srcImageFormat,
                              Graphics::BitmapPixelFormat pixelFormat) const;
    Graphics::Bitmap* DecodeN(const Base::ByteBuffer& srcImageBuf, ImageFormat srcImageFormat,
                              Graphics::BitmapPixelFormat pixelFormat, int destWidth, int destHeight) const;

    // PNG or JPEG only; E_FILE_ALREADY_EXIST when the file exists and `overwrite` is false.
    result EncodeToFile(const Graphics::Bitmap& srcBitmap, ImageFormat destImageFormat, const Base::String& dstPath,
                        bool overwrite) const;
    Base::ByteBuffer* EncodeToBufferN(const Graphics::Bitmap& srcBitmap, ImageFormat destImageFormat) const;

    // The format of a file by its bytes; IMG_FORMAT_NONE when unknown.
    ImageFormat GetImageFormat(const Base::String& srcImagePath) const;

    // Fetches the picture at `url` (http or https) and decodes it at the size asked; the
    // listener hears on a later turn of the calling thread's loop: the bitmap, or the failure
    // (E_TIMEOUT once `timeout` milliseconds of the platform clock passed without the whole
    // picture, E_FILE_NOT_FOUND for a 404, E_NETWORK_FAILED for another status, the
    // decoder's result for bytes that are no picture). E_INVALID_ARG for an empty URL, a size
    // or time-out below 1; E_INVALID_STATE on a thread without a loop. Requests still open
    // when the Image goes are dropped unheard.
    result DecodeUrl(const Base::String& url, Graphics::BitmapPixelFormat pixelFormat, int destWidth, int destHeight,
                     RequestId& reqId, const IImageDecodeUrlEventListener& listener, long timeout);

private:
    struct UrlRequests;
    std::shared_ptr<UrlRequests> urlRequests_;
};

}  // namespace Kwd::Media
