// CImageLoader_ppt: what a picture shape or fill keeps of its picture, so that the picture
// is decoded only when it is drawn, at the painter's zoom, and kept once per zoom.
#pragma once

#include <cstdint>

#include "ebase/tq_image_loading.h"

class PptImportManager;

// The settings a picture is decoded with.
struct PptPictureSettings {
    int32_t transparent = -1;
    double cropLeft = 0;
    double cropTop = 0;
    double cropRight = 0;
    double cropBottom = 0;
    int32_t brightness = 0;
    int32_t contrast = 0;
    uint16_t colorMode = 1;

    bool operator==(const PptPictureSettings& other) const;
};

class CImageLoader_ppt : public TqImageLoadingBase {
public:
    CImageLoader_ppt(PptImportManager& owner, int32_t pictureIndex, const PptPictureSettings& settings);
    ~CImageLoader_ppt() override;

    _tBITMAPINFOHEADER* LoadDisplayImage(tagDrawTarget_Info* target, int32_t& transparent, int32_t& owned,
                                         int keep) override;
    void* LoadRawImage(int32_t& size, int flag) override;
    int DisplayImage() override { return 0; }
    int getCropInfo(double& left, double& top, double& right, double& bottom) override;
    double getCropTop() override { return settings.cropTop; }
    double getCropBottom() override { return settings.cropBottom; }
    double getCropLeft() override { return settings.cropLeft; }
    double getCropRight() override { return settings.cropRight; }
    int getBrightness() override { return settings.brightness; }
    int getColorControl() override { return settings.colorMode; }
    int getContrast() override { return settings.contrast; }
    void DeleteSavedImage() override;
    bool CompareProperty(const PptPictureSettings& other) const { return settings == other; }

    PptImportManager* manager;
    int32_t index;
    PptPictureSettings settings;
    void* savedImage = nullptr;
    uint32_t savedSize[2] = {};
    int32_t savedTransparent = -1;
};
