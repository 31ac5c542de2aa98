// The print loop: the print document opened in a print Painter, the requested pages walked,
// each drawn at the print size and handed on as a numbered PNG or JPEG file or as pixels to
// the UI, and every page reported.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "painter/painter.h"

using FennikResultCallback = void (*)(void*);

// The print options word of the status record.
enum : int32_t {
    kPrintOutputMask = 0x0F,  // 0 JPEG file, 2 PNG file, any other value pixels to the UI
    kPrintOutputJpeg = 0,
    kPrintOutputPng = 2,
    kPrintMargin = 0x10,
    kPrintActualSize = 0x100,
};

// The pixel report a print hands the UI (event 40, result type 16) for every page: the
// pixels are the print bitmap's and stay valid only until the callback returns.
struct FennikPrintPixelReport {
    int32_t page;
    int32_t zero;
    const void* pixels;  // 16-bit DIB rows, bottom row first
    int32_t width;
    int32_t height;
};

// The print result of one page image: flags (low 16 bits the page when not 0, 0x10000 an
// image file was written, 0x100000 when the last flag is 0) and the file's path or null.
struct FennikPrintImagePayload {
    uint32_t flags;
    const char* path;
    int32_t reserved[3];
};

constexpr int kPrintPathBufferSize = 256;

extern "C" {

// 1 when every page of the span was printed (each file saved or each pixel report handed
// over), else 0. 0 before any page when the folder cannot be had or its name does not
// leave room for an image name, or the print document cannot be opened.
int sendPrint_Painter(Painter* painter, const char* ranges, const char* folder, FennikResultCallback callback);
// 1 image made and reported, 0 failed.
int makePrintImage(Painter* painter, FennikResultCallback callback, char* path, const char* folder, int32_t* printed,
                   int32_t page, int32_t* extensions);
// The page numbers of a page-range text ("1,3,5-7"); numbers saturate, and a range stops
// at `pageLimit`. Null when memory for the list cannot be had.
BArray<int>* getPrintPageIndexArray(const char* text, int32_t pageLimit);
// The next page number to print, 0 when the list is exhausted; advances the page counter.
int getPrintingPage(BArray<int>* list);
void Send_FennikPrintResult(const char* path, int written, int32_t page, int last, FennikResultCallback callback);

}  // extern "C"
