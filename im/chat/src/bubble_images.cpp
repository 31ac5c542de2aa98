#include "imchat/bubble_images.h"

#include "imchat/emoticon_tables.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;

bool ResourcePixelFormat(const String& name, Kwd::Graphics::BitmapPixelFormat& format)
{
    if (name.EndsWith(String(L"jpg")) || name.EndsWith(String(L"bmp"))) {
        format = Kwd::Graphics::BITMAP_PIXEL_FORMAT_RGB565;
    } else if (name.EndsWith(String(L"png"))) {
        format = Kwd::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888;
    } else if (name.EndsWith(String(L"gif"))) {
        format = Kwd::Graphics::BITMAP_PIXEL_FORMAT_RGB565;
    } else {
        return false;
    }
    return true;
}

String ResourceImagePath(const String& name)
{
    String path(L"/Res/Image_480x800/");
    path.Append(name);
    return path;
}

BubbleImageCache::BubbleImageCache() : g_pImage(std::make_unique<Kwd::Media::Image>()) { g_pImage->Construct(); }

BubbleImageCache::~BubbleImageCache()
{
    for (int isp = 0; isp <= 4; ++isp) {
        im_emoticon_unload(isp);
    }
    for (Bitmap** bubble : {&gSendingBubble, &gSendBubble, &gSendFailBubble, &gRecvBubble}) {
        delete *bubble;
        *bubble = nullptr;
    }
}

Bitmap* BubbleImageCache::DecodeResource(const String& name) const
{
    Kwd::Graphics::BitmapPixelFormat format{};
    if (!g_pImage || !ResourcePixelFormat(name, format)) {
        return nullptr;
    }
    return g_pImage->DecodeN(ResourceImagePath(name), format);
}

void BubbleImageCache::LoadBubbleImages()
{
    static const wchar_t* const kBubbleFiles[] = {L"COMMON/02_message_sending.9.png", L"COMMON/02_message_sent.9.png",
                                                  L"COMMON/02_message_sending_failed.9.png",
                                                  L"COMMON/02_message_received.9.png"};
    Bitmap** members[] = {&gSendingBubble, &gSendBubble, &gSendFailBubble, &gRecvBubble};
    for (std::size_t i = 0; i < std::size(members); ++i) {
        delete *members[i];
        *members[i] = DecodeResource(String(kBubbleFiles[i]));
    }
}

Bitmap** BubbleImageCache::EmoticonSlot(int isp, int row)
{
    auto slot = [row](auto& cache) -> Bitmap** {
        return row >= 0 && row < static_cast<int>(cache.size()) ? &cache[static_cast<std::size_t>(row)] : nullptr;
    };
    switch (isp) {
        case 0: return slot(emoticon_bmp_msn);
        case 1: return slot(emoticon_bmp_yahoo);
        case 2: return slot(emoticon_bmp_gtalk);
        case 3: return slot(emoticon_bmp_aim);
        case 4: return slot(emoticon_bmp_icq);
        default: return nullptr;
    }
}

void BubbleImageCache::im_emoticon_unload(int isp)
{
    const EmoticonTable* table = InlineEmoticons(isp);
    if (table == nullptr) {
        return;
    }
    for (int row = 0; row < static_cast<int>(table->size()); ++row) {
        if (Bitmap** slot = EmoticonSlot(isp, row)) {
            delete *slot;
            *slot = nullptr;
        }
    }
}
