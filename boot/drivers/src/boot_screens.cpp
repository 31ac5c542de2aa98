#include "drivers/boot_screens.h"

#include "base/boot_mode.h"
#include "core_service_calls.h"
#include "base/debug.h"
#include "drivers/ldi_d9r41k8.h"
#include "drivers/pwm_driver_delay.h"
#include "drivers/rsrc2_header.h"
#include "hw/reg_access.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

uint16_t LcdScreen[DISP_WIDTH * DISP_HEIGHT];
uint32_t current_dimming_status;

namespace {

constexpr uint32_t kPixels = DISP_WIDTH * DISP_HEIGHT;
constexpr uint32_t kCellWidth = 16, kRowPixels = 32 * DISP_WIDTH, kLowerHalf = 16 * DISP_WIDTH;
constexpr uint32_t kGlyphColumns = 7, kHalfRows = 8;
// The farthest pixel a glyph touches from its cell's first pixel.
constexpr uint32_t kGlyphReach =
    kLowerHalf + (kHalfRows - 1) * 2 * DISP_WIDTH + 2 * (kGlyphColumns - 1) + DISP_WIDTH + 1;
constexpr uint32_t kBorder = 2;
constexpr uint8_t kErasedScreenByte = 0xEA;
constexpr uint32_t kScreenSettleUs = 2000;
constexpr uint32_t kFullBrightness = 20, kNormalBrightness = 16;
constexpr uint32_t kFotaTextBytes = 256;

const char kDashes[] = "--------------------------------";

uint8_t* frame_bytes() { return phys_ptr<uint8_t>(DISP_FRAME_BUFFER); }
uint8_t* image_bytes() { return phys_ptr<uint8_t>(DISP_IMAGE_BUFFER); }

char fota_text[kFotaTextBytes];
uint32_t fota_line;

void draw_glyph(const std::array<uint8_t, FONT_GLYPH_BYTES>& glyph, uint32_t first, uint16_t color)
{
    for (uint32_t half = 0; half < 2; ++half) {
        for (uint32_t i = 0; i < kGlyphColumns; ++i) {
            const uint8_t column = glyph[half * FONT_HALF_BYTES + i];
            for (uint32_t j = 0; j < kHalfRows; ++j) {
                if (!(column & (1u << j)))
                    continue;
                const uint32_t at = first + half * kLowerHalf + 2 * i + 2 * DISP_WIDTH * j;
                LcdScreen[at] = LcdScreen[at + 1] = color;
                LcdScreen[at + DISP_WIDTH] = LcdScreen[at + DISP_WIDTH + 1] = color;
            }
        }
    }
}

// A picture of the resource area drawn at its place, when the header describes one that
// fits the picture buffer; a header that does not is treated as no picture at all.
void draw_placed_picture(const Rsrc2PlacedImage& picture)
{
    disp_Main_Clean_All(DISP_BLACK);
    const uint16_t width = uint16_t(picture.width), height = uint16_t(picture.height);
    const uint64_t picture_bytes = uint64_t{width} * height * 2;
    if (picture.size > DISP_IMAGE_BUFFER_BYTES || picture_bytes > picture.size)
        return;
    CoreFlashRead(image_bytes(), RSRC2_AREA_ADDR + picture.pos, picture.size);
    disp_Main_Update(image_bytes(), width, 0, 0, height, width, uint16_t(picture.row), uint16_t(picture.column));
}

// The boot image straight into the frame buffer; an erased or corrupt header, or an
// image larger than the screen, shows the erased-area colour instead.
void draw_boot_picture(const Rsrc2Header& header)
{
    if (header.magicCode == RSRC2_MAGIC && header.bootingImgSize <= DISP_FRAME_BYTES)
        CoreFlashRead(frame_bytes(), RSRC2_AREA_ADDR + header.bootingImgPos, header.bootingImgSize);
    else
        std::memset(frame_bytes(), kErasedScreenByte, DISP_FRAME_BYTES);
}

Rsrc2Header read_resource_header()
{
    static uint8_t bytes[RSRC2_HEADER_SIZE];
    std::memset(bytes, 0, sizeof bytes);
    CoreFlashRead(bytes, RSRC2_HEADER_ADDR, RSRC2_HEADER_SIZE);
    return Rsrc2_Parse(bytes);
}

void banner(uint16_t color, const char* middle)
{
    disp_Main_Dload_Message(kDashes, 4, color, DISP_BLACK);
    disp_Main_Dload_Message(middle, 5, color, DISP_BLACK);
    disp_Main_Dload_Message(kDashes, 6, color, DISP_BLACK);
}

void fill_back_buffer(uint16_t pixel)
{
    for (uint16_t& p : LcdScreen)
        p = pixel;
}

void copy_back_buffer() { std::memcpy(frame_bytes(), LcdScreen, sizeof LcdScreen); }

void picture_screen(const char* name)
{
    PWM_Drv_Delay(kScreenSettleUs);
    disp_Main_Clean_All(DISP_BLACK);
    disp_Main_Dload_DisplayFirst();
    disp_dimming_backlight(kNormalBrightness);
    EdbgOutputDebugString("%s\n", name);
}

}  // namespace

void disp_Main_Clean(uint32_t, uint32_t, uint32_t, uint32_t, uint16_t color)
{
    std::memset(frame_bytes(), color & 0xFF, DISP_FRAME_BYTES);
    EdbgOutputDebugString("disp_Main_Clean\n");
}

void disp_Main_Clean_All(uint16_t color) { disp_Main_Clean(0, 0, DISP_WIDTH - 1, DISP_HEIGHT - 1, color); }

// Nothing is drawn from a row or column past the screen's edge, so the clipped
// count cannot wrap round.
uint32_t disp_Main_Update(const uint8_t* buf_ptr, uint16_t src_width, uint16_t src_starting_row,
                          uint16_t src_starting_column, uint16_t num_of_rows, uint16_t num_of_columns,
                          uint16_t dst_starting_row, uint16_t dst_starting_column)
{
    uint32_t rows = 0;
    if (dst_starting_row < DISP_HEIGHT && dst_starting_column < DISP_WIDTH) {
        rows = num_of_rows;
        if (dst_starting_row + rows > DISP_HEIGHT)
            rows = DISP_HEIGHT - dst_starting_row;
        uint32_t columns = num_of_columns;
        if (dst_starting_column + columns > DISP_WIDTH)
            columns = DISP_WIDTH - dst_starting_column;
        uint8_t* dst = frame_bytes() + 2 * (uint32_t{dst_starting_row} * DISP_WIDTH + dst_starting_column);
        const uint8_t* src = buf_ptr + 2 * (uint32_t{src_starting_row} * src_width + src_starting_column);
        for (uint32_t line = 0; line < rows; ++line) {
            std::memcpy(dst, src, 2 * columns);
            dst += 2 * DISP_WIDTH;
            src += 2 * uint32_t{src_width};
        }
    }
    EdbgOutputDebugString("disp_Main_Update\n");
    return rows;
}

// Text runs on past the right edge one pixel line lower; a character without a glyph
// keeps its cell blank, and text that would run off the back buffer's end is cut.
void disp_Main_Dload_Message(const char* msg, uint32_t y_pos, uint16_t color, uint16_t)
{
    if (y_pos >= DISP_TEXT_ROWS)
        y_pos = 0;
    for (uint32_t k = 0; msg[k] != '\0'; ++k) {
        const uint32_t first = y_pos * kRowPixels + k * kCellWidth;
        if (first + kGlyphReach >= kPixels)
            break;
        const auto code = uint8_t(msg[k]);
        if (code < FONT_GLYPHS)
            draw_glyph(english_0715[code], first, color);
    }
    disp_Main_Dload_Update();
    EdbgOutputDebugString("disp_Main_Dload_Message\n");
}

void disp_Main_Dload_Update()
{
    for (uint32_t y = 0; y < DISP_HEIGHT; ++y) {
        const bool border_line = y < kBorder || y >= DISP_HEIGHT - kBorder;
        for (uint32_t x = 0; x < DISP_WIDTH; ++x)
            if (border_line || x < kBorder || x >= DISP_WIDTH - kBorder)
                LcdScreen[y * DISP_WIDTH + x] = DISP_BLUE;
    }
    copy_back_buffer();
    EdbgOutputDebugString("disp_Main_Dload_Update\n");
}

void disp_Main_Dload_DisplayFirst()
{
    const Rsrc2Header header = read_resource_header();
    if (CoreFlashInit(0) != 0)
        return;
    switch (boot_mode_checker()) {
        case BOOT_MODE_NORMAL: draw_boot_picture(header); break;
        case BOOT_MODE_USER_DNLOAD: draw_placed_picture(header.userDLImage); break;
        case BOOT_MODE_USER_DNLOAD_FAIL: draw_placed_picture(header.userDLErrorImage); break;
        default: break;
    }
    EdbgOutputDebugString("disp_Main_Dload_DisplayFirst\n");
}

void disp_dimming_backlight(uint32_t level)
{
    LDI_Set_Brightness(level);
    EdbgOutputDebugString("disp_dimming_backlight\n");
}

void disp_Normal_Init() { picture_screen("disp_Normal_Init"); }
void disp_Dload_User_Init() { picture_screen("disp_Dload_User_Init"); }
void disp_Dload_Fail_Init() { picture_screen("disp_Dload_Fail_Init"); }

void disp_First_Image()
{
    disp_Main_Dload_DisplayFirst();
    disp_dimming_backlight(kNormalBrightness);
    current_dimming_status = 8;
    EdbgOutputDebugString("disp_First_Image\n");
}

// The charging screen is frame 0 of the charging animation, straight into the frame
// buffer when it fits there.
void disp_LPM_Init()
{
    disp_Main_Clean_All(DISP_BLACK);
    const Rsrc2BitmapImage frame = read_resource_header().lowPowerModeAni0;
    if (frame.aniSize <= DISP_FRAME_BYTES)
        CoreFlashRead(frame_bytes(), RSRC2_AREA_ADDR + frame.aniAddr, frame.aniSize);
    disp_dimming_backlight(kNormalBrightness);
    EdbgOutputDebugString("disp_LPM_Init\n");
}

void disp_Alarm_Init()
{
    disp_Main_Clean_All(DISP_BLACK);
    EdbgOutputDebugString("disp_Alarm_Init\n");
}

void disp_Dload_Init()
{
    PWM_Drv_Delay(kScreenSettleUs);
    disp_Main_Clean_All(DISP_BLACK);
    banner(DISP_RED, "   \t    Download mode  \t      ");
    disp_dimming_backlight(kFullBrightness);
    EdbgOutputDebugString("disp_Dload_Init\n");
}

void disp_TFlashDload_Init()
{
    PWM_Drv_Delay(kScreenSettleUs);
    disp_Main_Clean_All(DISP_BLACK);
    disp_dimming_backlight(kFullBrightness);
    EdbgOutputDebugString("disp_TFlashDload_Init\n");
}

void disp_Upload_Init()
{
    PWM_Drv_Delay(kScreenSettleUs);
    disp_Main_Clean_All(DISP_BLACK);
    banner(DISP_YELLOW, "  \t   UPLOAD  data to pc  \t    ");
    disp_dimming_backlight(kFullBrightness);
    EdbgOutputDebugString("disp_Upload_Init\n");
}

void disp_FPM_Init()
{
    fill_back_buffer(DISP_BLUE);
    copy_back_buffer();
    disp_dimming_backlight(kNormalBrightness);
    EdbgOutputDebugString("disp_FPM_Init\n");
}

void disp_FOTA_Init()
{
    PWM_Drv_Delay(kScreenSettleUs);
    std::memset(frame_bytes(), 0xFF, DISP_FRAME_BYTES);
    fill_back_buffer(DISP_WHITE);
    disp_Main_Dload_Update();
    disp_dimming_backlight(kFullBrightness);
    EdbgOutputDebugString("disp_FOTA_Init\n");
}

void disp_FOTA_Printf(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(fota_text, sizeof fota_text, fmt, args);
    va_end(args);
    disp_Main_Dload_Message(fota_text, fota_line, DISP_RED, DISP_WHITE);
    ++fota_line;
    EdbgOutputDebugString("disp_FOTA_Printf\n");
}
