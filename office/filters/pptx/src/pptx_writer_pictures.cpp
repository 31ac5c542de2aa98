// Pictures of slides, layouts and masters: each becomes a "p:pic" whose image is converted
// once, listed for the media parts, and related from its part; a picture used again is
// found in the list and related again under its first file's name.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <strings.h>

#include "fcommon/tqutil.h"
#include "ooxml/dml_fill_records.h"
#include "ooxml/dml_geometry.h"
#include "ooxml/dml_shape.h"
#include "pptx/pptx_writer.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/page.h"

namespace {

// The shape id and name of a picture frame that has no id of its own.
constexpr int32_t kPictureShapeId = 9;
constexpr char kPictureName[] = "Picture 8";
constexpr int32_t kPictureAngleUnits = 60000;

std::string FileNameOf(const BString& path)
{
    const std::string whole = path.latin1() != nullptr ? path.latin1() : "";
    const size_t slash = whole.rfind('/');
    return slash == std::string::npos ? whole : whole.substr(slash + 1);
}

// The converted picture as the list keeps it.
CPptxPicture ListedPicture(const TqWriterImage& image)
{
    CPptxPicture picture;
    picture.filePath = image.tempFile != nullptr ? *image.tempFile : BString();
    picture.kind = image.type;
    picture.byteSize = image.storedSize;
    for (int word = 0; word < 4; ++word) {
        for (int byte = 0; byte < 4; ++byte) {
            picture.digest[word * 4 + byte] = static_cast<uint8_t>(image.checksum[word] >> (8 * byte));
        }
    }
    return picture;
}

int32_t PageNumberOf(const CFrame* frame)
{
    return frame->m_pPage != nullptr ? frame->m_pPage->m_nPageNum : frame->m_nPageNum;
}

}  // namespace

std::unique_ptr<CTqDMLPicture> CPptxWriter::convertZad2DMLDrawing(CFrame* frame)
{
    if (frame == nullptr) {
        return nullptr;
    }
    try {
        auto picture = std::make_unique<CTqDMLPicture>();
        auto nonVisual = std::make_unique<CTqDMLNonVisualPicturePro>();
        nonVisual->drawPro = std::make_unique<CTqDMLNonVisualDrawPro>();
        nonVisual->drawPro->id = shapeIdOf(frame, kPictureShapeId);
        nonVisual->pictureDrawPro = std::make_unique<CTqDMLNonVisualPictureDrawPro>();
        nonVisual->pictureDrawPro->pictureLock = std::make_unique<CTqDMLPictureLock>();
        nonVisual->pictureDrawPro->pictureLock->noChangeAspect = 1;
        nonVisual->nonVisualPro = std::make_unique<CTqDMLNonVisualPro>();
        // Without a relationship the picture keeps its element, with no image; a picture that
        // could not be stored fails the frame, so the save fails rather than losing it.
        bool writeFailed = false;
        const _SlideRelsItem* item = MakeSlideIMGRelItem(frame, masterFlag, &writeFailed);
        if (writeFailed) {
            return nullptr;
        }
        if (item != nullptr) {
            nonVisual->drawPro->name = kPictureName;
            nonVisual->drawPro->description = item->target.c_str();
            picture->fill = std::make_unique<CTqDMLFill>();
            picture->fill->picture = 1;
            picture->fill->blipId = item->id.c_str();
            picture->fill->compressionState = "print";
            picture->fill->fillRect = 1;
            picture->shapePro = std::make_unique<CTqDMLShapePro>();
            setDMLShapePropertyCoordinate(picture->shapePro.get(), frame, false);
            if (frame->getDrawObj() != nullptr && frame->GetRotation() != 0) {
                picture->shapePro->rotation = frame->GetRotation() * kPictureAngleUnits;
            }
            picture->shapePro->presetGeometry = std::make_unique<CTqDMLPresetGeometry>();
            picture->shapePro->presetGeometry->presetName = "rect";
            // A picture frame without graphic attributes of its own is the picture alone.
            convertZad2DMLDrawAttribute(frame, picture->shapePro.get(), 1);
        }
        picture->nonVisualPicturePro = std::move(nonVisual);
        return picture;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

_SlideRelsItem* CPptxWriter::MakeSlideIMGRelItem(CFrame* frame, uint8_t masterOwned, bool* writeFailed)
{
    if (frame == nullptr) {
        return nullptr;
    }
    _SlideRelsItem item;
    item.id = "rId" + std::to_string(caculateSldRelItemId(frame) + 1);
    item.ownerId = currentOwnerId;
    item.pageNumber = PageNumberOf(frame);
    item.masterOwned = masterOwned;
    const std::unique_ptr<TqWriterImage> image(TqUtil::convertImageToMSType(
        frame, TqUtil::kOoxmlPresentation, static_cast<uint8_t>(doc.docType), writeFailed));
    if (image == nullptr) {
        return nullptr;
    }
    const CPptxPicture converted = ListedPicture(*image);
    const int listed = isDuplicateImage(converted, frame);
    if (listed < 0) {
        // The list keeps the file; the package removes it with the other working files.
        image->ownsFile = false;
        return addImageData(converted, std::move(item));
    }
    const int same = searchSameImgRelItem(listed);
    if (same < 0) {
        return nullptr;
    }
    item.target = relsItems[static_cast<size_t>(same)].target;
    item.imageKind = relsItems[static_cast<size_t>(same)].imageKind;
    relsItems.push_back(std::move(item));
    return &relsItems.back();
}

int CPptxWriter::isDuplicateImage(const CPptxPicture& picture, CFrame* frame)
{
    const bool byPath = doc.docType == TqUtil::kOoxmlPresentation;
    for (size_t i = 0; i < pictures.size(); ++i) {
        CPptxPicture& listed = pictures[i];
        const bool same = byPath ? listed.filePath == picture.filePath
                                 : listed.byteSize == picture.byteSize && listed.kind == picture.kind &&
                                       std::memcmp(listed.digest, picture.digest, sizeof(listed.digest)) == 0;
        if (same) {
            listed.useCount += byPath ? 0 : 1;
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CPptxWriter::searchSameImgRelItem(int pictureIndex) const
{
    if (pictureIndex < 0 || static_cast<size_t>(pictureIndex) >= pictures.size()) {
        return -1;
    }
    const std::string& name = pictures[static_cast<size_t>(pictureIndex)].mediaName;
    for (size_t i = 0; i < relsItems.size(); ++i) {
        if (relsItems[i].target == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

_SlideRelsItem* CPptxWriter::addImageData(CPptxPicture picture, _SlideRelsItem item)
{
    item.imageKind = picture.kind;
    picture.mediaIndex = static_cast<int32_t>(pictures.size()) + 1;
    // The whole name, however long, so that the relationship reaches its media part; a
    // name another picture's part already has takes a number first, the picture's or, when
    // a file was named so itself, the next one free.
    const std::string name = FileNameOf(picture.filePath);
    picture.mediaName = name;
    // Part names are one name in any case.
    const auto taken = [&](const CPptxPicture& listed) {
        return strcasecmp(listed.mediaName.c_str(), picture.mediaName.c_str()) == 0;
    };
    const auto inUse = [&] {
        return std::any_of(pictures.begin(), pictures.end(), taken) ||
               (lent.mediaNameTaken != nullptr && lent.mediaNameTaken(picture.mediaName));
    };
    for (int32_t n = picture.mediaIndex; inUse(); ++n) {
        picture.mediaName = std::to_string(n) + "-" + name;
    }
    item.target = picture.mediaName;
    picture.useCount = 1;
    pictures.push_back(std::move(picture));
    relsItems.push_back(std::move(item));
    return &relsItems.back();
}

int CPptxWriter::caculateSldRelItemId(const CFrame* frame) const
{
    int earlier = 0;
    if (currentOwnerId == 0) {
        const int32_t page = PageNumberOf(frame);
        bool notes = false;
        for (const auto& entry : notesMap) {
            notes = notes || entry->pageNumber == page;
        }
        for (const _SlideRelsItem& item : relsItems) {
            earlier += item.ownerId == 0 && item.pageNumber == page ? 1 : 0;
        }
        return lent.relationBase + earlier + 1 + (notes ? 1 : 0);
    }
    const bool master = masterFlag != 0;
    for (const _SlideRelsItem& item : relsItems) {
        earlier += item.ownerId == currentOwnerId && (item.masterOwned != 0) == master ? 1 : 0;
    }
    if (!master) {
        return earlier + 1;
    }
    int32_t layouts = 0;
    for (const auto& entry : masterMap) {
        layouts = entry->sourceId == currentOwnerId ? entry->layoutParts : layouts;
    }
    return layouts + earlier + 1;
}
