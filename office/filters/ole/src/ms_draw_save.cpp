// The pictures of the drawing export: the store entry and the picture record of each of the
// document's pictures with its MD4 identifier, and the copies of original data.
#include "ole/ms_draw_save.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "ebase/bgarray.h"
#include "ebase/sv_stream.h"
#include "ebase/tq_alloc.h"
#include "ebase/tq_file.h"
#include "ebase/tq_file_sync.h"
#include "fonts/bdatastream.h"
#include "images/image_types.h"
#include "images/png_reencode.h"
#include "fcommon/md4.h"
#include "ole/ms_draw_records.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/thread_manager.h"
#include "wordproc/doc_images.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/fennik_image.h"
#include "wordproc/save_files.h"

namespace {

constexpr uint32_t kIdentifierSize = 16;
constexpr uint32_t kBitmapHeader = kIdentifierSize + 1;
constexpr uint32_t kMetafileRecordHeader = kIdentifierSize + 34;
constexpr uint32_t kCopyBlock = 4096;
constexpr int kPackedWmf = 15;
constexpr int kPackedEmf = 16;

// The picture's bytes: the table's encoded copy, or those of its temporary file (read into
// `held`); null when it has none.
const BArray<uint8_t>* PictureBytes(const CImageAttr* picture, BArray<uint8_t>& held)
{
    const CFennikImage* image = picture != nullptr ? picture->m_pImage : nullptr;
    if (image == nullptr) {
        return nullptr;
    }
    if (image->m_pRawData != nullptr && image->m_pRawData->count() > 0) {
        return image->m_pRawData;
    }
    if (image->m_pTempFile == nullptr) {
        return nullptr;
    }
    TqFILE* file = TqFileOpen(image->m_pTempFile->latin1(), "rb", 0);
    if (file == nullptr) {
        return nullptr;
    }
    TqFileSeek(file, 0, 2);
    const int size = TqFileTell(file);
    TqFileSeek(file, 0, 0);
    const bool read =
        size > 0 && held.resize(static_cast<uint32_t>(size)) != 0 && TqFileRead(file, held.at(0), size) == size;
    TqFileClose(file);
    return read ? &held : nullptr;
}

bool IsMetafilePicture(int type) { return type == 10 || type == 11; }

uint8_t BlipTypeOf(int imageType)
{
    switch (imageType) {
        case 1: return kBlipJPEG;
        case 2:
        case 3: return kBlipPNG;
        case 4:
        case 12: return kBlipDIB;
        case 10: return kBlipWMF;
        case 11: return kBlipEMF;
        default: return static_cast<uint8_t>(imageType);
    }
}

constexpr uint32_t kPlaceableHeader = 22;
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr int64_t kEmuPerInch = 914400;
constexpr int64_t kEmuPerHundredthMm = 360;
constexpr uint16_t kTwipsPerInch = 1440;
constexpr uint8_t kDeflated = 0;
constexpr uint8_t kNoFilter = 0xFE;
// The most a save inflates of a picture kept deflated, far past any page's metafile.
constexpr uLong kMostPlainMetafile = uLong{64} << 20;

// A metafile as its record keeps it: deflated, a Windows metafile without its placeable
// header, and the 34-byte header before it (the plain size, the bounds, the size in EMU,
// the deflated size, deflate and no filter).
struct StoredMetafile {
    std::vector<uint8_t> data;
    uint8_t header[34] = {};
};

// The plain bytes of a picture kept deflated; empty when they are no whole zlib stream or
// would pass kMostPlainMetafile.
std::vector<uint8_t> Inflated(const uint8_t* bytes, uint32_t length)
{
    std::vector<uint8_t> plain;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        return plain;
    }
    z.next_in = const_cast<Bytef*>(bytes);
    z.avail_in = length;
    uint8_t chunk[kCopyBlock];
    int status = Z_OK;
    while (status == Z_OK && plain.size() <= kMostPlainMetafile) {
        z.next_out = chunk;
        z.avail_out = sizeof(chunk);
        status = inflate(&z, Z_NO_FLUSH);
        plain.insert(plain.end(), chunk, chunk + (sizeof(chunk) - z.avail_out));
    }
    inflateEnd(&z);
    if (status != Z_STREAM_END || plain.size() > kMostPlainMetafile) {
        plain.clear();
    }
    return plain;
}

bool StoreMetafile(const BArray<uint8_t>& bytes, StoredMetafile& out)
{
    const uint8_t* plain = bytes.at(0);
    uint32_t size = bytes.count();
    std::vector<uint8_t> inflated;
    int kind = GetImageHeaderType2(plain, static_cast<int>(size), static_cast<int>(size));
    if (kind != 10 && kind != 11) {
        // Kept deflated (a small one is not recognised so): stored as its plain form.
        inflated = Inflated(plain, size);
        if (inflated.empty() && (kind == kPackedWmf || kind == kPackedEmf)) {
            return false;
        }
        if (!inflated.empty()) {
            plain = inflated.data();
            size = static_cast<uint32_t>(inflated.size());
            kind = GetImageHeaderType2(plain, static_cast<int>(size), static_cast<int>(size));
        }
    }
    int32_t bounds[4] = {};
    int64_t emu[2] = {};
    if (kind == 10 && size >= kPlaceableHeader && static_cast<uint32_t>(TqUtil::getInt(plain, 0)) == kPlaceableKey) {
        for (uint32_t i = 0; i < 4; ++i) {
            bounds[i] = TqUtil::getShort(plain, 6 + 2 * i);
        }
        const auto perInch = static_cast<uint16_t>(TqUtil::getShort(plain, 14));
        const int64_t inch = perInch != 0 ? perInch : kTwipsPerInch;
        emu[0] = (int64_t{bounds[2]} - bounds[0]) * kEmuPerInch / inch;
        emu[1] = (int64_t{bounds[3]} - bounds[1]) * kEmuPerInch / inch;
        plain += kPlaceableHeader;  // the record's header stands for it
        size -= kPlaceableHeader;
    } else if (kind == 11 && size >= 40) {
        for (uint32_t i = 0; i < 4; ++i) {
            bounds[i] = TqUtil::getInt(plain, 8 + 4 * i);
        }
        emu[0] = (int64_t{TqUtil::getInt(plain, 32)} - TqUtil::getInt(plain, 24)) * kEmuPerHundredthMm;
        emu[1] = (int64_t{TqUtil::getInt(plain, 36)} - TqUtil::getInt(plain, 28)) * kEmuPerHundredthMm;
    }
    uLongf deflated = compressBound(size);
    out.data.resize(deflated);
    if (size == 0 || compress(out.data.data(), &deflated, plain, size) != Z_OK || deflated > INT32_MAX) {
        return false;
    }
    out.data.resize(deflated);
    uint8_t* h = out.header;
    TqUtil::setInt(h, 0, static_cast<int32_t>(size));
    for (uint32_t i = 0; i < 4; ++i) {
        TqUtil::setInt(h, 4 + 4 * i, bounds[i]);
    }
    for (uint32_t i = 0; i < 2; ++i) {
        TqUtil::setInt(h, 20 + 4 * i, static_cast<int32_t>(std::clamp<int64_t>(emu[i], 0, INT32_MAX)));
    }
    TqUtil::setInt(h, 28, static_cast<int32_t>(deflated));
    h[32] = kDeflated;
    h[33] = kNoFilter;
    return true;
}

bool WriteAll(BDataStream* out, const void* bytes, uint32_t length)
{
    return length == 0 || out->writeRawBytes(bytes, static_cast<int>(length)) == static_cast<int>(length);
}

}  // namespace

MSBlipRecordKind BlipRecordKindOf(int imageType)
{
    switch (imageType) {
        case 1: return {kMsofbtBlipJPEG, 0x46A, false};
        case 3: return {kMsofbtBlipPNG, 0x6E0, false};
        case 10: return {kMsofbtBlipWMF, 0x216, true};
        case 11: return {kMsofbtBlipEMF, 0x3D4, true};
        default: return {kMsofbtBlipDIB, 0x7A8, false};
    }
}

bool GetPictureIdentifier(const CImageAttr* picture, uint8_t identifier[16])
{
    BArray<uint8_t> held;
    const BArray<uint8_t>* bytes = PictureBytes(picture, held);
    if (bytes == nullptr) {
        return false;
    }
    MDstruct md;
    MakeDggCheckSum(md, bytes->at(0), bytes->count(), 0);
    MDdigest(md, identifier);
    return true;
}

uint8_t* createFBSEAtom(const CImageAttr* picture, unsigned long delayOffset)
{
    BArray<uint8_t> held;
    const BArray<uint8_t>* bytes = PictureBytes(picture, held);
    if (bytes == nullptr) {
        return nullptr;
    }
    auto* entry = static_cast<uint8_t*>(TqMalloc(static_cast<int>(CMSFBSE::kSize)));
    if (entry == nullptr) {
        return nullptr;
    }
    std::memset(entry, 0, CMSFBSE::kSize);
    const uint8_t type = BlipTypeOf(picture->m_nType);
    const bool metafile = IsMetafilePicture(picture->m_nType);
    entry[0] = type;
    entry[1] = metafile ? kBlipPICT : type;
    MDstruct md;
    MakeDggCheckSum(md, bytes->at(0), bytes->count(), 0);
    MDdigest(md, entry + 2);
    TqUtil::setShort(entry, 18, 0x00FF);
    StoredMetafile stored;
    if (metafile && !StoreMetafile(*bytes, stored)) {
        TqFree(entry);
        return nullptr;
    }
    const uint32_t record = CMSRecordHeader::kSize + (metafile ? kMetafileRecordHeader : kBitmapHeader);
    const auto data = static_cast<uint32_t>(metafile ? stored.data.size() : bytes->count());
    TqUtil::setInt(entry, 20, static_cast<int32_t>(data + record));
    TqUtil::setInt(entry, 24, static_cast<int32_t>(picture->m_nUseCount > 0 ? picture->m_nUseCount : 1));
    TqUtil::setInt(entry, 28, static_cast<int32_t>(delayOffset));
    entry[34] = 0x94;
    entry[35] = 0x01;
    return entry;
}

uint32_t createImageData(BDataStream* out, const CImageAttr* picture)
{
    BArray<uint8_t> held;
    const BArray<uint8_t>* bytes = PictureBytes(picture, held);
    if (out == nullptr || bytes == nullptr) {
        return 0;
    }
    const MSBlipRecordKind kind = BlipRecordKindOf(picture->m_nType);
    StoredMetafile stored;
    if (kind.metafile && !StoreMetafile(*bytes, stored)) {
        return 0;
    }
    const uint8_t* data = kind.metafile ? stored.data.data() : bytes->at(0);
    const auto length = static_cast<uint32_t>(kind.metafile ? stored.data.size() : bytes->count());
    const uint32_t header = kind.metafile ? kMetafileRecordHeader : kBitmapHeader;
    uint8_t prefix[CMSRecordHeader::kSize + kMetafileRecordHeader] = {};
    CMSRecordHeader::write(prefix, 0, kind.instance, kind.type, length + header);
    MDstruct md;
    MakeDggCheckSum(md, bytes->at(0), bytes->count(), 0);
    MDdigest(md, prefix + CMSRecordHeader::kSize);
    if (kind.metafile) {
        std::memcpy(prefix + CMSRecordHeader::kSize + kIdentifierSize, stored.header, sizeof(stored.header));
    } else {
        prefix[CMSRecordHeader::kSize + kIdentifierSize] = 0xFF;
    }
    const uint32_t prefixLength = CMSRecordHeader::kSize + header;
    if (!WriteAll(out, prefix, prefixLength) || !WriteAll(out, data, length)) {
        return 0;
    }
    return prefixLength + length;
}

int copyOriginalData(SvStream* in, BDataStream* out)
{
    if (in == nullptr || out == nullptr) {
        return 0;
    }
    TqPoolBlock buffer(TqMalloc(static_cast<int>(kCopyBlock)));
    if (buffer.get() == nullptr) {
        return 0;
    }
    in->Seek(0);
    uint32_t left = in->Size();
    while (left > 0) {
        FennikThreadYield(Tqcontext);
        const uint32_t want = left < kCopyBlock ? left : kCopyBlock;
        // A read that stops before the stream's end is a failure, not the end of the copy.
        const uint32_t got = in->Read(buffer.get(), want);
        if (got == 0 || !WriteAll(out, buffer.get(), got)) {
            return 0;
        }
        left -= got;
    }
    return 1;
}

int copyOrgFile(const BString& source, const BString& target, const BString& temporary)
{
    switch (save_files::copyOrgFile(source.latin1(), temporary.latin1(), target.latin1())) {
        case save_files::CopyResult::kCopied: return 1;
        case save_files::CopyResult::kNoTemporary: return -16;
        case save_files::CopyResult::kNoMemory: return -1;
        case save_files::CopyResult::kNoSource:
        case save_files::CopyResult::kFailed: break;
    }
    return -17;
}

namespace {

// The picture types a store entry holds as they are.
bool StoredAsItIs(int type)
{
    return type == kImageJpeg || type == kImagePng || type == kImageWmf || type == kImageEmf;
}

}  // namespace

std::unique_ptr<CImageAttr> StoredPicture(FennikDoc& doc, const CImageObject& frame)
{
    const CImageAttr* entry = doc.imageArray.Get(frame.m_nRawID);
    int32_t length = 0;
    const uint8_t* bytes = entry != nullptr ? frame.getRawImage(&doc, &length) : nullptr;
    if (bytes == nullptr || length <= 0) {
        return nullptr;
    }
    int type = entry->m_nType;
    TqPoolBlock reencoded;
    if (!StoredAsItIs(type)) {
        reencoded = TqPoolBlock(ReencodedAsPng(bytes, length, type, &length));
        bytes = reencoded.get<uint8_t>();
        type = kImagePng;
        if (bytes == nullptr || length <= 0) {
            return nullptr;
        }
    }
    BArray<uint8_t> copy;
    copy.store(bytes, static_cast<uint32_t>(length));
    auto image = std::make_unique<CFennikImage>();
    image->SetImage(copy);
    auto picture = std::make_unique<CImageAttr>();
    picture->SetImage(1, image.release(), static_cast<int16_t>(type));
    return picture;
}
