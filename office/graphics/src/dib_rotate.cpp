#include "graphics/dib_rotate.h"

_tBITMAPINFOHEADER* RotateImage(const _tBITMAPINFOHEADER*, int) { return nullptr; }
_tBITMAPINFOHEADER* RotateBitmap90(const _tBITMAPINFOHEADER*) { return nullptr; }
_tBITMAPINFOHEADER* RotateBitmap180(const _tBITMAPINFOHEADER*) { return nullptr; }
_tBITMAPINFOHEADER* RotateBitmap270(const _tBITMAPINFOHEADER*) { return nullptr; }
int RotateImageDirect(_tBITMAPINFOHEADER*, int, _tBITMAPINFOHEADER*) { return 0; }
int CalcRotateMaxRect(_TqRect*, int, int, int, int) { return 0; }
int RotateBltInImage(_tBITMAPINFOHEADER*, int, int, const _tBITMAPINFOHEADER*, double, int) { return 0; }
