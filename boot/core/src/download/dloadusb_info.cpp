// The phone information record CMD_USB_INFO sends: a constant of the program, built
// field by field in its little-endian wire layout.
#include "core/dloadusb.h"

#include "base/le_bytes.h"

#include <array>

namespace {

class InfoRecord {
public:
    constexpr void word(uint32_t offset, uint32_t value) { le32_put(bytes.data() + offset, value); }
    constexpr void text(uint32_t offset, const char* s)
    {
        for (uint32_t i = 0; s[i]; ++i)
            bytes[offset + i] = uint8_t(s[i]);
    }
    std::array<uint8_t, PHONE_INFO_SIZE> bytes{};
};

constexpr uint32_t kNoImage = 0xFFFFFFFFu;
constexpr uint32_t kImageAddrs[13] = {kNoImage,   kNoImage, kNoImage, kNoImage, 0x01300000, 0x03600000, 0x1EC00000,
                                      0x09800000, kNoImage, kNoImage, kNoImage, kNoImage,   kNoImage};

constexpr InfoRecord make_phone_info()
{
    InfoRecord r;
    r.word(0, PHONE_INFO_MAGIC);
    r.bytes[4] = 100;  // cpu_type
    r.text(5, "VORN37");
    r.text(37, "address");
    r.text(47, "VrnDL6");  // password: six characters, no terminator
    // flash_block_count, flash_page_count, flash_page_size at 56, 60, 64 stay 0
    r.text(68, "IMEINUM");
    for (uint32_t i = 0; i < 13; ++i)
        r.word(80 + 4 * i, kImageAddrs[i]);
    r.word(132, TOOL_INFO_MAGIC);
    r.text(136, "Downloader");
    r.bytes[156] = DLOAD_TOOL_MIN_VERSION.major_version;
    r.bytes[157] = DLOAD_TOOL_MIN_VERSION.minor_version;
    r.bytes[158] = DLOAD_TOOL_MIN_VERSION.release_version;
    r.bytes[159] = DLOAD_TOOL_MIN_VERSION.build_version;
    r.word(160, NAND_INFO_MAGIC);
    r.word(164, 0x20000);  // nand_block_size
    r.word(168, 32);       // nand_page_count
    r.word(172, 0x800);    // nand_page_size
    r.word(176, 2);        // nand_type: Plexnand
    r.word(180, 0);        // nand_info_version
    return r;
}

}  // namespace

const std::array<uint8_t, PHONE_INFO_SIZE> phone_info = make_phone_info().bytes;
