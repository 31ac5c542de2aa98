#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "codecs.h"

namespace Kwd::Media::Codec {

namespace {

struct Reader {
    const Bytes* data;
    std::size_t at;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int length)
{
    auto* reader = static_cast<Reader*>(gif->UserData);
    std::size_t n =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(length, 0)), reader->data->size() - reader->at);
    std::memcpy(buffer, reader->data->data() + reader->at, n);
    reader->at += n;
    return static_cast<int>(n);
}

}  // namespace

// The first frame, over the screen's background (transparent where the frame is).
std::optional<Pixels> DecodeGif(const Bytes& data)
{
    Reader reader{&data, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, ReadFromMemory, &error);
    if (!gif) {
        return std::nullopt;
    }
    std::optional<Pixels> result;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0 && SizeAllowed(gif->SWidth, gif->SHeight)) {
        const SavedImage& frame = gif->SavedImages[0];
        const GifImageDesc& desc = frame.ImageDesc;
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        GraphicsControlBlock control{};
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, 0, &control);
        if (map && frame.RasterBits) {
            Pixels out;
            out.width = gif->SWidth;
            out.height = gif->SHeight;
            out.argb.assign(static_cast<std::size_t>(out.width) * out.height, 0);
            for (int y = 0; y < desc.Height; ++y) {
                for (int x = 0; x < desc.Width; ++x) {
                    int sx = desc.Left + x, sy = desc.Top + y;
                    if (sx < 0 || sy < 0 || sx >= out.width || sy >= out.height) {
                        continue;
                    }
                    int index = frame.RasterBits[static_cast<std::size_t>(y) * desc.Width + x];
                    if (index == control.TransparentColor || index >= map->ColorCount) {
                        continue;
                    }
                    const GifColorType& c = map->Colors[index];
                    out.argb[static_cast<std::size_t>(sy) * out.width + sx] =
                        0xFF000000u | (c.Red << 16) | (c.Green << 8) | c.Blue;
                }
            }
            result = std::move(out);
        }
    }
    DGifCloseFile(gif, &error);
    return result;
}

}  // namespace Kwd::Media::Codec
