// Rounding, scaling, twips and device units, the screen and resolution globals, angles in
// 1/16 degree and small helpers every engine component shares. The engine's `long` is 32
// bits, so those arguments are int32_t.
#pragma once

#include <cstdint>

#include "ebase/tq_geometry.h"

// Shape adjust values: ten values in a 21600 square and whether each was set.
struct _AdjustValue {
    int32_t value[10];
    uint8_t set[10];
};

// The shape flag record.
struct tagFSP {
    uint32_t words[2];
};

extern int32_t gnLCDWidth;
extern int32_t gnLCDHeight;
// Bits a pixel of the engine's device bitmaps.
extern int32_t gnBits;
// Dots per inch of every twip conversion; 0 until set.
extern int32_t gnFennikResolution;

extern "C" {

// trunc(((x * 10) / d + 5) / 10): negative quotients are not rounded outward.
int32_t TqRound(float x, int32_t d);
int32_t TqRound2(double x, int32_t d);
// Halves away from zero.
int32_t TqFRound(float x);
// x + 0.5 or x - 0.5, left for the caller to truncate.
double TqDRound(double x);
int32_t TqMulDiv(int32_t a, int32_t b, int32_t c);
int32_t TqMulDiv2(int32_t a, int32_t b, int32_t c);
double TqMulDivDouble(double a, double b, double c);
// A signed 16.16 fixed-point word as a double.
double TqGetSixteenFraction(uint32_t v);
void TqSwap(int32_t* a, int32_t* b);
void TqMemmove(void* dst, const void* src, int32_t n);
int IsLittleEndian();
void InitMemIDHash();
void EndMemIDHash();

int32_t twips2DeviceX(int32_t twips, int32_t zoom, int32_t res);
int32_t twips2DeviceY(int32_t twips, int32_t zoom, char truncate, int32_t res);
int32_t Device2twips(int32_t pixels, int32_t zoom, int32_t res);
int32_t getLogPixelsX();
int32_t getLogPixelsY();
int32_t getPixelsPerPointX(uint16_t a, uint16_t b);
int32_t getPixelsPerPointY(uint16_t a, uint16_t b);
int32_t getPixelsPerHalfPointX(uint16_t a, uint16_t b);
int32_t getPixelsPerHalfPointY(uint16_t a, uint16_t b);
int32_t getDeviceScreenWidth(char unused);
int32_t getDeviceScreenHeight(char unused);
int32_t getRotateDeviceScreenWidth(char unused, int32_t angle);
int32_t getRotateDeviceScreenHeight(char unused, int32_t angle);
void setResolution(int16_t r);
int32_t getResolution();

double TqDEGtoRAD(double degrees);
double TqRADtoDEG(double radians);
// Into -5760..5760 (1/16 degree), keeping the sign.
int32_t TqFixAngle(int32_t a);

void copy_AdjustValue(_AdjustValue* to, const _AdjustValue* from);
void Init_ShapeFlag(tagFSP* flags);

}  // extern "C"

void TqNormalizePos(int32_t& l, int32_t& t, int32_t& r, int32_t& b);
void TqNormalizeDPos(double& l, double& t, double& r, double& b);
void TqSetMinMax(int32_t a, int32_t b, int32_t* min, int32_t* max);
// Grows the rectangle to take in (x, y).
_TqRect* TqBoundary(_TqRect* rect, int32_t x, int32_t y);
// Overwrites points[0] with the smallest x and y of the n >= 2 points, points[1] with the
// largest.
void TqBoundary(tagBPoint* points, int32_t n);
