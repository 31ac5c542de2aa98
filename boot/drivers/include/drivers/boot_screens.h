// The boot screens: one screen per boot mode, drawn by the CPU into the RGB565 frame
// buffer of the display's window 4 (480 x 800 at 0x4FA00000). Pictures come from the
// resource area in flash; text pages are composed in a back buffer in RAM and copied
// whole. The same primitives serve the loader's progress bar and the secure boot's
// messages.
#pragma once

#include <array>
#include <cstdint>

constexpr uint32_t DISP_FRAME_BUFFER = 0x4FA00000u;
constexpr uint32_t DISP_WIDTH = 480, DISP_HEIGHT = 800;
constexpr uint32_t DISP_FRAME_BYTES = DISP_WIDTH * DISP_HEIGHT * 2;
// Where pictures are loaded before being copied; they may fill it up to the frame buffer.
constexpr uint32_t DISP_IMAGE_BUFFER = 0x4F800000u;
constexpr uint32_t DISP_IMAGE_BUFFER_BYTES = DISP_FRAME_BUFFER - DISP_IMAGE_BUFFER;

constexpr uint16_t DISP_BLACK = 0x0000, DISP_BLUE = 31, DISP_RED = 0xF800, DISP_YELLOW = 0xFFE0, DISP_WHITE = 0xFFFF;

// Text: cells of 16 x 32 pixels, 30 to a line, rows 0-23 (24 and more land on row 0).
constexpr uint32_t DISP_TEXT_ROWS = 24;

// The font: 7 x 16 glyphs by character code; bytes 0-6 are the columns of the upper half,
// 7-13 of the lower half, bit j of a byte row j of its half.
constexpr uint32_t FONT_GLYPHS = 127, FONT_HALF_BYTES = 7, FONT_GLYPH_BYTES = 14;
using FontTable = std::array<std::array<uint8_t, FONT_GLYPH_BYTES>, FONT_GLYPHS>;
extern const FontTable english_0715;

extern uint16_t LcdScreen[DISP_WIDTH * DISP_HEIGHT];  // the back buffer
extern uint32_t current_dimming_status;

void disp_Main_Clean(uint32_t start_x, uint32_t start_y, uint32_t end_x, uint32_t end_y, uint16_t color);
void disp_Main_Clean_All(uint16_t color);
// Copies a rectangle of an RGB565 picture (`src_width` pixels a line) into the frame
// buffer, clipped to the screen; the number of lines copied.
uint32_t disp_Main_Update(const uint8_t* buf_ptr, uint16_t src_width, uint16_t src_starting_row,
                          uint16_t src_starting_column, uint16_t num_of_rows, uint16_t num_of_columns,
                          uint16_t dst_starting_row, uint16_t dst_starting_column);
void disp_Main_Dload_Message(const char* msg, uint32_t y_pos, uint16_t color, uint16_t bg_color);
void disp_Main_Dload_Update();
void disp_Main_Dload_DisplayFirst();
void disp_dimming_backlight(uint32_t level);

void disp_Normal_Init();
void disp_First_Image();
void disp_LPM_Init();
void disp_Alarm_Init();
void disp_Dload_Init();
void disp_TFlashDload_Init();
void disp_Upload_Init();
void disp_Dload_User_Init();
void disp_Dload_Fail_Init();
void disp_FPM_Init();
void disp_FOTA_Init();
void disp_FOTA_Printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
