// The XLSX writer's pictures: one relationship for each sheet that uses a picture, one
// media file for each picture however many sheets use it.
#include <algorithm>
#include <set>
#include <string>

#include "ooxml/xml_package.h"
#include "sheetmodel/xls_book.h"
#include "xlsx/xlsx_writer.h"

namespace {

// Picture kinds of the model (the drawing store's record instances) and the media types
// they are saved as.
constexpr int kJpegKind = 0x46A, kPngKind = 0x6E0, kTiffKind = 0x6E4;
constexpr int kJpeg = 1, kPng = 3, kTiff = 9, kNoMedia = 0;

int MediaType(int kind)
{
    switch (kind) {
        case kJpegKind: return kJpeg;
        case kPngKind: return kPng;
        case kTiffKind: return kTiff;
        default: return kNoMedia;
    }
}

const char* Extension(int mediaType)
{
    switch (mediaType) {
        case kJpeg: return ".jpeg";
        case kPng: return ".png";
        case kTiff: return ".tiff";
        default: return nullptr;
    }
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

bool CXlsxWriter::savesPicture(int imageIndex) const
{
    const xlsImageStruct* image = book->getImage(imageIndex);
    return image != nullptr && image->m_bytes.count() > 0 && MediaType(image->m_kind) != kNoMedia;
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
    const char* extension = Extension(item.imageType);
    if (extension != nullptr) {
        item.fileName = "image" + std::to_string(images->getItemCount(true) + 1) + extension;
    }
}

BString CXlsxWriter::createNewImageFile(const _XlsxRelItem& item)
{
    const xlsImageStruct* image = book->getImage(item.imageIndex);
    if (image == nullptr || image->m_bytes.count() == 0) {
        return BString();
    }
    return package->makeWorkingFile(item.fileName.c_str(), reinterpret_cast<const uint8_t*>(image->m_bytes.data()),
                                    static_cast<size_t>(image->m_bytes.count()));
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
