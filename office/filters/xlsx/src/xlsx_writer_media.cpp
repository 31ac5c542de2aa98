// The XLSX writer's pictures: one relationship for each sheet that uses a picture, one
// media file for each picture however many sheets use it.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "ebase/tq_alloc.h"
#include "images/image_types.h"
#include "images/png_reencode.h"
#include "images/zip_loader.h"
#include "ooxml/xml_package.h"
#include "sheetmodel/xls_book.h"
#include "xlsx/xlsx_writer.h"

namespace {

// Picture kinds of the model (the drawing store's record instances) and the media types
// they are saved as.
constexpr int kJpegKind = 0x46A, kPngKind = 0x6E0, kTiffKind = 0x6E4, kWmfKind = 0x216, kEmfKind = 0x3D4,
              kDibKind = 0x7A8;
constexpr int kGifKind = xlsImageStruct::kGifKind;
constexpr int kNoMedia = 0, kJpeg = 1, kGif = 2, kPng = 3, kTiff = 9, kWmf = 10, kEmf = 11;

struct MediaKind {
    int kind;
    int mediaType;
};
// A bitmap is saved as PNG, which every reader of the format takes.
constexpr MediaKind kMediaKinds[] = {{kJpegKind, kJpeg}, {kGifKind, kGif}, {kPngKind, kPng}, {kTiffKind, kTiff},
                                     {kWmfKind, kWmf},   {kEmfKind, kEmf}, {kDibKind, kPng}};

struct MediaFile {
    int mediaType;
    const char* extension;
    const char* contentType;
};
constexpr MediaFile kMediaFiles[] = {{kJpeg, ".jpeg", "image/jpeg"}, {kGif, ".gif", "image/gif"},
                                     {kPng, ".png", "image/png"},    {kTiff, ".tiff", "image/tiff"},
                                     {kWmf, ".wmf", "image/x-wmf"},  {kEmf, ".emf", "image/x-emf"}};

int MediaType(int kind)
{
    for (const MediaKind& row : kMediaKinds) {
        if (row.kind == kind) {
            return row.mediaType;
        }
    }
    return kNoMedia;
}

const MediaFile* FileOf(int mediaType)
{
    for (const MediaFile& row : kMediaFiles) {
        if (row.mediaType == mediaType) {
            return &row;
        }
    }
    return nullptr;
}

uint32_t LittleEndian(const uint8_t* at, int bytes)
{
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = value << 8 | at[i];
    }
    return value;
}

void PutLittleEndian32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// The drawing store keeps a bitmap without its file header (a picture read from a package
// keeps its whole file): the file, so that the bitmap decoder reads it. Empty for a header
// that does not fit the bytes.
std::vector<uint8_t> BitmapFile(const uint8_t* bytes, size_t length)
{
    constexpr size_t kFileHeader = 14, kInfoHeader = 40, kCoreHeader = 12;
    if (length >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        return std::vector<uint8_t>(bytes, bytes + length);
    }
    const uint32_t header = length >= 4 ? LittleEndian(bytes, 4) : 0;
    if (header < kCoreHeader || header > length || length > UINT32_MAX - kFileHeader || header < 16) {
        return {};
    }
    // Palette entries of three bytes after the oldest header, four after the others; bit-field
    // masks after a 40-byte header of compression 3.
    const bool core = header == kCoreHeader;
    const uint32_t bits = LittleEndian(bytes + (core ? 10 : 14), 2);
    const uint32_t used = !core && header >= kInfoHeader ? LittleEndian(bytes + 32, 4) : 0;
    const uint64_t entries = used != 0 ? used : bits <= 8 ? uint64_t{1} << bits : 0;
    const uint64_t masks = header == kInfoHeader && LittleEndian(bytes + 16, 4) == 3 ? 12 : 0;
    const uint64_t pixels = header + masks + entries * (core ? 3 : 4);
    if (pixels > length) {
        return {};
    }
    std::vector<uint8_t> file(kFileHeader + length);
    file[0] = 'B';
    file[1] = 'M';
    PutLittleEndian32(&file[2], static_cast<uint32_t>(file.size()));
    PutLittleEndian32(&file[10], static_cast<uint32_t>(kFileHeader + pixels));
    std::memcpy(&file[kFileHeader], bytes, length);
    return file;
}

// A bitmap of the store encoded as PNG by the image codecs; empty when it does not decode.
std::vector<uint8_t> BitmapAsPng(const xlsImageStruct& image)
{
    const std::vector<uint8_t> file =
        BitmapFile(reinterpret_cast<const uint8_t*>(image.m_bytes.data()), static_cast<size_t>(image.m_bytes.count()));
    int32_t length = 0;
    const TqPoolBlock png(file.empty() || file.size() > INT32_MAX
                              ? nullptr
                              : ReencodedAsPng(file.data(), static_cast<int32_t>(file.size()), kImageBmp, &length));
    const auto* bytes = png.get<uint8_t>();
    return bytes != nullptr && length > 0 ? std::vector<uint8_t>(bytes, bytes + length) : std::vector<uint8_t>();
}

}  // namespace

int CXlsxRelationShipManager::add(std::unique_ptr<_XlsxRelItem> item)
{
    if (item == nullptr) {
        return -1;
    }
    items.push_back(std::move(item));
    return static_cast<int>(items.size()) - 1;
}

_XlsxRelItem* CXlsxRelationShipManager::getAt(int index) const
{
    return index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<size_t>(index)].get() : nullptr;
}

_XlsxRelItem* CXlsxRelationShipManager::getRelItem(int sheetId, int imageIndex) const
{
    for (const auto& item : items) {
        if (item->sheetId == sheetId && item->imageIndex == imageIndex) {
            return item.get();
        }
    }
    return nullptr;
}

const std::string* CXlsxRelationShipManager::getFileName(int imageIndex) const
{
    for (const auto& item : items) {
        if (item->imageIndex == imageIndex) {
            return &item->fileName;
        }
    }
    return nullptr;
}

int CXlsxRelationShipManager::getItemCount(bool distinctImages) const
{
    if (!distinctImages) {
        return static_cast<int>(items.size());
    }
    std::set<int> pictures;
    for (const auto& item : items) {
        pictures.insert(item->imageIndex);
    }
    return static_cast<int>(pictures.size());
}

int CXlsxRelationShipManager::compact()
{
    std::set<int> seen;
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&seen](const std::unique_ptr<_XlsxRelItem>& item) {
                                   return !seen.insert(item->imageIndex).second;
                               }),
                items.end());
    return static_cast<int>(items.size());
}

bool CXlsxWriter::savesPicture(int imageIndex)
{
    const xlsImageStruct* image = book->getImage(imageIndex);
    if (image == nullptr || image->m_bytes.count() == 0 || MediaType(image->m_kind) == kNoMedia) {
        return false;
    }
    if (image->m_kind != kDibKind) {
        return true;
    }
    auto known = bitmapsAsPng.find(imageIndex);
    if (known == bitmapsAsPng.end()) {
        known = bitmapsAsPng.emplace(imageIndex, BitmapAsPng(*image)).first;
    }
    return !known->second.empty();
}

_XlsxRelItem* CXlsxWriter::makeImageRelItem(int sheetId, int imageIndex, int relation)
{
    if (images == nullptr) {
        images = std::make_unique<CXlsxRelationShipManager>();
        images->init();
    }
    const xlsImageStruct* image = book->getImage(imageIndex);
    if (images->isDuplicatedItem(sheetId, imageIndex) || image == nullptr || !savesPicture(imageIndex)) {
        return nullptr;
    }
    auto item = std::make_unique<_XlsxRelItem>();
    item->sheetId = sheetId;
    item->imageIndex = imageIndex;
    item->imageType = image->m_kind;
    makeImageName(*item);
    // A picture no media type holds gets no relationship: one that named no part would
    // leave the sheet pointing at nothing.
    if (item->fileName.empty()) {
        return nullptr;
    }
    item->relationId = "rId" + std::to_string(relation);
    item->target = "../media/" + item->fileName;
    return images->getAt(images->add(std::move(item)));
}

void CXlsxWriter::makeImageName(_XlsxRelItem& item)
{
    const std::string* earlier = images->getFileName(item.imageIndex);
    item.imageType = MediaType(item.imageType);
    if (earlier != nullptr) {
        item.fileName = *earlier;
        return;
    }
    const MediaFile* file = FileOf(item.imageType);
    if (file == nullptr) {
        return;
    }
    item.fileName = "image" + std::to_string(images->getItemCount(true) + 1) + file->extension;
}

const char* CXlsxWriter::getMediaContentType(int mediaType)
{
    const MediaFile* file = FileOf(mediaType);
    return file != nullptr ? file->contentType : nullptr;
}

// Metafiles of the drawing store are deflated: they are saved inflated, and bytes that do
// not inflate as they stand. Bitmaps were encoded as PNG when a sheet first named them.
BString CXlsxWriter::createNewImageFile(const _XlsxRelItem& item)
{
    const xlsImageStruct* image = book->getImage(item.imageIndex);
    if (image == nullptr || image->m_bytes.count() == 0) {
        return BString();
    }
    const auto bitmap = bitmapsAsPng.find(item.imageIndex);
    if (bitmap != bitmapsAsPng.end()) {
        return package->makeWorkingFile(item.fileName.c_str(), bitmap->second.data(), bitmap->second.size());
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(image->m_bytes.data());
    const auto length = static_cast<int32_t>(image->m_bytes.count());
    if (item.imageType == kWmf || item.imageType == kEmf) {
        CZipMemoryLoader packed;
        uint8_t* inflated = nullptr;
        const int32_t size = packed.InitLoader(bytes, 0, length, false) != 0 ? packed.Extract(&inflated) : 0;
        const TqPoolBlock kept(inflated);
        if (size > 0) {
            return package->makeWorkingFile(item.fileName.c_str(), inflated, static_cast<size_t>(size));
        }
    }
    return package->makeWorkingFile(item.fileName.c_str(), bytes, static_cast<size_t>(length));
}

// A picture a sheet names must be in the package: one that cannot be written fails the
// save rather than leave the relationship pointing at nothing.
int CXlsxWriter::createMedia()
{
    if (images == nullptr) {
        return 1;
    }
    const int count = images->compact();
    for (int i = 0; i < count; ++i) {
        const _XlsxRelItem* item = images->getAt(i);
        const BString file = createNewImageFile(*item);
        if (file.isEmpty() || package->addOneFilePackage(("xl/media/" + item->fileName).c_str(), file) == 0) {
            return 0;
        }
    }
    return 1;
}
