#include "vorn_mkflash/modem_images.h"

#include "base/le_bytes.h"

#include <algorithm>

namespace vorn::mkflash {

namespace {

constexpr size_t kEntryOffset = 32, kEntrySize = 32, kNameOffset = 8, kNameRoom = 24, kMaxImages = 15;

ModemImage pattern_image(const char* name, size_t size, uint32_t seed)
{
    ModemImage image{name, std::vector<uint8_t>(size)};
    uint32_t x = seed;
    for (uint8_t& b : image.bytes) {
        x = x * 1103515245u + 12345u;
        b = uint8_t(x >> 16);
    }
    return image;
}

}  // namespace

std::vector<uint8_t> modem_container(const std::vector<ModemImage>& images)
{
    std::vector<uint8_t> out(kModemContainerHeader, 0);
    le32_put(&out[0], kModemContainerMagic);
    le32_put(&out[4], uint32_t(std::min(images.size(), kMaxImages)));
    for (size_t i = 0; i < images.size() && i < kMaxImages; ++i) {
        const uint32_t start = uint32_t(out.size());
        uint8_t* entry = &out[kEntryOffset + i * kEntrySize];
        le32_put(entry, start);
        le32_put(entry + 4, uint32_t(images[i].bytes.size()));
        const std::string& name = images[i].name;
        std::copy_n(name.begin(), std::min(name.size(), kNameRoom - 1), entry + kNameOffset);
        out.insert(out.end(), images[i].bytes.begin(), images[i].bytes.end());
        out.resize((out.size() + kModemContainerHeader - 1) / kModemContainerHeader * kModemContainerHeader, 0xFF);
    }
    return out;
}

TestModem build_test_modem()
{
    return {pattern_image("dbl.mbn", 5000, 1), pattern_image("fsbl.mbn", 0x9000, 2),
            pattern_image("osbl.mbn", 0x14000, 3), pattern_image("amss.mbn", 0x40000, 4)};
}

}  // namespace vorn::mkflash
