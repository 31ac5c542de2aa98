// The pictures of a presentation: the drawing group's picture store, and the records of the
// "Pictures" stream read through the drawing layer's one picture record reader.
#include <algorithm>
#include <memory>

#include "cfb/load_ole_file.h"
#include "cfb/ole_stream.h"
#include "ebase/sv_stream.h"
#include "ebase/tq_alloc.h"
#include "images/image_load.h"
#include "ppt/image_loader_ppt.h"
#include "ppt/qbimporter.h"
#include "ppt/qbstyle.h"
#include "rt/mem_pool.h"
#include "wordproc/drawing/picture_record.h"

namespace {

constexpr const char* kPicturesStream = "Pictures";
constexpr uint16_t kPictureStoreGroup = 0xF000;
constexpr uint16_t kPictureStore = 0xF001;
constexpr uint16_t kPictureStoreEntry = 0xF007;
constexpr uint32_t kStoreEntryFixedPart = 36;
constexpr uint32_t kStoreEntryRead = 32;
constexpr int32_t kUndecodedSide = 320;

constexpr uint32_t kNoPicture = UINT32_MAX;  // past every reader's limit: no picture

bool IsWindowsMetafile(uint16_t kind) { return kind == 0x216 || kind == 0x3D4; }

// Where a picture that lies inside its store entry starts, or kNoPicture when the entry
// cannot hold the picture record whose header follows the entry's fixed part.
uint32_t PictureInsideEntry(SvStream& stream, const DffRecordHeader& entry)
{
    const uint64_t at = entry.ContentPos() + kStoreEntryFixedPart;
    if (entry.nRecLen < kStoreEntryFixedPart + kRecordHeaderSize) {
        return kNoPicture;
    }
    const uint32_t kept = stream.Tell();
    stream.Seek(static_cast<uint32_t>(at));
    DffRecordHeader picture;
    stream >> picture;
    stream.Seek(kept);
    return RecordFits(picture, entry.EndPos()) ? static_cast<uint32_t>(at) : kNoPicture;
}

// The document stream back as the current stream, at the position it had, on every path.
class DocumentStreamKeeper {
public:
    DocumentStreamKeeper(PptImportManager& manager, SvStream* document)
        : manager_(manager), document_(document), position_(document != nullptr ? document->Tell() : 0)
    {}
    DocumentStreamKeeper(const DocumentStreamKeeper&) = delete;
    DocumentStreamKeeper& operator=(const DocumentStreamKeeper&) = delete;
    ~DocumentStreamKeeper()
    {
        manager_.RestoreDocumentStream();
        if (document_ != nullptr) {
            document_->Seek(position_);
        }
    }

private:
    PptImportManager& manager_;
    SvStream* document_;
    uint32_t position_;
};

}  // namespace

void PptLoaderChainDeleter::operator()(CImageLoader_ppt* first) const { delete first; }

int PptImportManager::GetBlipInfo()
{
    m_aBlips.clear();
    if (m_pDocStream == nullptr || m_aDggContainer.nRecType() != kPictureStoreGroup) {
        return 1;
    }
    DocumentStreamKeeper keeper(*this, m_pDocStream);
    SvStream& stream = *m_pDocStream;
    const uint64_t dggEnd = std::min<uint64_t>(m_aDggContainer.EndPos(), stream.Size());
    m_aDggContainer.SeekToContent(stream);
    while (stream.Tell() + uint64_t{kRecordHeaderSize} <= dggEnd) {
        DffRecordHeader child;
        stream >> child;
        if (child.nRecType() == 0 && child.nRecLen == 0 && stream.IsEof()) {
            return 0;
        }
        if (!RecordFits(child, dggEnd)) {
            break;
        }
        if (child.nRecType() != kPictureStore) {
            child.SeekToEndOfRecord(stream);
            continue;
        }
        const uint64_t storeEnd = child.EndPos();
        while (stream.Tell() + uint64_t{kRecordHeaderSize} <= storeEnd) {
            DffRecordHeader entry;
            stream >> entry;
            if (!RecordFits(entry, storeEnd)) {
                break;
            }
            if (entry.nRecType() == kPictureStoreEntry && entry.nRecLen >= kStoreEntryRead) {
                uint32_t size = 0;
                uint32_t offset = 0;
                PptImportManager::SkipBytes(stream, 20);
                stream >> size;
                PptImportManager::SkipBytes(stream, 4);
                stream >> offset;
                PptBlipInfo blip;
                blip.nType = entry.nRecInstance();
                blip.nOffset = offset;
                blip.nSize = size;
                if (offset == 0 && entry.nRecLen > kStoreEntryFixedPart) {
                    // An entry longer than its fixed part holds its picture: it is read where
                    // it lies, in this stream, or there is none. A bare entry's 0 is the first
                    // picture of "Pictures".
                    blip.nOffset = PictureInsideEntry(stream, entry);
                    blip.bInDocument = 1;
                }
                m_aBlips.push_back(blip);
            }
            entry.SeekToEndOfRecord(stream);
        }
        break;
    }
    m_aBlips.shrink_to_fit();
    return 1;
}

const PptBlipInfo* PptImportManager::Blip(int32_t index) const
{
    if (index <= 0 || static_cast<uint32_t>(index) > m_aBlips.size()) {
        return nullptr;
    }
    return &m_aBlips[static_cast<uint32_t>(index) - 1];
}

SvStream* PptImportManager::PictureStream(const PptBlipInfo& blip, PictureRecordData& found)
{
    if (blip.nOffset > INT32_MAX) {
        return nullptr;
    }
    SvStream* stream = blip.bInDocument != 0 ? m_pDocStream : OpenPicturesStream();
    if (stream == nullptr || !FindPictureRecordData(*stream, static_cast<int32_t>(blip.nOffset), found)) {
        return nullptr;
    }
    // The entry names its record by place and size: a record of another size standing there
    // is not the entry's picture.
    const uint64_t recordSize = uint64_t{found.start} + found.length - blip.nOffset;
    return recordSize == blip.nSize ? stream : nullptr;
}

SvStream* PptImportManager::OpenPicturesStream()
{
    if (m_pOleFile == nullptr) {
        return nullptr;
    }
    // A presentation without pictures has no such stream: asking must not leave an error.
    const uint32_t error = m_pOleFile->GetError();
    SvOleStream* pictures = m_pOleFile->openStream(kPicturesStream);
    m_pOleFile->SetError(error);
    m_pStream = pictures;
    return pictures;
}

uint8_t* PptImportManager::ReadRawImage(int32_t index, uint32_t& size)
{
    size = 0;
    const PptBlipInfo* blip = Blip(index);
    if (blip == nullptr) {
        return nullptr;
    }
    DocumentStreamKeeper keeper(*this, m_pDocStream);
    PictureRecordData found;
    SvStream* stream = PictureStream(*blip, found);
    int32_t length = 0;
    uint8_t* bytes = ReadPictureRecordRaw(stream, static_cast<int32_t>(blip->nOffset), &length);
    size = bytes != nullptr && length > 0 ? static_cast<uint32_t>(length) : 0;
    return bytes;
}

QbImageStyle* PptImportManager::ReadBlip(int32_t index, const PptPictureSettings& settings, bool decode)
{
    const PptBlipInfo* blip = Blip(index);
    if (blip == nullptr) {
        return nullptr;
    }
    DocumentStreamKeeper keeper(*this, m_pDocStream);
    PictureRecordData found;
    SvStream* stream = PictureStream(*blip, found);
    if (stream == nullptr || found.length == 0) {
        return nullptr;
    }
    auto result = std::make_unique<QbImageStyle>();
    result->transparentColor = static_cast<uint32_t>(settings.transparent);
    const uint16_t kind = found.instance & ~1;
    const bool cropped =
        settings.cropLeft != 0 || settings.cropTop != 0 || settings.cropRight != 0 || settings.cropBottom != 0;
    if (!cropped && !decode && IsWindowsMetafile(kind)) {
        result->kind = kind;
        return result.release();
    }
    int32_t length = 0;
    const TqPoolBlock plain(ReadPictureRecordRaw(stream, static_cast<int32_t>(blip->nOffset), &length));
    tagIMG_INFO info{};
    int32_t width = kUndecodedSide;
    int32_t height = kUndecodedSide;
    const bool reported = plain.get() != nullptr && GetImageInfoPtr(plain.get<uint8_t>(), length, &info) != 0;
    if (reported) {
        const double scale = GetDefaultImageScale(info.width, info.height, 4, 0);
        width = std::max(1, static_cast<int32_t>(info.width * scale));
        height = std::max(1, static_cast<int32_t>(info.height * scale));
        if (settings.transparent == -1) {
            result->transparentColor = info.transparent;
        }
        result->kind = info.type;
    } else {
        result->kind = kind;
    }
    if (decode && plain.get() != nullptr) {
        uint32_t transparent = result->transparentColor;
        _tBITMAPINFOHEADER* pixels = LoadImagePtr(plain.get<uint8_t>(), length, width, height, 0, &transparent, nullptr,
                                                  nullptr, 0, 0, nullptr, 0, nullptr);
        const int64_t bytes = PictureDIBSize(pixels);
        if (pixels != nullptr && bytes > 0) {
            result->pixels = reinterpret_cast<uint8_t*>(pixels);
            result->size = static_cast<uint32_t>(bytes);
            result->compression = pixels->biCompression;
            result->kind = QbImageStyle::kDecodedPixels;
            result->transparentColor = transparent;
        } else {
            TqFree(pixels);
        }
    }
    return result.release();
}

_tBITMAPINFOHEADER* PptImportManager::ReadImage(tagDrawTarget_Info* target, int32_t index, int32_t& transparent,
                                                const PptPictureSettings& settings)
{
    const PptBlipInfo* blip = Blip(index);
    if (blip == nullptr) {
        return nullptr;
    }
    DocumentStreamKeeper keeper(*this, m_pDocStream);
    PictureRecordData found;
    SvStream* stream = PictureStream(*blip, found);
    return ReadPictureRecordImage(stream, static_cast<int32_t>(blip->nOffset), target, transparent, settings.cropLeft,
                                  settings.cropTop, settings.cropRight, settings.cropBottom, settings.brightness,
                                  settings.contrast, static_cast<int16_t>(settings.colorMode));
}

CImageLoader_ppt* PptImportManager::GetImageLoader(int32_t index, const PptPictureSettings& settings)
{
    CImageLoader_ppt* tail = nullptr;
    bool compared = false;
    for (auto* loader = m_pLoaders.get(); loader != nullptr; loader = static_cast<CImageLoader_ppt*>(loader->next)) {
        // Only the first loader of a picture is compared.
        if (!compared && loader->index == index) {
            compared = true;
            if (loader->CompareProperty(settings)) {
                return loader;
            }
        }
        tail = loader;
    }
    auto* made = new CImageLoader_ppt(*this, index, settings);
    if (tail != nullptr) {
        tail->next = made;
    } else {
        m_pLoaders.reset(made);
    }
    return made;
}
