// One reader of Office drawing picture records for the document's pictures and the
// exporter's loaders. The record's length comes from the file: it is held to the record's
// own header and to the stream before anything is read or allocated.
#include "wordproc/drawing/picture_record.h"

#include "ebase/sv_stream.h"
#include "ebase/tq_alloc.h"
#include "images/image_load.h"
#include "rt/mem_pool.h"
#include "wordproc/util.h"

namespace {

constexpr uint16_t kFirstPictureRecord = 0xF018;
constexpr uint16_t kLastPictureRecord = 0xF117;
constexpr uint32_t kIdentifier = 16;
constexpr uint32_t kTagByte = 1;
constexpr uint32_t kMetafileHeader = 34;

bool IsMetafile(uint16_t kind) { return kind == 0x216 || kind == 0x3D4; }

// The bytes between the record header and the picture data.
uint32_t PictureHeaderLength(uint16_t instance)
{
    const uint32_t identifiers = (instance & 1) != 0 ? 2 * kIdentifier : kIdentifier;
    switch (instance & ~1) {
        case 0x46A:  // JPEG
        case 0x6E0:  // PNG
        case 0x7A8:  // DIB
            return identifiers + kTagByte;
        case 0x216:  // WMF
        case 0x3D4:  // EMF
        case 0x542:  // PICT
            return identifiers + kMetafileHeader;
        default: return identifiers;
    }
}

// Puts the stream back where it was, however the read ends.
struct PositionKeeper {
    SvStream& stream;
    uint32_t position;
    ~PositionKeeper() { stream.Seek(position); }
};

}  // namespace

void CMSOFBH::setData(const uint8_t* bytes, uint32_t offset)
{
    const auto first = static_cast<uint32_t>(getInt(bytes + offset));
    verInst = static_cast<uint16_t>(first & 0xFFFF);
    fbt = static_cast<uint16_t>(first >> 16);
    cbLength = static_cast<uint32_t>(getInt(bytes + offset + 4));
}

bool FindPictureRecordData(SvStream& stream, int32_t offset, PictureRecordData& found)
{
    const uint32_t streamSize = stream.Size();
    if (offset < 0 || static_cast<uint32_t>(offset) >= streamSize) {
        return false;
    }
    PositionKeeper keeper{stream, stream.Tell()};
    stream.Seek(static_cast<uint32_t>(offset));
    uint8_t bytes[CMSOFBH::kSize];
    if (stream.Read(bytes, CMSOFBH::kSize) != CMSOFBH::kSize) {
        return false;
    }
    CMSOFBH header;
    header.setData(bytes, 0);
    if (header.fbt < kFirstPictureRecord || header.fbt > kLastPictureRecord) {
        return false;
    }
    const uint16_t instance = header.instance();
    const uint32_t headerLength = PictureHeaderLength(instance);
    const uint64_t recordEnd = static_cast<uint64_t>(offset) + CMSOFBH::kSize + header.cbLength;
    if (header.cbLength < headerLength || recordEnd > streamSize || header.cbLength - headerLength > INT32_MAX) {
        return false;
    }
    found.instance = instance;
    found.start = static_cast<uint32_t>(offset) + CMSOFBH::kSize + headerLength;
    found.length = header.cbLength - headerLength;
    return true;
}

uint8_t* ReadPictureRecordRaw(SvStream* stream, int32_t offset, int32_t* length)
{
    PictureRecordData found;
    if (stream == nullptr || offset == -1 || !FindPictureRecordData(*stream, offset, found) || found.length == 0) {
        return nullptr;
    }
    PositionKeeper keeper{*stream, stream->Tell()};
    TqPoolBlock data(TqMalloc(static_cast<int>(found.length)));
    if (data.get() == nullptr) {
        return nullptr;
    }
    stream->Seek(found.start);
    if (stream->Read(data.get(), found.length) != found.length) {
        return nullptr;
    }
    if (length != nullptr) {
        *length = static_cast<int32_t>(found.length);
    }
    return static_cast<uint8_t*>(data.release());
}

_tBITMAPINFOHEADER* ReadPictureRecordImage(SvStream* stream, int32_t offset, tagDrawTarget_Info* target, int32_t& size,
                                           double cropLeft, double cropTop, double cropRight, double cropBottom,
                                           int32_t brightness, int32_t contrast, int16_t colorControl)
{
    PictureRecordData found;
    if (stream == nullptr || offset == -1 || !FindPictureRecordData(*stream, offset, found) || found.length == 0) {
        return nullptr;
    }
    if (IsMetafile(found.instance & ~1) && target != nullptr && target->mode == 1) {
        return nullptr;
    }
    PositionKeeper keeper{*stream, stream->Tell()};
    stream->Seek(found.start);
    return LoadImageStreamExYield(stream, found.instance, static_cast<int>(found.length), size, target, cropLeft,
                                  cropTop, cropRight, cropBottom, brightness, contrast, colorControl,
                                  target != nullptr ? &target->bitmap : nullptr, 1);
}

int64_t PictureDIBSize(const _tBITMAPINFOHEADER* dib)
{
    if (dib == nullptr || dib->biWidth < 0 || dib->biBitCount == 0 || dib->biBitCount > 32) {
        return -1;
    }
    int64_t palette = 0;
    if (dib->biClrUsed != 0) {
        palette = 4 * static_cast<int64_t>(dib->biClrUsed);
    } else if (dib->biBitCount <= 8) {
        palette = 4LL << dib->biBitCount;
    }
    const int64_t masks = dib->biCompression == 3 ? 12 : 0;
    const int64_t rowBytes = (static_cast<int64_t>(dib->biWidth) * dib->biBitCount + 7) / 8;
    const int64_t rows = dib->biHeight < 0 ? -static_cast<int64_t>(dib->biHeight) : dib->biHeight;
    return 40 + palette + masks + rowBytes * rows;
}
