// JPEG pictures into engine DIBs over libjpeg, with its DCT scaling picking the eighth-step
// size just above the target, and engine DIBs (or RGB565 pixel blocks) written as baseline
// JPEG.
#pragma once

#include <cstdint>

#include "ebase/tq_dib.h"
#include "ebase/tq_file.h"
#include "images/image_loader.h"
#include "images/image_saver.h"
#include "images/image_types.h"

// 1 with the header's size, density and depth in `info`; 0 for data libjpeg refuses.
int GetJpgInfo(CImageLoader* source, tagIMG_INFO* info);
// The picture at N/8 of its size; null (error word -4) for refused data, -1 without memory.
// Cut data is decoded as far as it goes.
_tBITMAPINFOHEADER* read_jpeg(CImageLoader* source, int32_t width, int32_t height, uint32_t* transparent, int ratio);
// The scale numerator over 8 for a wanted size of `r` times the picture.
int JpegScaleNumerator(float r);

// Encodes `pixels` laid out as `header` says (palette from the header); 1 written, 0 else
// (error word -1).
int save_jpeg_data(CImageSaver* sink, const _tBITMAPINFOHEADER* header, const uint8_t* pixels, int quality);
int save_jpeg(CImageSaver* sink, const _tBITMAPINFOHEADER* dib, int quality);

int GetJpgMemInfo(const uint8_t* data, int length, tagIMG_INFO* info);
int GetJpgFileInfo(TqFILE* file, int length, tagIMG_INFO* info);
_tBITMAPINFOHEADER* ReadPtrJPG(const uint8_t* data, int length, int width, int height, uint32_t* transparent,
                               int ratio);
_tBITMAPINFOHEADER* ReadEmbeddingJPG(TqFILE* file, int length, int width, int height, uint32_t* transparent, int offset,
                                     int ratio);
_tBITMAPINFOHEADER* ReadJPG(const char* path, int width, int height, uint32_t* transparent, int offset, int ratio);

// The whole file in a new TqMalloc block (quality 80), its length in `length`.
uint8_t* SaveJPGPtr(const _tBITMAPINFOHEADER* dib, int32_t* length);
// RGB565 pixels (top row first, 2 × width bytes a row); 16 bits only.
uint8_t* SaveJPGData(int32_t width, int32_t height, int bitDepth, const uint8_t* pixels, int32_t* length);
// 1 written; on failure 0 and no file left at `path`.
int SaveJPG(const char* path, const _tBITMAPINFOHEADER* dib);
