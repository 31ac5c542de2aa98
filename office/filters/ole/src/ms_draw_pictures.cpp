// The pictures of imported shapes: an image object told where its picture record lies (it
// decodes when first drawn), and the pictures read at once (a pattern fill's) through the
// one picture record reader.
#include "ebase/sv_stream.h"
#include "ebase/tq_alloc.h"
#include "ebase/tq_units.h"
#include "images/image_crop.h"
#include "images/image_load.h"
#include "images/image_types.h"
#include "ole/ms_draw_manager.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/picture_record.h"
#include "wordproc/fennik_image.h"

namespace {

constexpr uint32_t kMetafileHeader = 34;
constexpr uint32_t kStoredSizeInHeader = 28;
constexpr int kWmfType = 10;
constexpr int kEmfType = 11;

bool IsMetafileBlip(uint8_t btWin32) { return btWin32 == kBlipEMF || btWin32 == kBlipWMF; }

// Puts the stream back where it was.
struct PositionKept {
    SvStream& stream;
    uint32_t position;
    ~PositionKept() { stream.Seek(position); }
};

// A metafile record's stored size (in its 34-byte header) must be the data's length.
bool MetafileSizeMatches(SvStream& stream, const PictureRecordData& found)
{
    uint8_t stored[4];
    PositionKept kept{stream, stream.Tell()};
    stream.Seek(found.start - kMetafileHeader + kStoredSizeInHeader);
    return stream.Read(stored, sizeof(stored)) == sizeof(stored) &&
           static_cast<uint32_t>(TqUtil::getInt(stored, 0)) == found.length;
}

}  // namespace

int PictureKindOfBlip(uint8_t btWin32)
{
    switch (btWin32) {
        case kBlipEMF: return 11;
        case kBlipWMF: return 10;
        case kBlipJPEG: return 1;
        case kBlipPNG: return 3;
        case kBlipDIB: return 4;
        case kBlipCMYKJPEG: return 9;
        case kBlipTIFF: return 1;
        default: return 0;
    }
}

void CMSDrawManager::setImageInfo(CImageObject* image, const CMSFBSE* entry, SvStream* stream)
{
    if (image == nullptr || entry == nullptr || stream == nullptr) {
        return;
    }
    const uint32_t offset = m_pictureSource.inPlace != 0 ? stream->Tell() : entry->foDelay();
    PictureRecordData found;
    if (offset > INT32_MAX || !FindPictureRecordData(*stream, static_cast<int32_t>(offset), found)) {
        return;  // a picture outside the stream is none
    }
    image->m_nLoaderKind = m_pictureSource.streamKind;
    image->m_nLoaderParam = static_cast<int32_t>(offset);
    image->m_nOpenType = PictureKindOfBlip(entry->btWin32());
    for (uint32_t i = 0; i < m_pictures.count(); ++i) {
        if (m_pictures[i] == image) {
            return;
        }
    }
    m_pictures.Add(image);
}

void CMSDrawManager::setImageName(CImageObject* image, uint32_t length)
{
    if (image == nullptr || m_pCurShape == nullptr || m_pCurShape->m_pOPT == nullptr) {
        return;
    }
    const _FOPTE* name = m_pCurShape->m_pOPT->find(261);
    uint32_t held = 0;
    const uint8_t* bytes = name != nullptr ? m_pCurShape->m_pOPT->complexOf(*name, held) : nullptr;
    const uint32_t units = (length < held ? length : held) / 2;
    BString path;
    for (uint32_t i = 0; bytes != nullptr && i < units; ++i) {
        path += BString(BChar(static_cast<uint16_t>(TqUtil::getBChar(bytes, 2 * i))));
    }
    image->SetPath(path);
}

namespace {

// A bitmap decoded at the frame's size on the screen (twips at 100 % and 96 dpi, scaled as
// the image API would) and cut by the request's edges: a TqMalloc'd DIB; null.
_tBITMAPINFOHEADER* DecodeCropped(SvStream& stream, const PictureRecordData& found, const tagBLIPCROPINFO& crop)
{
    int32_t width = twips2DeviceX(crop.width, 100, 96);
    int32_t height = twips2DeviceX(crop.height, 100, 96);
    const double scale = GetDefaultImageScale(width, height, Tqcontext.config.filterMode, 0);
    width = static_cast<int32_t>(width * scale);
    height = static_cast<int32_t>(height * scale);
    uint32_t transparent = 0xFFFFFFFFu;
    _tBITMAPINFOHEADER* dib = LoadImageStream(&stream, found.start, static_cast<int>(found.length), 0, width, height,
                                              &transparent, nullptr, nullptr, 100, nullptr, 1);
    if (dib == nullptr) {
        return nullptr;
    }
    TqPoolBlock decoded(dib);  // freed if cutting unwinds
    _tBITMAPINFOHEADER* cut = cropImage(dib, crop.left, crop.right, crop.top, crop.bottom, &transparent);
    if (cut == nullptr || cut == dib) {
        return static_cast<_tBITMAPINFOHEADER*>(decoded.release());
    }
    return cut;  // the decoded one is freed with `decoded`
}

}  // namespace

uint8_t* ReadImage(SvStream* stream, const CMSFBSE* entry, int32_t, int32_t, unsigned long* info, char,
                   const tagBLIPCROPINFO* crop)
{
    if (stream == nullptr || entry == nullptr) {
        return nullptr;
    }
    const uint32_t position = stream->Tell();
    PictureRecordData found;
    if (position > INT32_MAX || !FindPictureRecordData(*stream, static_cast<int32_t>(position), found) ||
        found.length == 0) {
        return nullptr;
    }
    const bool metafile = IsMetafileBlip(entry->btWin32());
    if (metafile && !MetafileSizeMatches(*stream, found)) {
        return nullptr;
    }
    if (!metafile && crop != nullptr && crop->mode == kCropWhileReading) {
        _tBITMAPINFOHEADER* dib = DecodeCropped(*stream, found, *crop);
        const int64_t size = PictureDIBSize(dib);
        if (size <= 0) {
            TqFree(dib);
            return nullptr;
        }
        if (info != nullptr) {
            *info = static_cast<unsigned long>(size);
        }
        return reinterpret_cast<uint8_t*>(dib);
    }
    // Otherwise crops are cut when the picture is decoded for drawing (the deferred
    // loader's), so the bytes are read as they are.
    int32_t length = 0;
    uint8_t* bytes = ReadPictureRecordRaw(stream, static_cast<int32_t>(position), &length);
    if (bytes == nullptr) {
        return nullptr;
    }
    if (metafile) {
        const int type = GetImageHeaderType(bytes, length, length);
        if (type != (entry->btWin32() == kBlipWMF ? kWmfType : kEmfType)) {
            TqFree(bytes);
            return nullptr;
        }
    }
    if (info != nullptr) {
        *info = static_cast<unsigned long>(length);
    }
    return bytes;
}

CFennikImage* ImageRead(CImageObject*, const CMSFBSE* entry, SvStream* stream, char positioned, unsigned long* info,
                        const tagBLIPCROPINFO* crop)
{
    if (stream == nullptr || entry == nullptr) {
        return nullptr;
    }
    if (positioned == 0) {
        stream->Seek(entry->foDelay());
    }
    unsigned long length = 0;
    uint8_t* bytes = ReadImage(stream, entry, crop != nullptr ? crop->width : 0, crop != nullptr ? crop->height : 0,
                               &length, 0, crop);
    TqPoolBlock held(bytes);  // freed if making the image unwinds
    if (bytes == nullptr) {
        return nullptr;
    }
    auto* image = new CFennikImage();
    if (image == nullptr) {
        return nullptr;
    }
    if (crop != nullptr && crop->mode == kCropWhileReading && !IsMetafileBlip(entry->btWin32())) {
        image->SetImage(static_cast<_tBITMAPINFOHEADER*>(held.release()));
    } else {
        image->SetRawImage(static_cast<uint8_t*>(held.release()), static_cast<int32_t>(length));
    }
    if (info != nullptr) {
        *info = length;
    }
    return image;
}
