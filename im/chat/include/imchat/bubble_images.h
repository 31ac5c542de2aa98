// The pictures every bubble of the app shares, kept by the form manager: the nine-patch
// backgrounds, loaded once, and each network's inline emoticons, decoded on first use.
#pragma once

#include <array>
#include <memory>

#include "kwd/graphics/bitmap.h"
#include "kwd/media/image.h"

class BubbleImageCache {
public:
    using Bitmap = Kwd::Graphics::Bitmap;

    BubbleImageCache();
    virtual ~BubbleImageCache();
    BubbleImageCache(const BubbleImageCache&) = delete;
    BubbleImageCache& operator=(const BubbleImageCache&) = delete;

    // Loads the four bubble backgrounds; a file that cannot be read leaves its member null.
    void LoadBubbleImages();
    // Frees the inline pictures of network `isp` (0 to 4); any other value does nothing.
    void im_emoticon_unload(int isp);
    // The cache slot of a network's row, or null outside the network's table.
    Bitmap** EmoticonSlot(int isp, int row);
    // A new bitmap of "/Res/Image_480x800/" + `name`, decoded by the name's ending, or null.
    Bitmap* DecodeResource(const Kwd::Base::String& name) const;

    Bitmap* gSendingBubble = nullptr;
    Bitmap* gSendBubble = nullptr;
    Bitmap* gSendFailBubble = nullptr;
    Bitmap* gRecvBubble = nullptr;
    std::array<Bitmap*, 75> emoticon_bmp_msn{};
    std::array<Bitmap*, 60> emoticon_bmp_yahoo{};
    std::array<Bitmap*, 12> emoticon_bmp_gtalk{};
    std::array<Bitmap*, 16> emoticon_bmp_aim{};
    std::array<Bitmap*, 28> emoticon_bmp_icq{};

protected:
    std::unique_ptr<Kwd::Media::Image> g_pImage;
};

// The pixel format the app decodes a resource in, by its name's ending ("jpg", "bmp" and
// "gif" as RGB565, "png" as ARGB8888); false for any other ending.
bool ResourcePixelFormat(const Kwd::Base::String& name, Kwd::Graphics::BitmapPixelFormat& format);
// The resource's path on the device: "/Res/Image_480x800/" + `name`.
Kwd::Base::String ResourceImagePath(const Kwd::Base::String& name);
