// Loading, drawing and tiling pictures through the image API.
#include "wordproc/drawing/image_reader.h"

int CImageReader::GetImageType(const BString*) { return 0; }
int CImageReader::GetImageFileHeaderType(const BString&) { return 0; }
int CImageReader::GetImageMemHeaderType(const BArray<uint8_t>*) { return 0; }
BArray<uint8_t>* CImageReader::LoadRawHandle(const BString&, int, int*) { return nullptr; }
_tBITMAPINFOHEADER* CImageReader::LoadBmpImage(int, const BArray<uint8_t>*, uint32_t*, int32_t, int32_t, int)
{
    return nullptr;
}
CFennikImage* CImageReader::LoadFennikImage(int, const BArray<uint8_t>*, uint32_t*, int32_t, int32_t, int)
{
    return nullptr;
}
CFennikImage* CImageReader::LoadFennikImage(const BString&, const BArray<uint8_t>*, uint32_t*, int32_t, int32_t, int)
{
    return nullptr;
}
CFennikImage* CImageReader::LoadLocalImage(tagImageOpenStruct&, int32_t, int32_t, int) { return nullptr; }
CFennikImage* CImageReader::LoadFennikImage(tagImageOpenStruct&, int32_t, int32_t, int) { return nullptr; }
void CImageReader::GetImageSize(const CFennikImage*, int32_t& width, int32_t& height)
{
    width = 100;
    height = 100;
}
CFennikImage* CImageReader::CopyImage(const CFennikImage*) { return nullptr; }
void CImageReader::CalcClipArea(const BRect&, BRect&, const BRect&) {}
int CImageReader::DrawImage(TqDC*, CFennikImage*, const BRect&, uint32_t, const BRect*, int) { return 0; }
void CImageReader::DrawTileImage(TqDC*, BRect&, CFennikImage&, int32_t) {}
_tBITMAPINFOHEADER* CImageReader::makeTileBitmap(CFennikImage*, int, int32_t, int) { return nullptr; }
int CImageReader::MakeWaterMarkImage(_tBITMAPINFOHEADER*) { return 1; }
void CImageReader::ApplyWaterMark(uint8_t*, int32_t, int) {}
