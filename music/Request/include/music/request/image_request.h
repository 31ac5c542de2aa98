#pragma once

#include "kwd/graphics/bitmap.h"
#include "music/request/base_request.h"

// A cover, track, artist or player picture (type 1) from `strUrl`, decoded (480 x 480 for
// the large types) into the resource manager's network cache under GenerateNetBitmapID of
// its type and URL; the owner `strParam1` is told the key.
class ImageRequest : public BaseRequest {
public:
    ImageRequest(const RequestData& data, BaseRequestManager* manager);
    bool Request() override;
    bool RequestCompleted(Kwd::Base::ByteBuffer* body) override;

    // The format named by the URL's ending, IMG_FORMAT_NONE when none the app decodes.
    static int ImageFormatOf(const Kwd::Base::String& url);

private:
    bool SetBitmap(Kwd::Graphics::Bitmap* bitmap);
    void SetNetBitmapID(const Kwd::Base::String& key);
};
