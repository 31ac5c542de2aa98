// Resampling of engine DIBs: area averaging for pictures (with a colour key), and a two-pass
// bilinear filter for pictures with an alpha plane.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ebase/tq_dib.h"
#include "ebase/tq_geometry.h"

// One scaling job: a rectangle of the source resampled into a rectangle of a 16-bit RGB565
// target. Rows are counted from the top (engine DIBs are top-down). Every field is checked
// against the others before a byte is read or written: a job whose rectangles do not lie
// inside their bitmaps is refused.
struct tagScaleImage {
    const uint8_t* srcBits;  // first byte of the source's top row
    int32_t srcLeft;         // source rectangle, in pixels of the whole source
    int32_t srcTop;
    int32_t srcWidth;
    int32_t srcHeight;
    int32_t srcTotalHeight;  // rows of the whole source
    int32_t srcRowSize;      // bytes of one source row
    int32_t bitCount;        // 1, 4, 8 or 16 (RGB565)
    const uint8_t* palette;  // 4-byte entries blue, green, red, reserved (depths up to 8)
    int32_t paletteCount;    // entries in `palette`; indexes past it read entry 0
    uint32_t key;            // the transparent colour word as the caller had it, -1 none
    int32_t key16;           // the key as RGB565, -1 none
    uint8_t* dstBits;        // first byte of the target's top row
    int32_t dstLeft;         // target rectangle, in pixels of the whole target
    int32_t dstTop;
    int32_t dstWidth;
    int32_t dstHeight;
    int32_t dstTotalHeight;  // rows of the whole target
    int32_t dstRowSize;      // bytes of one target row
};

// Reduces the job's source rectangle (neither side growing) into the target: 1, or 0 for a
// job that describes no usable bitmaps or no memory for the coefficient tables.
int ShrinkData(tagScaleImage* job);
// Enlarges (neither side shrinking) without dithering; 16-bit sources go to EnlargeDataInt16.
int EnlargeData(tagScaleImage* job);
// Enlarges a 16-bit source with the ordered dither.
int EnlargeDataInt16(tagScaleImage* job);
// Runs a job whichever way its sizes go: reduced, enlarged, or, when one side grows and the
// other shrinks, reduced on the shrinking side into an intermediate picture of 4 bytes a
// pixel (8-bit channels and key coverage) that is then enlarged into the target. The
// intermediate goes into `work` when `workBytes` hold it, else into memory of its own.
// 1 when drawn, 0 for an unusable job or no memory.
int ScaleImageData(const tagScaleImage* job, void* work, size_t workBytes);
// Fills `table` (2 x `steps` entries) with the 12-bit weight pairs of walking `steps` fine
// cells over `otherSize` coarse ones: the share kept by the current coarse cell and the
// share carried into the next (-1 at an exact boundary). 1, or 0 for sizes that make none.
int SetCoeffInt(int32_t* table, int steps, int otherSize, int grow);

// A new 16-bit DIB of the source scaled to width x height (a separate copy at the same
// size). A transparent word other than -1 becomes the copy's RGB565 key and is written back
// as 0x10000000 | key. Null for a zero or negative size, an unusable source or no memory.
_tBITMAPINFOHEADER* ScaleImagePtr(const _tBITMAPINFOHEADER* dib, int width, int height, int* transparent);
// A new DIB of the source (16-bit colour or 8-bit alpha) scaled by the two-pass bilinear
// filter, of the source's depth; null as for ScaleImagePtr.
_tBITMAPINFOHEADER* ScaleAlphaImagePtr(const _tBITMAPINFOHEADER* dib, int width, int height);
// ScaleImagePtr of the part (sx, sy, sw, sh) of the source only, without key.
_tBITMAPINFOHEADER* ScaleCropImagePtr(const _tBITMAPINFOHEADER* dib, int sx, int sy, int sw, int sh, int width,
                                      int height);
// ScaleAlphaImagePtr of the part (sx, sy, sw, sh) of the source only.
_tBITMAPINFOHEADER* ScaleCropAlphaImagePtr(const _tBITMAPINFOHEADER* dib, int sx, int sy, int sw, int sh, int width,
                                           int height);

// Maps the visible part of a full target rectangle proportionally into the source
// rectangle (inclusive rectangles, float division, truncated); 0 for an empty full rectangle.
int CalcCropRect(const _TqRect* full, const _TqRect* visible, const _TqRect* source, _TqRect* result);

// Stretches the source rectangle (sx, sy, sw, sh) onto the target rectangle (x, y, width,
// height) of a 16-bit target by area averaging, both clipped to their bitmaps. When one side
// grows and the other shrinks, the intermediate picture (4 bytes a pixel, see
// ScaleImageData) goes into `work` if its `workBytes` suffice, else into memory of its own. 1 when drawn, 0 when
// nothing was.
int StretchDIBImage(_tBITMAPINFOHEADER* target, int x, int y, int width, int height, const _tBITMAPINFOHEADER* source,
                    int sx, int sy, int sw, int sh, void* work, size_t workBytes);

// The triangle filter of the two-pass scaler, width 1.
class CBilinearFilter {
public:
    virtual ~CBilinearFilter() = default;
    double GetWidth() const { return 1.0; }
    // The weight at distance x from the centre.
    double Filter(double x) const;
};

// For each target position of one axis, the source window and its normalised weights; one
// TqMalloc block, freed with TqFree.
struct LineContribType {
    int32_t lineLength;  // target positions
    int32_t windowSize;  // weights kept per position
    int32_t* left;       // first source position of each window
    int32_t* right;      // last source position of each window
    float* weights;      // lineLength x windowSize, weight of left + k at k
};

// The contributions of a `sourceSize` axis resampled to `targetSize`; null when either is not
// positive or no memory.
LineContribType* CalcContributions(int targetSize, int sourceSize);

// A 16-bit RGB565 or 8-bit picture resampled through 8-bit channels, in two passes.
class BiLinearScale16 {
public:
    virtual ~BiLinearScale16() = default;
    // A new DIB of the source's depth holding the part (sx, sy, sw, sh) of `dib` scaled to
    // width x height; null for depths other than 8 and 16, bad rectangles or no memory.
    _tBITMAPINFOHEADER* ScaleAlpha(const _tBITMAPINFOHEADER* dib, int sx, int sy, int sw, int sh, int width,
                                   int height);
};

// Horizontal pass: `rows` rows of `channels` 8-bit planes (interleaved, `width` source
// pixels a row) resampled to `contrib.lineLength` pixels a row.
void HorizScaleAlpha(const uint8_t* source, int width, int rows, int channels, uint8_t* target,
                     const LineContribType& contrib);
// Vertical pass: `width` columns of interleaved 8-bit planes resampled to
// `contrib.lineLength` rows.
void VertScaleAlpha(const uint8_t* source, int width, int rows, int channels, uint8_t* target,
                    const LineContribType& contrib);
