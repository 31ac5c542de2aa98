#include "ppt/image_loader_ppt.h"

#include "cfb/load_ole_file.h"
#include "ebase/tq_alloc.h"
#include "ppt/qbimporter.h"
#include "rt/engine_hooks.h"
#include "rt/mem_pool.h"
#include "wordproc/drawing/picture_record.h"

namespace {

// The compound file opened again for one load when the slide document closed it between
// requests, and closed again however the load ends.
class FileOpenedForTheLoad {
public:
    explicit FileOpenedForTheLoad(PptImportManager& manager)
        : file_(manager.GetOleFile()), opened_(file_ != nullptr && !file_->isFileOpen() && file_->reopen())
    {}
    FileOpenedForTheLoad(const FileOpenedForTheLoad&) = delete;
    FileOpenedForTheLoad& operator=(const FileOpenedForTheLoad&) = delete;
    ~FileOpenedForTheLoad()
    {
        if (opened_) {
            file_->close();
        }
    }

private:
    LoadOleFile* file_;
    bool opened_;
};

}  // namespace

bool PptPictureSettings::operator==(const PptPictureSettings& other) const
{
    return transparent == other.transparent && cropLeft == other.cropLeft && cropTop == other.cropTop &&
           cropRight == other.cropRight && cropBottom == other.cropBottom && brightness == other.brightness &&
           contrast == other.contrast && colorMode == other.colorMode;
}

CImageLoader_ppt::CImageLoader_ppt(PptImportManager& owner, int32_t pictureIndex, const PptPictureSettings& s)
    : manager(&owner), index(pictureIndex), settings(s), savedTransparent(s.transparent)
{}

CImageLoader_ppt::~CImageLoader_ppt() { DeleteSavedImage(); }

int CImageLoader_ppt::getCropInfo(double& left, double& top, double& right, double& bottom)
{
    left = settings.cropLeft;
    top = settings.cropTop;
    right = settings.cropRight;
    bottom = settings.cropBottom;
    return left != 0 || top != 0 || right != 0 || bottom != 0 ? 1 : 0;
}

void CImageLoader_ppt::DeleteSavedImage()
{
    TqFree(savedImage);
    savedImage = nullptr;
    savedSize[0] = savedSize[1] = 0;
    savedTransparent = -1;
}

_tBITMAPINFOHEADER* CImageLoader_ppt::LoadDisplayImage(tagDrawTarget_Info* target, int32_t& transparent, int32_t& owned,
                                                       int keep)
{
    const FileOpenedForTheLoad open(*manager);
    int32_t colour = settings.transparent != -1 ? settings.transparent : transparent;
    owned = 1;
    CheckZoomImage(static_cast<uint32_t>(CallEngineHook(gFennikEngineHooks.painterZoom, 0)));
    if (keep == 0 && savedImage != nullptr && savedTransparent != -1) {
        DeleteSavedImage();
    }
    if (savedImage != nullptr) {
        colour = savedTransparent;
        transparent = colour;
        if (keep != 0) {
            void* lent = nullptr;
            int32_t length = 0;
            owned = LoadImage(savedImage, static_cast<int32_t>(savedSize[0]), &lent, &length);
            return static_cast<_tBITMAPINFOHEADER*>(lent);
        }
        auto* image = static_cast<_tBITMAPINFOHEADER*>(savedImage);
        savedImage = nullptr;
        savedSize[0] = savedSize[1] = 0;
        return image;
    }
    PptPictureSettings asked = settings;
    asked.transparent = colour;
    // Held until it is handed back: keeping its copy may be unwound by an engine error.
    TqPoolBlock image(manager->ReadImage(target, index, colour, asked));
    if (keep != 0 && image.get() != nullptr) {
        savedTransparent = colour;
        const int64_t size = PictureDIBSize(image.get<_tBITMAPINFOHEADER>());
        if (size > 0) {
            void* copy = nullptr;
            int32_t length = 0;
            SaveImage(image.get(), static_cast<int32_t>(size), &copy, &length);
            savedImage = copy;
            savedSize[0] = savedSize[1] = static_cast<uint32_t>(length);
        }
    }
    transparent = colour;
    return static_cast<_tBITMAPINFOHEADER*>(image.release());
}

void* CImageLoader_ppt::LoadRawImage(int32_t& size, int)
{
    const FileOpenedForTheLoad open(*manager);
    uint32_t length = 0;
    void* bytes = manager->ReadRawImage(index, length);
    size = static_cast<int32_t>(length);
    return bytes;
}
