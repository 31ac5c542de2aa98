// Bitmap scans; bit i of byte j is bit number 8j + i.
#pragma once

#include <cstdint>

int32_t EssBitmap_GetLowestBitZero(const uint8_t* pBitmap, uint32_t dwSize);
int32_t EssBitmap_GetLowestBitOne(const uint8_t* pBitmap, uint32_t dwSize);
int32_t EssBitmap_GetCountOfBitOne(const uint8_t* pBitmap, uint32_t dwSize);
