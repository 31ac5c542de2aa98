// The parts of the manager whose readers have not joined the library yet.
#include "ppt/qbimporter.h"
#include "ppt/image_loader_ppt.h"
#include "ppt/qbtext.h"

// Pictures: the store is not read yet.
int PptImportManager::GetBlipInfo() { return 1; }

// Shape properties: none are read yet.
int PptImportManager::ReadOpt(SvStream&, ProcessData&, DffObjData&) { return 0; }
void PptImportManager::ApplyAttributes(SvStream&, QbShape*, DffObjData&) {}
int PptImportManager::ReadCustomShapeGeometryAttributes(SvStream&, QbShape*) { return 0; }
void PptImportManager::ReadAdjust(QbShape*) {}
uint32_t PptImportManager::GetPropertyValue(uint32_t, uint32_t fallback) const { return fallback; }
bool PptImportManager::IsProperty(uint32_t) const { return false; }
int PptImportManager::ReadBackgroundInfo(SvStream&, ProcessData&) { return 1; }

// Picture loaders: nothing is decoded yet.
bool PptPictureSettings::operator==(const PptPictureSettings& other) const
{
    return transparent == other.transparent && cropLeft == other.cropLeft && cropTop == other.cropTop &&
           cropRight == other.cropRight && cropBottom == other.cropBottom && brightness == other.brightness &&
           contrast == other.contrast && colorMode == other.colorMode;
}

CImageLoader_ppt::CImageLoader_ppt(PptImportManager& owner, int32_t pictureIndex, const PptPictureSettings& chosen)
    : manager(&owner), index(pictureIndex), settings(chosen)
{}

CImageLoader_ppt::~CImageLoader_ppt() = default;

_tBITMAPINFOHEADER* CImageLoader_ppt::LoadDisplayImage(tagDrawTarget_Info*, int32_t&, int32_t&, int) { return nullptr; }

void* CImageLoader_ppt::LoadRawImage(int32_t& size, int)
{
    size = 0;
    return nullptr;
}

int CImageLoader_ppt::getCropInfo(double& left, double& top, double& right, double& bottom)
{
    left = settings.cropLeft;
    top = settings.cropTop;
    right = settings.cropRight;
    bottom = settings.cropBottom;
    return 0;
}

void CImageLoader_ppt::DeleteSavedImage() {}
