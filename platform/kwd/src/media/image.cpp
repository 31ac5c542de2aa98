#include "kwd/media/image.h"

#include <memory>

#include "codecs.h"
#include "graphics/nine_patch.h"
#include "kwd/io/file.h"

namespace Kwd::Media {

namespace {

using Codec::Bytes;
using Codec::Pixels;

constexpr int kJpegQuality = 90;

ImageFormat Sniff(const Bytes& data)
{
    auto starts = [&](std::initializer_list<unsigned char> magic) {
        return data.size() >= magic.size() && std::equal(magic.begin(), magic.end(), data.begin());
    };
    if (starts({0x89, 'P', 'N', 'G'})) {
        return IMG_FORMAT_PNG;
    }
    if (starts({0xFF, 0xD8, 0xFF})) {
        return IMG_FORMAT_JPG;
    }
    if (starts({'G', 'I', 'F', '8'})) {
        return IMG_FORMAT_GIF;
    }
    if (starts({'B', 'M'})) {
        return IMG_FORMAT_BMP;
    }
    return IMG_FORMAT_NONE;
}

std::optional<Pixels> Decode(const Bytes& data, ImageFormat format)
{
    switch (format) {
        case IMG_FORMAT_PNG: return Codec::DecodePng(data);
        case IMG_FORMAT_JPG: return Codec::DecodeJpeg(data);
        case IMG_FORMAT_GIF: return Codec::DecodeGif(data);
        case IMG_FORMAT_BMP: return Codec::DecodeBmp(data);
        default: return std::nullopt;
    }
}

// The names nine-patch pictures go by on the phone.
bool IsNinePatchName(const Base::String& path) { return path.EndsWith(L".#.png") || path.EndsWith(L".9.png"); }

bool ValidPixelFormat(Graphics::BitmapPixelFormat format)
{
    return format == Graphics::BITMAP_PIXEL_FORMAT_RGB565 || format == Graphics::BITMAP_PIXEL_FORMAT_ARGB8888;
}

Graphics::Bitmap* MakeBitmap(const Bytes& data, ImageFormat claimed, Graphics::BitmapPixelFormat pixelFormat,
                             int destWidth, int destHeight, bool ninePatch)
{
    if (!ValidPixelFormat(pixelFormat) || destWidth < 0 || destHeight < 0) {
        SetLastResult(E_INVALID_ARG);
        return nullptr;
    }
    ImageFormat format = Sniff(data);
    if (format == IMG_FORMAT_NONE || (claimed != IMG_FORMAT_NONE && claimed != format)) {
        SetLastResult(E_UNSUPPORTED_FORMAT);
        return nullptr;
    }
    std::optional<Pixels> pixels = Decode(data, format);
    if (!pixels) {
        SetLastResult(E_INVALID_DATA);
        return nullptr;
    }
    auto bitmap = std::make_unique<Graphics::Bitmap>();
    bool marked = ninePatch && format == IMG_FORMAT_PNG &&
                  Graphics::ExtractNinePatch(pixels->width, pixels->height, pixels->argb, *bitmap, pixelFormat);
    if (!marked &&
        IsFailed(bitmap->ConstructFromArgb(pixels->width, pixels->height, pixels->argb.data(), pixelFormat))) {
        SetLastResult(E_OUT_OF_MEMORY);
        return nullptr;
    }
    if (destWidth > 0 && destHeight > 0 && !marked) {
        result r = bitmap->Scale(Graphics::Dimension(destWidth, destHeight));
        if (IsFailed(r)) {
            SetLastResult(r);
            return nullptr;
        }
    }
    SetLastResult(E_SUCCESS);
    return bitmap.release();
}

std::optional<Bytes> Encode(const Graphics::Bitmap& bitmap, ImageFormat format)
{
    Pixels pixels;
    pixels.width = bitmap.GetWidth();
    pixels.height = bitmap.GetHeight();
    pixels.argb.resize(static_cast<std::size_t>(pixels.width) * pixels.height);
    for (int y = 0; y < pixels.height; ++y) {
        bitmap.ReadArgbRow(0, y, pixels.width, pixels.argb.data() + static_cast<std::size_t>(y) * pixels.width);
    }
    if (format == IMG_FORMAT_PNG) {
        return Codec::EncodePng(pixels);
    }
    return Codec::EncodeJpeg(pixels, kJpegQuality);
}

}  // namespace

result Codec::ReadWholeFile(const Base::String& path, Bytes& out)
{
    Io::File file;
    result r = file.Construct(path, "rb");
    if (IsFailed(r)) {
        return r;
    }
    unsigned char chunk[16384];
    for (;;) {
        int n = file.Read(chunk, sizeof chunk);
        if (n <= 0) {
            result last = GetLastResult();
            return n == 0 && (last == E_END_OF_FILE || !IsFailed(last)) ? E_SUCCESS : last;
        }
        out.insert(out.end(), chunk, chunk + n);
        if (out.size() > 64u * 1024 * 1024) {
            return E_OUT_OF_RANGE;
        }
    }
}

result Image::Construct() { return E_SUCCESS; }

Graphics::Bitmap* Image::DecodeN(const Base::String& srcImagePath, Graphics::BitmapPixelFormat pixelFormat) const
{
    return DecodeN(srcImagePath, pixelFormat, 0, 0);
}

Graphics::Bitmap* Image::DecodeN(const Base::String& srcImagePath, Graphics::BitmapPixelFormat pixelFormat,
                                 int destWidth, int destHeight) const
{
    Bytes data;
    result r = Codec::ReadWholeFile(srcImagePath, data);
    if (IsFailed(r)) {
        SetLastResult(r);
        return nullptr;
    }
    return MakeBitmap(data, IMG_FORMAT_NONE, pixelFormat, destWidth, destHeight, IsNinePatchName(srcImagePath));
}

Graphics::Bitmap* Image::DecodeN(const Base::ByteBuffer& srcImageBuf, ImageFormat srcImageFormat,
                                 Graphics::BitmapPixelFormat pixelFormat) const
{
    return DecodeN(srcImageBuf, srcImageFormat, pixelFormat, 0, 0);
}

Graphics::Bitmap* Image::DecodeN(const Base::ByteBuffer& srcImageBuf, ImageFormat srcImageFormat,
                                 Graphics::BitmapPixelFormat pixelFormat, int destWidth, int destHeight) const
{
    const auto* begin = srcImageBuf.GetPointer() + srcImageBuf.GetPosition();
    Bytes data(begin, srcImageBuf.GetPointer() + srcImageBuf.GetLimit());
    return MakeBitmap(data, srcImageFormat, pixelFormat, destWidth, destHeight, false);
}

result Image::EncodeToFile(const Graphics::Bitmap& srcBitmap, ImageFormat destImageFormat, const Base::String& dstPath,
                           bool overwrite) const
{
    if (destImageFormat != IMG_FORMAT_PNG && destImageFormat != IMG_FORMAT_JPG) {
        return E_UNSUPPORTED_FORMAT;
    }
    if (srcBitmap.GetWidth() == 0) {
        return E_INVALID_ARG;
    }
    if (!overwrite && Io::File::IsFileExist(dstPath)) {
        return E_FILE_ALREADY_EXIST;
    }
    std::optional<Bytes> bytes = Encode(srcBitmap, destImageFormat);
    if (!bytes) {
        return E_SYSTEM;
    }
    Io::File file;
    result r = file.Construct(dstPath, "wb");
    if (IsFailed(r)) {
        return r;
    }
    r = file.Write(bytes->data(), static_cast<int>(bytes->size()));
    return IsFailed(r) ? r : file.Flush();
}

Base::ByteBuffer* Image::EncodeToBufferN(const Graphics::Bitmap& srcBitmap, ImageFormat destImageFormat) const
{
    if (destImageFormat != IMG_FORMAT_PNG && destImageFormat != IMG_FORMAT_JPG) {
        SetLastResult(E_UNSUPPORTED_FORMAT);
        return nullptr;
    }
    std::optional<Bytes> bytes = srcBitmap.GetWidth() ? Encode(srcBitmap, destImageFormat) : std::nullopt;
    if (!bytes) {
        SetLastResult(srcBitmap.GetWidth() ? E_SYSTEM : E_INVALID_ARG);
        return nullptr;
    }
    auto buffer = std::make_unique<Base::ByteBuffer>();
    result r = buffer->Construct(bytes->data(), 0, static_cast<int>(bytes->size()), static_cast<int>(bytes->size()));
    SetLastResult(r);
    return IsFailed(r) ? nullptr : buffer.release();
}

ImageFormat Image::GetImageFormat(const Base::String& srcImagePath) const
{
    Bytes data;
    result r = Codec::ReadWholeFile(srcImagePath, data);
    SetLastResult(r);
    return IsFailed(r) ? IMG_FORMAT_NONE : Sniff(data);
}

}  // namespace Kwd::Media
