// The progress bar of the boot screen while the operating system's compressed regions
// are read: its background is drawn once, then the bar grows by one step image each
// time the reader has copied enough of the regions.
#include "core/HalvoPakroB.h"
#include "drivers/boot_screens.h"
#include "base/boot_shared.h"
#include "core/NandFlashVLX.h"
#include "core/dloadloader.h"

Rsrc2Header stRsrc2Header;
uint8_t ProgressImagePtr[PROGRESS_IMAGE_SIZE];
bool gbLoadCodeFromSecBoot;
OsLoadProgress gOsLoadProgress;

namespace {

// The bar is drawn in at most this share (percent) of its steps while loading.
constexpr uint32_t kBarSharePercent = 78;
constexpr uint32_t kOtherLoadBytes = 0xC0000;

uint32_t orientation() { return BootShared_GetPowerOnAddr()->wRotateStatus == 1 ? 1 : 0; }

bool alarm_boot() { return BootShared_GetPowerOnAddr()->wAlarmStatus != 0; }

// A picture is drawn only when every byte the draw takes lies in the picture buffer.
bool fits_buffer(uint32_t src_width, uint32_t rows, uint32_t columns)
{
    if (rows == 0 || columns == 0)
        return true;
    return (uint64_t{rows - 1} * src_width + columns) * 2 <= PROGRESS_IMAGE_SIZE;
}

// Reads a progress picture into the buffer; one larger than the buffer is skipped.
bool read_picture(uint32_t pos, uint32_t size)
{
    return size <= PROGRESS_IMAGE_SIZE && Flash_Read_Data(ProgressImagePtr, RSRC2_AREA_ADDR + pos, size) == 0;
}

void draw_bar_step(const Rsrc2Progress& p, uint32_t r, uint32_t step)
{
    const uint32_t width = p.progBarWidth[r], height = p.progBarHeight[r], size = p.progBarStep[r];
    if (r == 0) {
        if (fits_buffer(width, height, size))
            disp_Main_Update(ProgressImagePtr, uint16_t(width), 0, 0, uint16_t(height), uint16_t(size),
                             uint16_t(p.progBarRow[0]), uint16_t(p.progBarColumn[0] + (step - 1) * size));
    } else if (fits_buffer(width, size, width)) {
        disp_Main_Update(ProgressImagePtr, uint16_t(width), 0, 0, uint16_t(size), uint16_t(width),
                         uint16_t(p.progBarRow[1] + (step - 1) * size), uint16_t(p.progBarColumn[1]));
    }
}

}  // namespace

void DrawProgressBarBeforeNonPagingCodeCopy()
{
    const uint32_t r = orientation();
    Flash_Init(0);
    uint8_t bytes[RSRC2_HEADER_SIZE];
    if (Flash_Read_Data(bytes, RSRC2_HEADER_ADDR, RSRC2_HEADER_SIZE) != 0)
        return;
    stRsrc2Header = Rsrc2_Parse(bytes);
    const Rsrc2Progress& p = stRsrc2Header.progress;
    if (p.progBackgroundImgIncluded[r] == 1 && !alarm_boot() &&
        read_picture(p.progBackgroundImgPos[r], p.progBackgroundImgSize[r]) &&
        fits_buffer(p.progBackgroundWidth[r], p.progBackgroundHeight[r], p.progBackgroundWidth[r]))
        disp_Main_Update(ProgressImagePtr, uint16_t(p.progBackgroundWidth[r]), 0, 0,
                         uint16_t(p.progBackgroundHeight[r]), uint16_t(p.progBackgroundWidth[r]),
                         uint16_t(p.progBackgroundRow[r]), uint16_t(p.progBackgroundColumn[r]));
    if (p.progBarImgIncluded[r] == 1) {
        if (!read_picture(p.progBarImgPos[r], p.progBarImgSize[r]))
            stRsrc2Header.progress.progBarImgIncluded[r] = 0;  // no bar without its picture
        HalvoPakroBSleep(1);
    }
}

void HalvoPakroBSleep(uint32_t)
{
    const uint32_t r = orientation();
    const Rsrc2Progress& p = stRsrc2Header.progress;
    if (gbLoadCodeFromSecBoot || p.progBarImgIncluded[r] != 1 || p.progBarStep[r] == 0)
        return;
    if (!gOsLoadProgress.started) {
        gOsLoadProgress.started = true;
        gOsLoadProgress.total = uint64_t{guNonPagingRegionSize} + guRWRamRegionSize + kOtherLoadBytes;
        gOsLoadProgress.steps = (p.progBarImgTotalSize[r] / p.progBarStep[r]) * kBarSharePercent / 100;
    }
    const uint64_t step = uint64_t{gOsLoadProgress.copied} * gOsLoadProgress.steps / gOsLoadProgress.total;
    if (step > 0 && step <= kBarSharePercent && !alarm_boot())
        draw_bar_step(p, r, uint32_t(step));
    const uint64_t left =
        gOsLoadProgress.total > gOsLoadProgress.copied ? gOsLoadProgress.total - gOsLoadProgress.copied : 0;
    gOsLoadProgress.copied += uint32_t(left < PAKROB_SBLK_SIZE ? left : PAKROB_SBLK_SIZE);
}
