// One reader of Office drawing picture records for the document's pictures and the
// exporter's loaders. The record's length comes from the file: it is held to the record's
// own header and to the stream before anything is read or allocated.
#include "wordproc/drawing/picture_record.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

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

constexpr uint16_t kWmf = 0x216;
constexpr uint8_t kDeflated = 0;
constexpr uint8_t kStored = 0xFE;
constexpr uint32_t kPlaceableHeader = 22;
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr int64_t kEmuPerInch = 914400;
// Far past any page's metafile: a record claiming more is refused, not inflated.
constexpr uint32_t kMostPlainMetafile = uint32_t{64} << 20;
// Deflate makes at most 1,032 bytes of each byte it keeps (a 258-byte match in two bits):
// a record stating more of its data is damaged, and its block is never asked for.
constexpr uint64_t kMostInflation = 1032;

// The placeable header of a Windows metafile whose record kept its bounds (in the
// metafile's units) and its size in EMU instead: the units an inch follow from the two.
void PlaceableHeader(const uint8_t* header, uint8_t placeable[kPlaceableHeader])
{
    int16_t box[4];
    for (int i = 0; i < 4; ++i) {
        box[i] = static_cast<int16_t>(getInt(header + 4 + 4 * i));
    }
    const int64_t width = int64_t{box[2]} - box[0];
    const int64_t emu = getInt(header + 20);
    const int64_t inch = width > 0 && emu > 0 ? (width * kEmuPerInch + emu / 2) / emu : 1440;
    const auto units = static_cast<uint16_t>(std::clamp<int64_t>(inch, 1, 0xFFFF));
    uint16_t words[11] = {static_cast<uint16_t>(kPlaceableKey & 0xFFFF), static_cast<uint16_t>(kPlaceableKey >> 16), 0};
    for (int i = 0; i < 4; ++i) {
        words[3 + i] = static_cast<uint16_t>(box[i]);
    }
    words[7] = units;
    uint16_t checksum = 0;
    for (int i = 0; i < 10; ++i) {
        checksum ^= words[i];
    }
    words[10] = checksum;
    for (int i = 0; i < 11; ++i) {
        placeable[2 * i] = static_cast<uint8_t>(words[i] & 0xFF);
        placeable[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
    }
}

// A metafile record's data as the metafile it holds: kept whole as it stands, or inflated
// to the plain size its header gives when deflated (any other size is a damaged record),
// a deflated Windows metafile given back the placeable header the record keeps as its
// bounds and size. Null for a compression it does not know, a short read or no memory.
uint8_t* PlainMetafile(SvStream& stream, const PictureRecordData& found, uint8_t* data, int32_t* length)
{
    TqPoolBlock held(data);
    uint8_t header[kMetafileHeader];
    stream.Seek(found.start - kMetafileHeader);
    if (stream.Read(header, kMetafileHeader) != kMetafileHeader) {
        return nullptr;
    }
    if (header[32] == kStored) {
        *length = static_cast<int32_t>(found.length);
        return static_cast<uint8_t*>(held.release());
    }
    const auto plainSize = static_cast<uint32_t>(getInt(header));
    if (header[32] != kDeflated || plainSize == 0 || plainSize > kMostPlainMetafile ||
        plainSize > found.length * kMostInflation) {
        return nullptr;
    }
    TqPoolBlock plain(TqMalloc(static_cast<int>(plainSize + kPlaceableHeader)));
    auto* bytes = plain.get<uint8_t>();
    uLongf made = plainSize;
    if (bytes == nullptr || uncompress(bytes + kPlaceableHeader, &made, data, found.length) != Z_OK ||
        made != plainSize) {
        return nullptr;
    }
    const bool placeable = plainSize >= 4 && static_cast<uint32_t>(getInt(bytes + kPlaceableHeader)) == kPlaceableKey;
    if ((found.instance & ~1) == kWmf && !placeable && getInt(header + 20) > 0) {
        PlaceableHeader(header, bytes);
        *length = static_cast<int32_t>(plainSize + kPlaceableHeader);
    } else {
        std::memmove(bytes, bytes + kPlaceableHeader, plainSize);
        *length = static_cast<int32_t>(plainSize);
    }
    return static_cast<uint8_t*>(plain.release());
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
    int32_t size = static_cast<int32_t>(found.length);
    uint8_t* bytes = static_cast<uint8_t*>(data.release());
    if (IsMetafile(found.instance & ~1)) {
        bytes = PlainMetafile(*stream, found, bytes, &size);
    }
    if (length != nullptr && bytes != nullptr) {
        *length = size;
    }
    return bytes;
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
    auto load = [&](SvStream& from, int length) {
        return LoadImageStreamExYield(&from, found.instance, length, size, target, cropLeft, cropTop, cropRight,
                                      cropBottom, brightness, contrast, colorControl,
                                      target != nullptr ? &target->bitmap : nullptr, 1);
    };
    // A metafile is decoded as the record's reader gives it: inflated, and a Windows one
    // given back the placeable header it was stored without, which the player sizes it by.
    if (IsMetafile(found.instance & ~1)) {
        int32_t length = 0;
        const TqPoolBlock plain(ReadPictureRecordRaw(stream, offset, &length));
        if (plain.get() == nullptr) {
            return nullptr;
        }
        SvMemoryStream memory(plain.get<uint8_t>(), static_cast<uint32_t>(length));
        return load(memory, length);
    }
    PositionKeeper keeper{*stream, stream->Tell()};
    stream->Seek(found.start);
    return load(*stream, static_cast<int>(found.length));
}

int64_t PictureDIBSize(const _tBITMAPINFOHEADER* dib)
{
    if (dib == nullptr || dib->biBitCount == 0 || dib->biBitCount > 32) {
        return -1;
    }
    // Measured in 64 bits; 0 when the block would not fit in an int or has no rows.
    const int size = TqDIBSIZE(dib, 8);
    return size > 0 ? size : -1;
}
