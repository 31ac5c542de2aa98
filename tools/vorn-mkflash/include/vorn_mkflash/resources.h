// The resource area the factory writes after the NV records: the resource header and the
// pictures it describes (boot screen, charging screen, progress bar, download pictures).
#pragma once

#include <cstdint>
#include <vector>

namespace vorn::mkflash {

constexpr uint32_t kResourceHeaderAddr = 0x1EC40000u, kResourceHeaderSize = 2316;
constexpr uint32_t kResourceAreaAddr = 0x1EC00000u;  // every picture position counts from here
constexpr uint32_t kResourceMagic = 0x5A5B5C5Du;
constexpr uint32_t kScreenWidth = 480, kScreenHeight = 800;
// Colours the pictures are painted in (RGB565), so that a screen shows which one it is.
constexpr uint16_t kBootPictureColor = 0x04D3, kChargingPictureColor = 0x07E0, kProgressBackgroundColor = 0x2104,
                   kProgressBarColor = 0xFFE0, kUserDownloadColor = 0x001F, kUserDownloadErrorColor = 0xF800;

// One picture at its flash address.
struct Picture {
    uint32_t addr;
    std::vector<uint8_t> bytes;
};

struct ResourceArea {
    std::vector<uint8_t> header;  // 2,316 bytes
    std::vector<Picture> pictures;
};

ResourceArea make_resource_area();

}  // namespace vorn::mkflash
