// The exporter's deferred picture loaders: a Word 97 picture record in the open file's
// "WordDocument" or "Data" stream, a picture file the RTF import saved, and a cropped picture
// of the document's own picture table. The viewer's image
// record refers to one; it decodes when the painter first draws the picture.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"
#include "ebase/tq_image_loading.h"
#include "wordproc/pool_object.h"

class CKDWExport;

// The crops, adjustments and saved copy both loaders keep.
class CDeferredPictureLoader : public TqImageLoadingBase, public WpPoolObject {
public:
    ~CDeferredPictureLoader() override;

    int CompareProperty(int32_t size, double left, double top, double right, double bottom, int32_t brightness,
                        int32_t contrast, int16_t colorControl) const;
    _tBITMAPINFOHEADER* LoadDisplayImage(tagDrawTarget_Info* target, int32_t& size, int32_t& resultFlag,
                                         int keep) override;
    int DisplayImage() override { return 0; }
    int getCropInfo(double& left, double& top, double& right, double& bottom) override;
    double getCropTop() override { return m_dCropTop; }
    double getCropBottom() override { return m_dCropBottom; }
    double getCropLeft() override { return m_dCropLeft; }
    double getCropRight() override { return m_dCropRight; }
    int getBrightness() override { return m_nBrightness; }
    int getColorControl() override { return m_nColorControl; }
    int getContrast() override { return m_nContrast; }
    void DeleteSavedImage() override;

    void SetProperty(int32_t size, double left, double top, double right, double bottom, int32_t brightness,
                     int32_t contrast, int16_t colorControl);

    CKDWExport* m_pExport = nullptr;  // the owner
    double m_dCropTop = 0;
    double m_dCropBottom = 0;
    double m_dCropLeft = 0;
    double m_dCropRight = 0;
    int32_t m_nSize = -1;
    int32_t m_nBrightness = 0;
    int16_t m_nColorControl = 0;
    int32_t m_nContrast = 0;
    void* m_pSavedImage = nullptr;  // owned
    int32_t m_nSavedLength = 0;
    int32_t m_nSavedCopyLength = 0;

protected:
    // Whether the picture's source can be read now.
    virtual bool SourceOpen() const = 0;
    // The picture decoded afresh; null.
    virtual _tBITMAPINFOHEADER* ReadPicture(tagDrawTarget_Info* target, int32_t& size) = 0;
};

class CImageLoader_doc : public CDeferredPictureLoader {
public:
    CImageLoader_doc() { kind = 1; }
    void* LoadRawImage(int32_t& size, int flag) override;

    uint8_t m_nStream = 0;  // 1 "WordDocument", 2 "Data"
    int32_t m_nOffset = -1;

protected:
    bool SourceOpen() const override;
    _tBITMAPINFOHEADER* ReadPicture(tagDrawTarget_Info* target, int32_t& size) override;
};

class CImageLoader_rtf : public CDeferredPictureLoader {
public:
    CImageLoader_rtf() { kind = 3; }
    // Removes the picture file.
    ~CImageLoader_rtf() override;
    void* LoadRawImage(int32_t& size, int flag) override;

    BString m_strPath;

protected:
    bool SourceOpen() const override { return true; }
    _tBITMAPINFOHEADER* ReadPicture(tagDrawTarget_Info* target, int32_t& size) override;
};

// A picture of the document's table (the bytes an import stored) shown with its crop, which
// the viewer's picture record cannot carry: decoded and cut when first drawn.
class CImageLoader_table : public CDeferredPictureLoader {
public:
    CImageLoader_table() { kind = 4; }
    void* LoadRawImage(int32_t& size, int flag) override;

    uint16_t m_nRawID = 0;

protected:
    bool SourceOpen() const override;
    _tBITMAPINFOHEADER* ReadPicture(tagDrawTarget_Info* target, int32_t& size) override;
};
