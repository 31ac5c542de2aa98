// Picture settings applied to engine DIBs in place, always sparing pixels (or palette
// entries) of the colour key so that transparency survives.
#pragma once

#include <cstdint>

#include "ebase/tq_dib.h"

// Contrast and brightness (each -100 … 100) through one channel table.
void ContrastBrightImage(_tBITMAPINFOHEADER* dib, int contrast, int brightness, uint32_t key);
// 16-bit only: every pixel not of the key becomes its complement.
void InvertImage(_tBITMAPINFOHEADER* dib, uint32_t key);
// Grey (30 red + 59 green + 11 blue) / 100 in all three channels.
void MakeGrayImage(_tBITMAPINFOHEADER* dib, uint32_t key);
// White where 30 red + 59 green + 11 blue reaches 12,800, else black.
void MakeBlackWhiteImage(_tBITMAPINFOHEADER* dib, uint32_t key);
// 16-bit only: each channel (channel >> 3) | 0xE0.
void WaterMarkImage(_tBITMAPINFOHEADER* dib, uint32_t key);
// Adds the offsets to the channels, each clamped to 0 … 255.
void ColorShift(_tBITMAPINFOHEADER* dib, int red, int green, int blue, uint32_t key);
// Grey, then +50 red and -50 blue.
void MakeSepiaImage(_tBITMAPINFOHEADER* dib, uint32_t key);
// Tints: full blue; full green; +70 green and full blue.
void MakeBlueImage(_tBITMAPINFOHEADER* dib, uint32_t key);
void MakeGreenImage(_tBITMAPINFOHEADER* dib, uint32_t key);
void MakeCyanImage(_tBITMAPINFOHEADER* dib, uint32_t key);
// A 16-bit source at depth 8 (grey octree reduction), 4 (sixteen greys) or 1 (the
// black-and-white threshold, bits set for white); `target` is used when it fits. Null for
// other depths or sources.
_tBITMAPINFOHEADER* SetDeColoredImage(_tBITMAPINFOHEADER* target, const _tBITMAPINFOHEADER* source, int depth);
