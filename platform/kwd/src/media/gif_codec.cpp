#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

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

// A graphic control extension says which index is transparent; other extensions are
// passed over.
bool ReadExtension(GifFileType* gif, int& transparent)
{
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) {
        return false;
    }
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4) {
        GraphicsControlBlock control{};
        DGifExtensionToGCB(block[0], block + 1, &control);
        transparent = control.TransparentColor;
    }
    while (block) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) {
            return false;
        }
    }
    return true;
}

void PaintLine(Pixels& out, const GifImageDesc& desc, int y, const std::vector<GifPixelType>& line,
               const ColorMapObject& map, int transparent)
{
    int sy = desc.Top + y;
    for (int x = 0; x < desc.Width; ++x) {
        int sx = desc.Left + x;
        int index = line[static_cast<std::size_t>(x)];
        if (sx >= out.width || sy >= out.height || index == transparent || index >= map.ColorCount) {
            continue;
        }
        const GifColorType& c = map.Colors[index];
        out.argb[static_cast<std::size_t>(sy) * out.width + sx] = 0xFF000000u | (c.Red << 16) | (c.Green << 8) | c.Blue;
    }
}

// The frame's lines, read one at a time so that nothing larger than a line of a frame within
// the size cap is ever allocated; interlaced frames come in four passes.
std::optional<Pixels> ReadFrame(GifFileType* gif, int transparent)
{
    if (DGifGetImageDesc(gif) == GIF_ERROR) {
        return std::nullopt;
    }
    const GifImageDesc desc = gif->Image;
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map || !SizeAllowed(desc.Width, desc.Height)) {
        return std::nullopt;
    }
    Pixels out;
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    out.argb.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
    constexpr int kPasses[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    for (int pass = 0; pass < (desc.Interlace ? 4 : 1); ++pass) {
        int first = desc.Interlace ? kPasses[pass][0] : 0, step = desc.Interlace ? kPasses[pass][1] : 1;
        for (int y = first; y < desc.Height; y += step) {
            if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR) {
                return std::nullopt;
            }
            PaintLine(out, desc, y, line, *map, transparent);
        }
    }
    return out;
}

std::optional<Pixels> FirstFrame(GifFileType* gif)
{
    int transparent = NO_TRANSPARENT_COLOR;
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    do {
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) {
            return std::nullopt;
        }
        if (type == EXTENSION_RECORD_TYPE && !ReadExtension(gif, transparent)) {
            return std::nullopt;
        }
        if (type == IMAGE_DESC_RECORD_TYPE) {
            return ReadFrame(gif, transparent);
        }
    } while (type != TERMINATE_RECORD_TYPE);
    return std::nullopt;
}

}  // namespace

// The first frame, over the screen's background (transparent where the frame is not).
std::optional<Pixels> DecodeGif(const Bytes& data)
{
    Reader reader{&data, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, ReadFromMemory, &error);
    if (!gif) {
        return std::nullopt;
    }
    std::optional<Pixels> result = SizeAllowed(gif->SWidth, gif->SHeight) ? FirstFrame(gif) : std::nullopt;
    DGifCloseFile(gif, &error);
    return result;
}

}  // namespace Kwd::Media::Codec
