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
