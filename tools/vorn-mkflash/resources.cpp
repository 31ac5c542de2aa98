#include "vorn_mkflash/resources.h"

#include "base/le_bytes.h"

#include <cstddef>

namespace vorn::mkflash {

namespace {

constexpr uint32_t kFirstPictureAddr = 0x1EC41000u, kPageSize = 4096;
constexpr uint32_t kNvRegionSize = 0x40000, kNvRecords = 64;

// Word offsets of the header fields written here.
constexpr uint32_t kMagic = 0, kNvRegion = 4, kBootingImgPos = 8, kBootingImgSize = 12, kMainLcdWidth = 40,
                   kMainLcdHeight = 44, kNumOfNv = 60, kBootingImgIncluded = 64, kLowPowerModeAniFrame = 1640,
                   kLowPowerModeAni = 1644, kProgressFields = 2040, kUserDLImage = 2168, kUserDLErrorImage = 2196;
// The progress fields: 16 arrays of two words (one per screen orientation).
enum ProgressField : uint32_t {
    BackgroundWidth,
    BackgroundHeight,
    BackgroundRow,
    BackgroundColumn,
    BackgroundImgPos,
    BackgroundImgSize,
    BackgroundImgIncluded,
    BarWidth,
    BarHeight,
    BarRow,
    BarColumn,
    BarStep,
    BarImgTotalSize,
    BarImgPos,
    BarImgSize,
    BarImgIncluded
};

struct Placed {
    uint32_t row, column, width, height;
    uint16_t color;
};
constexpr Placed kProgressBackground{700, 40, 400, 20, kProgressBackgroundColor};
constexpr Placed kProgressBar{706, 40, 400, 8, kProgressBarColor};
constexpr uint32_t kProgressBarStep = 5;
constexpr Placed kUserDownload{350, 140, 200, 100, kUserDownloadColor};
constexpr Placed kUserDownloadError{350, 140, 200, 100, kUserDownloadErrorColor};
constexpr uint32_t kChargingFrameDelayMs = 500;

std::vector<uint8_t> painted(uint32_t width, uint32_t height, uint16_t color)
{
    std::vector<uint8_t> bytes(size_t{width} * height * 2);
    for (size_t i = 0; i < bytes.size(); i += 2)
        le16_put(&bytes[i], color);
    return bytes;
}

// Lays pictures one after another on page boundaries.
class Layout {
public:
    explicit Layout(ResourceArea& area) : area_(area) {}
    uint32_t add(std::vector<uint8_t> bytes)
    {
        const uint32_t addr = next_;
        next_ += (uint32_t(bytes.size()) + kPageSize - 1) / kPageSize * kPageSize;
        area_.pictures.push_back({addr, std::move(bytes)});
        return addr - kResourceAreaAddr;
    }

private:
    ResourceArea& area_;
    uint32_t next_ = kFirstPictureAddr;
};

void put_placed(std::vector<uint8_t>& header, uint32_t offset, Layout& layout, const Placed& p)
{
    const uint32_t size = p.width * p.height * 2;
    const uint32_t pos = layout.add(painted(p.width, p.height, p.color));
    const uint32_t words[] = {pos, size, 1, p.row, p.column, p.width, p.height};
    for (uint32_t i = 0; i < 7; ++i)
        le32_put(&header[offset + 4 * i], words[i]);
}

void put_progress(std::vector<uint8_t>& header, ProgressField field, uint32_t value)
{
    le32_put(&header[kProgressFields + 8 * field], value);  // orientation 0 only
}

}  // namespace

ResourceArea make_resource_area()
{
    ResourceArea area;
    Layout layout(area);
    std::vector<uint8_t>& h = area.header;
    h.assign(kResourceHeaderSize, 0);
    const uint32_t frame_size = kScreenWidth * kScreenHeight * 2;
    le32_put(&h[kMagic], kResourceMagic);
    le32_put(&h[kNvRegion], kNvRegionSize);
    le32_put(&h[kNumOfNv], kNvRecords);
    le32_put(&h[kMainLcdWidth], kScreenWidth);
    le32_put(&h[kMainLcdHeight], kScreenHeight);
    le32_put(&h[kBootingImgPos], layout.add(painted(kScreenWidth, kScreenHeight, kBootPictureColor)));
    le32_put(&h[kBootingImgSize], frame_size);
    le32_put(&h[kBootingImgIncluded], 1);
    le32_put(&h[kLowPowerModeAniFrame], 1);
    le32_put(&h[kLowPowerModeAni], layout.add(painted(kScreenWidth, kScreenHeight, kChargingPictureColor)));
    le32_put(&h[kLowPowerModeAni + 4], frame_size);
    le32_put(&h[kLowPowerModeAni + 8], kChargingFrameDelayMs);

    const Placed& bg = kProgressBackground;
    put_progress(h, BackgroundWidth, bg.width);
    put_progress(h, BackgroundHeight, bg.height);
    put_progress(h, BackgroundRow, bg.row);
    put_progress(h, BackgroundColumn, bg.column);
    put_progress(h, BackgroundImgPos, layout.add(painted(bg.width, bg.height, bg.color)));
    put_progress(h, BackgroundImgSize, bg.width * bg.height * 2);
    put_progress(h, BackgroundImgIncluded, 1);
    const Placed& bar = kProgressBar;
    put_progress(h, BarWidth, bar.width);
    put_progress(h, BarHeight, bar.height);
    put_progress(h, BarRow, bar.row);
    put_progress(h, BarColumn, bar.column);
    put_progress(h, BarStep, kProgressBarStep);
    put_progress(h, BarImgTotalSize, bar.width);
    put_progress(h, BarImgPos, layout.add(painted(bar.width, bar.height, bar.color)));
    put_progress(h, BarImgSize, bar.width * bar.height * 2);
    put_progress(h, BarImgIncluded, 1);

    put_placed(h, kUserDLImage, layout, kUserDownload);
    put_placed(h, kUserDLErrorImage, layout, kUserDownloadError);
    return area;
}

}  // namespace vorn::mkflash
