#include "graphics/dib_scale.h"

int ShrinkData(tagScaleImage*) { return 0; }
int EnlargeData(tagScaleImage*) { return 0; }
int EnlargeDataInt16(tagScaleImage*) { return 0; }
int SetCoeffInt(int32_t*, int, int, int) { return 0; }
_tBITMAPINFOHEADER* ScaleImagePtr(const _tBITMAPINFOHEADER*, int, int, int*) { return nullptr; }
_tBITMAPINFOHEADER* ScaleAlphaImagePtr(const _tBITMAPINFOHEADER*, int, int) { return nullptr; }
_tBITMAPINFOHEADER* ScaleCropImagePtr(const _tBITMAPINFOHEADER*, int, int, int, int, int, int) { return nullptr; }
_tBITMAPINFOHEADER* ScaleCropAlphaImagePtr(const _tBITMAPINFOHEADER*, int, int, int, int, int, int) { return nullptr; }
int CalcCropRect(const _TqRect*, const _TqRect*, const _TqRect*, _TqRect*) { return 0; }
int StretchDIBImage(_tBITMAPINFOHEADER*, int, int, int, int, const _tBITMAPINFOHEADER*, int, int, int, int, void*, size_t) { return 0; }
double CBilinearFilter::Filter(double) const { return 0; }
LineContribType* CalcContributions(int, int) { return nullptr; }
_tBITMAPINFOHEADER* BiLinearScale16::ScaleAlpha(const _tBITMAPINFOHEADER*, int, int, int, int, int, int) { return nullptr; }
void HorizScaleAlpha(const uint8_t*, int, int, int, uint8_t*, const LineContribType&) {}
void VertScaleAlpha(const uint8_t*, int, int, int, uint8_t*, const LineContribType&) {}
