#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kwd/base/string.h"
#include "kwd/result.h"

// Image file formats to and from straight 0xAARRGGBB pixels. Decoders check every length
// against the bytes they have and refuse pictures larger than kMaxImagePixels: damaged,
// truncated or hostile files give nothing, never a read outside the input.
namespace Kwd::Media::Codec {

inline constexpr long long kMaxImageSide = 8192;
inline constexpr long long kMaxImagePixels = 4096LL * 4096LL;

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

using Bytes = std::vector<unsigned char>;

// The whole of the file at a platform path (at most 64 MiB) added to `out`.
result ReadWholeFile(const Base::String& path, Bytes& out);

std::optional<Pixels> DecodePng(const Bytes& data);
std::optional<Pixels> DecodeJpeg(const Bytes& data);
std::optional<Pixels> DecodeGif(const Bytes& data);
std::optional<Pixels> DecodeBmp(const Bytes& data);

std::optional<Bytes> EncodePng(const Pixels& pixels);
// `quality` 1 to 100.
std::optional<Bytes> EncodeJpeg(const Pixels& pixels, int quality);

bool SizeAllowed(long long width, long long height);

}  // namespace Kwd::Media::Codec
