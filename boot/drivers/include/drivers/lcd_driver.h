// The display controller (DQMX): it scans frame buffers in DRAM out through the
// image-enhancement engine to the AMOLED panel. The boot loader runs it one way only: one
// window (window 4) showing one 480 x 800 RGB565 frame buffer at 0x4FA00000.
#pragma once

#include <cstdint>

constexpr uint32_t DQMX_BASE = 0xF8000000u;
constexpr uint32_t LCD_WIDTH = 480, LCD_HEIGHT = 800;

// Register offsets, shared by the enhancement LCD controller.
// clang-format off
enum LCD_SFR : uint32_t {
    rVIDCON0 = 0x000, rVIDCON1 = 0x004, rVIDTCON0 = 0x010, rVIDTCON1 = 0x014, rVIDTCON2 = 0x018,
    rWINCON0 = 0x020, rWINCON1 = 0x024, rWINCON2 = 0x028, rWINCON3 = 0x02C, rWINCON4 = 0x030,
    rWINSHMAP = 0x034, rWINCHMAP2 = 0x03C,
    rVIDOSD0A = 0x040, rVIDOSD0B = 0x044, rVIDOSD0C = 0x048,
    rVIDOSD1A = 0x050, rVIDOSD1B = 0x054, rVIDOSD1C = 0x058, rVIDOSD1D = 0x05C,
    rVIDOSD2A = 0x060, rVIDOSD2B = 0x064, rVIDOSD2C = 0x068, rVIDOSD2D = 0x06C,
    rVIDOSD3A = 0x070, rVIDOSD3B = 0x074, rVIDOSD3C = 0x078,
    rVIDOSD4A = 0x080, rVIDOSD4B = 0x084, rVIDOSD4C = 0x088,
    rVIDW00ADD0B0 = 0x0A0, rVIDW00ADD1B0 = 0x0D0, rVIDW00ADD2 = 0x100,
    rVIDINTCON0 = 0x130, rVIDINTCON1 = 0x134,
    rW1KEYCON0 = 0x140, rW1KEYCON1 = 0x144, rW1KEYALPHA = 0x160, rDITHMODE = 0x170, rWIN0MAP = 0x180,
    rI80IFCONA0 = 0x1B0, rI80IFCONA1 = 0x1B4, rI80IFCONB0 = 0x1B8, rI80IFCONB1 = 0x1BC,
    rLDI_CMDCON0 = 0x1D0, rLDI_CMDCON1 = 0x1D4, rSIFCCON0 = 0x1E0, rSIFCCON1 = 0x1E4, rSIFCCON2 = 0x1E8,
    rVIDW0ALPHA0 = 0x200, rVIDW0ALPHA1 = 0x204, rBLENDEQ1 = 0x244, rBLENDCON = 0x260, rDUALCON = 0x27C,
};
// clang-format on

// Pixel formats the window set-up takes.
enum CSPACE : uint32_t { RGB16 = 6, ARGB16 = 7, RGB24 = 11, ARGB24 = 12, ARGB32_8888 = 13, ARGB4444 = 17 };
enum LCD_WINDOW : uint32_t { WIN0 = 0, WIN1, WIN2, WIN3, WIN4 };
enum LCDC_CHANNEL : uint8_t { LCD_CH0 = 0, LCD_CH1, LCD_CH2, LCD_CH3, LCD_CH4 };
enum LCD_LOCAL_INPUT : uint32_t { LOCAL_IN_NONE = 0 };
enum LCD_LOCAL_COLOR_SPACE : uint32_t { LOCALIN_RGB = 0, LOCALIN_YCbCr = 1 };
enum ELCD_BUFFER_STATE : uint32_t {
    LCD_BUFFER_AVAILABLE = 0,
    LCD_BUFFER_UPDATING,
    LCD_BUFFER_VSYNCWAITING,
    LCD_BUFFER_SFRWRITTEN,
    LCD_BUFFER_DISPLAYING,
};
enum LCD_STATUS : int32_t {
    LCD_SUCCESS = 0,
    LCD_FAIL = -1,
    LCD_INVALID_VECTOR = -2,
    LCD_UNAVAILABLE = -3,
    LCD_INVALID_POINTER = -4,
    LCD_INVALID_SIZE = -5,
};

constexpr uint32_t LCD_WINDOWS = 5, LCD_MAX_BUFFERS = 4, LCD_LOCAL_WINDOWS = 3;

struct LCD_FB_INFO {
    uint32_t uiBufferCount;
    int32_t uiDisplayingBuffer, uiSFRWrittenBuffer, uiVSYNCWaitingBuffer;  // index, or -1
    ELCD_BUFFER_STATE uiBufferState[LCD_MAX_BUFFERS];
    uint32_t uiBufferStartAddr[LCD_MAX_BUFFERS];
    uint32_t uiBufferEndAddr[LCD_MAX_BUFFERS];
    uint32_t uiImgStartAddr[LCD_MAX_BUFFERS];
    uint32_t uiFrmBufStAddrReg, uiFrmBufEndAddrReg;  // offsets of the window's address registers
};

// The controller's state; the panel driver fills in the panel's timing.
struct LCDC {
    uint32_t m_UpdateFlag;
    LCD_FB_INFO m_BufferInfo[LCD_WINDOWS];
    uint32_t m_uFrmHSz[LCD_WINDOWS], m_uFrmVSz[LCD_WINDOWS];
    uint32_t m_uViewHSz[LCD_WINDOWS], m_uViewVSz[LCD_WINDOWS];
    uint32_t m_uPageWidth[LCD_WINDOWS], m_uOffsetSz[LCD_WINDOWS];
    uint32_t m_uLcdStX[LCD_WINDOWS], m_uLcdStY[LCD_WINDOWS];
    uint32_t m_uBytePerPixel[LCD_WINDOWS];
    uint32_t m_uLcdHSz, m_uLcdVSz;
    uint32_t m_uBppMode, m_uAlphaMul, m_uPerPixelBlending, m_uAlphaSel, m_uPnrMode;
    uint32_t m_uBytSwpMode, m_uHawSwpMode, m_uWordSwpMode, m_uMaxBurstLen;
    uint32_t m_uVidOutFormat, m_uDitherMode, m_uVideoClockSource, m_uI80MainOutDataFormat, m_uI80SubOutDataFormat;
    uint32_t m_uDSIEnable, m_uVclkFree, m_bTriggerNeeded, m_bTriggering;
    uint32_t m_uTargetVclk;  // kHz
    uint32_t m_uPolarity, m_uVBPD, m_uVFPD, m_uVSPW, m_uHBPD, m_uHFPD, m_uHSPW;
    uint32_t m_bIsLocalCalled[LCD_LOCAL_WINDOWS];
    LCD_LOCAL_INPUT m_eLocalIn[LCD_LOCAL_WINDOWS];
    LCD_LOCAL_COLOR_SPACE m_uLocalInColorSpace[LCD_LOCAL_WINDOWS];
    LCDC_CHANNEL m_eChannelOfWindow[LCD_WINDOWS];
};

extern LCDC oLcdc;
extern uint32_t g_ClarixEnable;
extern uint32_t uFrameCount;
using LCD_CALLBACK = void (*)();
extern LCD_CALLBACK LCD_CallBack;

int32_t DQMX_Drv_INITIALIZE();
int32_t DQMX_Drv_InitBase();
LCD_STATUS DQMX_Drv_InitWin(CSPACE eBpp, uint32_t uFrameH, uint32_t uFrameV, uint32_t uViewH, uint32_t uViewV,
                            uint32_t uXOffset, uint32_t uYOffset, uint32_t uFbAddr, LCD_WINDOW eWin,
                            uint32_t uiBufferCount, uint32_t bIsLocalPathFIFO, LCD_LOCAL_INPUT eLocalIn,
                            LCD_LOCAL_COLOR_SPACE eLocalInSCS);
// The window set-up with buffers uBufSize bytes apart (at least a frame), or at the
// caller's addresses (uiBufferCount of them).
LCD_STATUS DQMX_Drv_InitWin_FixedBufSize(CSPACE eBpp, uint32_t uFrameH, uint32_t uFrameV, uint32_t uViewH,
                                         uint32_t uViewV, uint32_t uXOffset, uint32_t uYOffset, uint32_t uFbAddr,
                                         uint32_t uBufSize, LCD_WINDOW eWin, uint32_t uiBufferCount,
                                         uint32_t bIsLocalPathFIFO, LCD_LOCAL_INPUT eLocalIn,
                                         LCD_LOCAL_COLOR_SPACE eLocalInSCS);
LCD_STATUS DQMX_Drv_InitWinEx(CSPACE eBpp, uint32_t uFrameH, uint32_t uFrameV, uint32_t uViewH, uint32_t uViewV,
                              uint32_t uXOffset, uint32_t uYOffset, const uint32_t* puiBufferAddr, LCD_WINDOW eWin,
                              uint32_t uiBufferCount, uint32_t bIsLocalPathFIFO, LCD_LOCAL_INPUT eLocalIn,
                              LCD_LOCAL_COLOR_SPACE eLocalInSCS);
LCD_STATUS DQMX_Drv_SetWinParams(CSPACE eBpp, uint32_t uFrameH, uint32_t uFrameV, uint32_t uViewH, uint32_t uViewV,
                                 uint32_t uXOffset, uint32_t uYOffset, LCD_WINDOW eWin, uint32_t bIsLocalPathFIFO,
                                 LCD_LOCAL_INPUT eLocalIn, LCD_LOCAL_COLOR_SPACE eLocalInSCS);
LCD_STATUS DQMX_Drv_InitWinRegs(LCD_WINDOW eWin, uint32_t uiStartBuffer, uint32_t uiEndBuffer);
LCD_STATUS DQMX_Drv_SetWinOnOff(uint32_t uOnOff, LCD_WINDOW eWin);

// The steps of the initialisation, callable alone.
int32_t DQMX_Drv_ChangeMode(uint32_t mode);
void DQMX_Drv_PowerOn();
void DQMX_Drv_PowerOff();
void DQMX_Drv_SetGPIO();
void DQMX_Drv_InitCLARIX();
void DQMX_Drv_InitLDI();
LCD_STATUS DQMX_Drv_Start();
LCD_STATUS DQMX_Drv_Stop();

LCD_STATUS DQMX_Drv_SetWindowChannel(LCDC_CHANNEL ch0, LCDC_CHANNEL ch1, LCDC_CHANNEL ch2, LCDC_CHANNEL ch3,
                                     LCDC_CHANNEL ch4);
// A window's blending alpha: rVIDOSDnC (windows 1-4) and rVIDWnALPHA0/1.
LCD_STATUS DQMX_Drv_SetAlpha(LCD_WINDOW eWin, uint32_t uOsdAlpha, uint32_t uAlpha0, uint32_t uAlpha1);
LCD_STATUS DQMX_Drv_SetAllWinShadowP(uint32_t uOnOff);
LCD_STATUS DQMX_Drv_SetAllWinColorMapOnOff(uint32_t uOnOff);

// Multiple buffers per window: show buffer uiBufferIndex (or the buffer from uStartAddr to
// uEndAddr), the one shown before becoming available.
LCD_STATUS DQMX_Drv_SetActiveFrameBuf(LCD_WINDOW eWin, uint32_t uiBufferIndex);
LCD_STATUS DQMX_Drv_SetActiveFrameBufEx(LCD_WINDOW eWin, uint32_t uStartAddr, uint32_t uEndAddr);
// The first available buffer's index, or LCD_FAIL.
int32_t DQMX_Drv_GetFreeBufIndex(LCD_WINDOW eWin);
// The addresses the window shows from, as its registers hold them.
LCD_STATUS DQMX_Drv_GetFbAddr(LCD_WINDOW eWin, uint32_t* puStartAddr, uint32_t* puEndAddr);

// Changes of a window after its set-up, with the set-up's checks; a refused change keeps
// the window as it was.
LCD_STATUS DQMX_Drv_SetViewPosOnLcd(LCD_WINDOW eWin, uint32_t uXOffset, uint32_t uYOffset);
LCD_STATUS DQMX_Drv_SetViewPosOnLcdEx(LCD_WINDOW eWin, uint32_t uViewH, uint32_t uViewV, uint32_t uXOffset,
                                      uint32_t uYOffset);
LCD_STATUS DQMX_Drv_SetFrameEx(LCD_WINDOW eWin, uint32_t uFrameH, uint32_t uFrameV, uint32_t uViewH, uint32_t uViewV,
                               uint32_t uXOffset, uint32_t uYOffset);
LCD_STATUS DQMX_Drv_SetFrameSize(LCD_WINDOW eWin, uint32_t uFrameH, uint32_t uFrameV);
LCD_STATUS DQMX_Drv_SetFrameSizeEx(LCD_WINDOW eWin, uint32_t uFrameH, uint32_t uFrameV, uint32_t uViewH,
                                   uint32_t uViewV);
LCD_STATUS DQMX_Drv_SetWinSize(LCD_WINDOW eWin, uint32_t uViewH, uint32_t uViewV);
LCD_STATUS DQMX_Drv_SetBppEx(LCD_WINDOW eWin, CSPACE eBpp);
// Shows the part of the frame from (uSrcX, uSrcY), uViewH x uViewV, at (uXOffset, uYOffset).
LCD_STATUS DQMX_Drv_DisplayPartialArea(LCD_WINDOW eWin, uint32_t uSrcX, uint32_t uSrcY, uint32_t uViewH,
                                       uint32_t uViewV, uint32_t uXOffset, uint32_t uYOffset);
// Copies an image of uImgH x uImgV pixels in the window's format, at phone address
// uImgAddr, into the top left of buffer uiBufferIndex.
LCD_STATUS DQMX_Drv_Draw(LCD_WINDOW eWin, uint32_t uiBufferIndex, uint32_t uImgAddr, uint32_t uImgH, uint32_t uImgV);

// Colour keys of windows 1-4 (window 0 is refused with LCD_INVALID_VECTOR). The key
// compares pixels, masked by uCompKey's clear bits, with uColVal; uDirCon 1 keys the
// window's own pixels, 0 those of the windows below.
LCD_STATUS DQMX_Drv_SetColorKey(LCD_WINDOW eWin, uint32_t uDirCon, uint32_t uCompKey, uint32_t uColVal);
LCD_STATUS DQMX_Drv_SetColorKeyOnOff(LCD_WINDOW eWin, uint32_t uOnOff);
// Keyed pixels blended with uKeyAlpha (24 bits) instead of replaced.
LCD_STATUS DQMX_Drv_SetColorKeyAlpha(LCD_WINDOW eWin, uint32_t uOnOff, uint32_t uKeyAlpha);
LCD_STATUS DQMX_Drv_SetColorKeyAlphaClear(LCD_WINDOW eWin);
// Keys black: every black pixel of the window lets the windows below show through.
LCD_STATUS DQMX_Drv_SetColorKeyBlackOut(LCD_WINDOW eWin);
LCD_STATUS DQMX_Drv_SetAllWinColorKeyOnOff(uint32_t uOnOff);

LCD_STATUS DQMX_Drv_SetAlphaClear(LCD_WINDOW eWin);
constexpr uint32_t LCD_ALPHA_4BIT = 4, LCD_ALPHA_8BIT = 8;
LCD_STATUS DQMX_Drv_SetAlphaValWidth(uint32_t uWidth);
// Blending factors of windows 1-4, each a 6-bit code: rBLENDEQn = a | b << 6 | p << 12 | q << 18.
LCD_STATUS DQMX_Drv_SetBlendingEquation(LCD_WINDOW eWin, uint32_t uA, uint32_t uB, uint32_t uP, uint32_t uQ);
enum LCD_BLENDING_TYPE : uint32_t { LCD_BLEND_PER_PLANE = 0, LCD_BLEND_PER_PIXEL = 1 };
LCD_STATUS DQMX_Drv_SetBlendingType(LCD_WINDOW eWin, LCD_BLENDING_TYPE eType);

// A window shown as one solid colour (24 bits) instead of its buffer.
LCD_STATUS DQMX_Drv_SetColorMapOnOff(LCD_WINDOW eWin, uint32_t uOnOff);
LCD_STATUS DQMX_Drv_SetColorMapValue(LCD_WINDOW eWin, uint32_t uColour);

// Windows switched together: bit n of uWinMask on shows window n, clear hides it.
LCD_STATUS DQMX_Drv_SetWinOnOffAll(uint32_t uWinMask);
LCD_STATUS DQMX_Drv_SetAllWinOnOff(uint32_t uOnOff);
LCD_STATUS DQMX_Drv_SetWinShadowP(LCD_WINDOW eWin, uint32_t uOnOff);
LCD_STATUS DQMX_Drv_UpdateShadowRegister();

// The output interface: rVIDCON0 bits 28-26.
enum LCD_LOCAL_OUTPUT : uint32_t {
    LCD_RGB_IF = 0,
    LCD_TV_IF,
    LCD_I80_MAIN_IF,
    LCD_I80_SUB_IF,
    LCD_TV_RGB_IF,
    LCD_TV_I80_IF,
    LCD_CLARIX_IF,
};
LCD_STATUS DQMX_Drv_SetOutputPath(LCD_LOCAL_OUTPUT eOut);
enum LCD_CLK_SRC : uint32_t { SRC_HCLK = 0, SRC_SCLK_DQMX = 1 };
LCD_STATUS DQMX_Drv_SetClkSrc(LCD_CLK_SRC eSrc);
// The pixel clock's divider (CLKVAL, up to 255); 0 runs the clock undivided.
LCD_STATUS DQMX_Drv_SetClkVal(uint32_t uClkVal);
// The divider towards uTargetKhz from the display clock: *puClkDir 1 and *puClkVal the
// divider when it takes more than 1, else both 0.
LCD_STATUS DQMX_Drv_GetClkValAndClkDir2(uint32_t uTargetKhz, uint32_t* puClkVal, uint32_t* puClkDir);
enum LCD_DITHER_MODE : uint32_t { DITHER_5BIT = 0, DITHER_6BIT = 1, DITHER_8BIT = 2 };
// rDITHMODE: red, green and blue depth (2 bits each at 5, 3 and 1), enable in bit 0.
LCD_STATUS DQMX_Drv_EnableDithering(uint32_t uOnOff, LCD_DITHER_MODE eRed, LCD_DITHER_MODE eGreen,
                                    LCD_DITHER_MODE eBlue);

enum LCD_INT : uint32_t { LCD_FIFO_INT = 0, LCD_FRAME_INT, LCD_SYSIF_INT, LCD_VP_INT };
enum LCD_FRAME_INT_SEL : uint32_t { FINT_BACKPORCH = 0, FINT_VSYNC, FINT_ACTIVE, FINT_FRONTPORCH };
// Selects the interrupt source in rVIDINTCON0 (eFrameSel for LCD_FRAME_INT only).
LCD_STATUS DQMX_Drv_InitInt(LCD_INT eInt, LCD_FRAME_INT_SEL eFrameSel);
LCD_STATUS DQMX_Drv_EnableInt();
LCD_STATUS DQMX_Drv_DisableInt();
// Clears the source's pending bit in rVIDINTCON1 (written one to clear).
LCD_STATUS DQMX_Drv_ClearInt(LCD_INT eInt);

// The CPU (i80) interface of panels with their own memory: a list of up to
// LCD_CMD_LIST_SIZE commands (rLDI_CMD0.., each command's mode two bits of rLDI_CMDCON0,
// command (0) or data (1) one bit of rLDI_CMDCON1), sent by the controller.
constexpr uint32_t rLDI_CMD0 = 0x280, LCD_CMD_LIST_SIZE = 12, LCD_CMD_MAX = 0xFFFFFF;
enum CPU_COMMAND_MODE : uint32_t {
    LCD_DISABLE_CMD = 0,
    LCD_NORMAL_CMD,
    LCD_AUTO_CMD,
    LCD_NORMAL_N_AUTO_CMD,
    LCD_MANUAL_CMD,
};
enum LCD_CPU_IF : uint32_t { LCD_CPU_MAIN = 0, LCD_CPU_SUB = 1 };
LCD_STATUS DQMX_Drv_ClearCmd();
LCD_STATUS DQMX_Drv_PutCmdToBuffer(uint32_t uIndex, uint32_t uCmd, CPU_COMMAND_MODE eMode, uint32_t uIsData);
// Sends the normal commands of the list once (rI80IFCONBn bit 9).
LCD_STATUS DQMX_Drv_StartCmd(LCD_CPU_IF eIf);
// Clears the list, puts uCount commands in it and sends them.
LCD_STATUS DQMX_Drv_PutCmdToLdi(LCD_CPU_IF eIf, const uint32_t* puCmd, uint32_t uCount, CPU_COMMAND_MODE eMode);
// The auto commands go out every uFrames frames (2 to 30, even; 0 never).
LCD_STATUS DQMX_Drv_SetAutoCmdRate(LCD_CPU_IF eIf, uint32_t uFrames);
LCD_STATUS DQMX_Drv_Trigger();
LCD_STATUS DQMX_Drv_SetLdiSize(uint32_t uWidth, uint32_t uHeight);

// Single CPU-interface cycles driven by hand through rSIFCCON0 (control), rSIFCCON1
// (written data) and rSIFCCON2 (read data).
LCD_STATUS DQMX_Drv_PutCmdToLdiByManual(LCD_CPU_IF eIf, uint32_t uCmd);
LCD_STATUS DQMX_Drv_PutDataToLdiByManual(LCD_CPU_IF eIf, uint32_t uData);
LCD_STATUS DQMX_Drv_GetCmdFromLdiByManual(LCD_CPU_IF eIf, uint32_t* puCmd);
LCD_STATUS DQMX_Drv_GetDataFromLdiByManual(LCD_CPU_IF eIf, uint32_t* puData);

// Suspend and resume: the controller's registers saved as (offset, value) pairs.
struct sleep_save {
    uint32_t reg, val;
};
constexpr uint32_t LCD_SAVE_SLOTS = 135;
extern sleep_save lcd_save[LCD_SAVE_SLOTS];
LCD_STATUS DQMX_Drv_SaveRegs();
// Writes the saved registers back, rVIDCON0 with the output off and only the low byte of
// rVIDCON1.
LCD_STATUS DQMX_Drv_RestoreRegs();
// Registers saved, then the output stopped; restored, then the output started.
LCD_STATUS DQMX_Drv_SaveState();
LCD_STATUS DQMX_Drv_RestoreState();
// The saved state with the display and image-enhancement clocks gated, and back.
LCD_STATUS DQMX_Drv_Suspend();
LCD_STATUS DQMX_Drv_Resume();

// The panel timing as rVIDTCON0 and rVIDTCON1 take it (8-bit fields); the enhancement
// LCD controller is timed the same way.
uint32_t DQMX_Drv_TimingWord0(const LCDC& lcdc);
uint32_t DQMX_Drv_TimingWord1(const LCDC& lcdc);

// The display path through the image-enhancement engine, or direct.
constexpr uint32_t DQMX_MODE_BYPASS_SINGLE = 0, DQMX_MODE_CLARIX = 3;
