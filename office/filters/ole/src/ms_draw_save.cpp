// The pictures of the drawing export: the store entry and the picture record of each of the
// document's pictures with its MD4 identifier, and the copies of original data.
#include "ole/ms_draw_save.h"

#include <cstring>

#include "ebase/bgarray.h"
#include "ebase/sv_stream.h"
#include "ebase/tq_alloc.h"
#include "ebase/tq_file.h"
#include "ebase/tq_file_sync.h"
#include "fonts/bdatastream.h"
#include "images/image_types.h"
#include "fcommon/md4.h"
#include "ole/ms_draw_records.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/thread_manager.h"
#include "wordproc/doc_images.h"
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

// The 34-byte metafile header: uncompressed size, bounds, size in EMU (0), stored size,
// compression (0 deflate for zlib-packed bytes, 0xFE none) and filter.
void MetafileHeader(const BArray<uint8_t>& bytes, uint8_t header[34])
{
    std::memset(header, 0, 34);
    const uint32_t size = bytes.count();
    const int kind = GetImageHeaderType2(bytes.at(0), static_cast<int>(size), static_cast<int>(size));
    const bool packed = kind == kPackedWmf || kind == kPackedEmf;
    TqUtil::setInt(header, 0, static_cast<int32_t>(size));
    if (kind == 11 && size >= 24) {  // an EMF's bounds
        for (uint32_t i = 0; i < 4; ++i) {
            TqUtil::setInt(header, 4 + 4 * i, TqUtil::getInt(bytes.at(0), 8 + 4 * i));
        }
    } else if (kind == 10 && size >= 14 && TqUtil::getInt(bytes.at(0), 0) == static_cast<int32_t>(0x9AC6CDD7u)) {
        for (uint32_t i = 0; i < 4; ++i) {  // a placeable WMF's bounds
            TqUtil::setInt(header, 4 + 4 * i, TqUtil::getShort(bytes.at(0), 6 + 2 * i));
        }
    }
    TqUtil::setInt(header, 28, static_cast<int32_t>(size));
    header[32] = packed ? 0 : 0xFE;
    header[33] = 0xFE;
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
    const uint32_t record = CMSRecordHeader::kSize + (metafile ? kMetafileRecordHeader : kBitmapHeader);
    TqUtil::setInt(entry, 20, static_cast<int32_t>(bytes->count() + record));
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
    const uint32_t header = kind.metafile ? kMetafileRecordHeader : kBitmapHeader;
    uint8_t prefix[CMSRecordHeader::kSize + kMetafileRecordHeader] = {};
    CMSRecordHeader::write(prefix, 0, kind.instance, kind.type, bytes->count() + header);
    MDstruct md;
    MakeDggCheckSum(md, bytes->at(0), bytes->count(), 0);
    MDdigest(md, prefix + CMSRecordHeader::kSize);
    if (kind.metafile) {
        MetafileHeader(*bytes, prefix + CMSRecordHeader::kSize + kIdentifierSize);
    } else {
        prefix[CMSRecordHeader::kSize + kIdentifierSize] = 0xFF;
    }
    const uint32_t prefixLength = CMSRecordHeader::kSize + header;
    if (!WriteAll(out, prefix, prefixLength) || !WriteAll(out, bytes->at(0), bytes->count())) {
        return 0;
    }
    return prefixLength + bytes->count();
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
