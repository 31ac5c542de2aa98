// The exporter's deferred picture loaders: one per picture and set of properties, in a
// chain the exporter owns.
#include <memory>

#include "ebase/sv_stream.h"
#include "images/image_load.h"
#include "wordproc/drawing/image_loader_doc.h"
#include "wordproc/drawing/picture_record.h"
#include "wordproc/kdw_export.h"

namespace {

constexpr uint8_t kWordLoader = 1;
constexpr uint8_t kRtfLoader = 3;
constexpr uint8_t kTableLoader = 4;
constexpr int kRtfPictureBound = 320;

// The first loader of `kind` that `matches`, or null.
template <class Loader, class Match>
Loader* FindLoader(TqImageLoadingBase* chain, uint8_t kind, Match&& matches)
{
    for (TqImageLoadingBase* each = chain; each != nullptr; each = each->next) {
        if (each->kind == kind && matches(*static_cast<Loader*>(each))) {
            return static_cast<Loader*>(each);
        }
    }
    return nullptr;
}

}  // namespace

CKDWExport::LoaderChain::~LoaderChain() { delete first; }

void CKDWExport::LoaderChain::Append(TqImageLoadingBase* loader)
{
    TqImageLoadingBase** end = &first;
    while (*end != nullptr) {
        end = &(*end)->next;
    }
    *end = loader;
}

CImageLoader_doc* CKDWExport::GetImageLoader(uint8_t stream, int32_t offset, int32_t size, double left, double top,
                                             double right, double bottom, int32_t brightness, int32_t contrast,
                                             int16_t colorControl)
{
    if (stream == 0) {
        return nullptr;
    }
    // Any loader of the picture with these properties serves, not only the first of its
    // offset: otherwise every export of a second crop would add a loader. The stream is part
    // of the picture's identity: the same offset in the other stream is another picture.
    CImageLoader_doc* found = FindLoader<CImageLoader_doc>(imageLoaders_.first, kWordLoader, [&](const auto& loader) {
        return loader.m_nStream == stream && loader.m_nOffset == offset &&
               loader.CompareProperty(size, left, top, right, bottom, brightness, contrast, colorControl) != 0;
    });
    if (found != nullptr) {
        return found;
    }
    auto* loader = new CImageLoader_doc();
    if (loader == nullptr) {
        return nullptr;
    }
    loader->m_pExport = this;
    loader->m_nStream = stream;
    loader->m_nOffset = offset;
    loader->SetProperty(size, left, top, right, bottom, brightness, contrast, colorControl);
    imageLoaders_.Append(loader);
    return loader;
}

CImageLoader_rtf* CKDWExport::GetRTFImageLoader(const BString& path, int32_t size, double left, double top,
                                                double right, double bottom, int32_t brightness, int32_t contrast,
                                                int16_t colorControl)
{
    CImageLoader_rtf* found = FindLoader<CImageLoader_rtf>(imageLoaders_.first, kRtfLoader, [&](const auto& loader) {
        return loader.m_strPath.compare(path) == 0 &&
               loader.CompareProperty(size, left, top, right, bottom, brightness, contrast, colorControl) != 0;
    });
    if (found != nullptr) {
        return found;
    }
    // Held so that a refusal unwinding out of the path's copy frees the loader too.
    std::unique_ptr<CImageLoader_rtf> loader(new CImageLoader_rtf());
    if (loader == nullptr) {
        return nullptr;
    }
    loader->m_pExport = this;
    loader->m_strPath = path;
    if (loader->m_strPath.length() != path.length()) {
        loader->m_strPath = BString();  // the file is not the loader's yet
        return nullptr;
    }
    loader->SetProperty(size, left, top, right, bottom, brightness, contrast, colorControl);
    imageLoaders_.Append(loader.get());
    return loader.release();
}

CImageLoader_table* CKDWExport::GetTableImageLoader(uint16_t rawId, double left, double top, double right,
                                                    double bottom)
{
    CImageLoader_table* found = FindLoader<CImageLoader_table>(imageLoaders_.first, kTableLoader, [&](const auto& l) {
        return l.m_nRawID == rawId && l.CompareProperty(-1, left, top, right, bottom, 0, 0, 0) != 0;
    });
    if (found != nullptr) {
        return found;
    }
    auto* loader = new CImageLoader_table();
    if (loader == nullptr) {
        return nullptr;
    }
    loader->m_pExport = this;
    loader->m_nRawID = rawId;
    loader->SetProperty(-1, left, top, right, bottom, 0, 0, 0);
    imageLoaders_.Append(loader);
    return loader;
}

_tBITMAPINFOHEADER* CKDWExport::ReadImage(SvStream* stream, int32_t offset, tagDrawTarget_Info* target, int32_t& size,
                                          double left, double top, double right, double bottom, int32_t brightness,
                                          int32_t contrast, int16_t colorControl)
{
    return ReadPictureRecordImage(stream, offset, target, size, left, top, right, bottom, brightness, contrast,
                                  colorControl);
}

uint8_t* CKDWExport::ReadRawImage(SvStream* stream, int32_t offset, int32_t& size)
{
    return ReadPictureRecordRaw(stream, offset, &size);
}

_tBITMAPINFOHEADER* CKDWExport::ReadRTFImage(const BString& path, tagDrawTarget_Info*, int32_t& size)
{
    if (path.isEmpty()) {
        return nullptr;
    }
    uint32_t transparent = static_cast<uint32_t>(size);
    _tBITMAPINFOHEADER* dib = LoadImageFileYield(path.latin1(), kRtfPictureBound, kRtfPictureBound, 0, &transparent,
                                                 nullptr, nullptr, 0, nullptr, 1);
    size = static_cast<int32_t>(transparent);
    return dib;
}

_tBITMAPINFOHEADER* CKDWExport::ReadRTFRawImage(const BString& path, int32_t& size)
{
    return ReadRTFImage(path, nullptr, size);
}
