#include "word97/word97_writer_pictures.h"

#include <utility>

#include "ebase/tq_alloc.h"
#include "images/image_types.h"
#include "images/png_reencode.h"
#include "fonts/bbuffer.h"
#include "fonts/bdatastream.h"
#include "ole/ms_draw_records.h"
#include "ole/ms_draw_save.h"
#include "wordproc/doc_images.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/fennik_image.h"
#include "word97/word97_writer_records.h"

namespace {

constexpr uint16_t kPictureFrameShape = 75;
constexpr uint32_t kFbseSize = 36;
// Where the store entry says its picture lies: past the descriptor.
constexpr uint32_t kDelayOffset = 0x44;
// The shape and the properties around a picture: the shape container's header, the shape,
// the four properties, the client anchor and the store entry's header and FBSE.
constexpr uint32_t kShapeContainerBody = (8 + 8) + (8 + 4 * 6) + (8 + 4);
constexpr uint32_t kAroundPicture = CPic::kPicfSize + 8 + kShapeContainerBody + 8 + kFbseSize;
// The picture record's own header before the bytes: a metafile's holds its sizes.
constexpr uint32_t kBitmapBlipHeader = 8 + 17;
constexpr uint32_t kMetafileBlipHeader = 8 + 50;
// A frame without a picture: the descriptor, its shape (with three properties) and no entry.
constexpr uint32_t kEmptyFrameSize = 150;

bool IsMetafile(int type) { return type == 10 || type == 11; }

void AddRecordHeader(std::string& out, uint16_t version, uint16_t instance, uint16_t type, uint32_t length)
{
    w97::Add16(out, static_cast<uint32_t>(version | (instance << 4)));
    w97::Add16(out, type);
    w97::Add32(out, length);
}

void AddProperty(std::string& out, uint16_t id, uint32_t value)
{
    w97::Add16(out, id);
    w97::Add32(out, value);
}

// The picture frame's shape container: its shape, its properties and its client anchor.
std::string ShapeContainer(uint32_t number, uint32_t blip)
{
    std::string properties;
    if (blip != 0) {
        AddProperty(properties, 0x0104, blip);        // pib: the store entry shown
        AddProperty(properties, 0x01FF, 0x00080000);  // no line
    } else {
        AddProperty(properties, 0x007F, 0x01400140);  // a placeholder's protection
        AddProperty(properties, 0x0100, 0xFFFF0010);  // its crop
        AddProperty(properties, 0x0101, 0x0000FFF0);
    }
    AddProperty(properties, 0x03BF, 0x02000000);
    AddProperty(properties, 0x053F, 0x00010001);
    std::string body;
    AddRecordHeader(body, 2, kPictureFrameShape, kMsofbtSp, 8);
    w97::Add32(body, static_cast<uint32_t>(kShapeIdsPerDrawing + 1) + number);
    w97::Add32(body, kShapeHaveAnchor | kShapeHaveSpt);
    AddRecordHeader(body, 3, static_cast<uint16_t>(properties.size() / 6), kMsofbtOPT,
                    static_cast<uint32_t>(properties.size()));
    body += properties;
    AddRecordHeader(body, 0, 0, kMsofbtClientAnchor, 4);
    w97::Add32(body, 0);
    std::string container;
    AddRecordHeader(container, 15, 0, kMsofbtSpContainer, static_cast<uint32_t>(body.size()));
    return container + body;
}

}  // namespace

CPic::CPic(uint32_t value, int32_t width, int32_t height, std::unique_ptr<CImageAttr> image)
    : dataValue(value), goalWidth(width), goalHeight(height), picture(std::move(image))
{}

CPic::~CPic() = default;

void CPic::Write(std::string& out, uint32_t lcb) const
{
    w97::Add32(out, lcb);
    w97::Add16(out, kPicfSize);  // cbHeader
    w97::Add16(out, 100);        // mm
    w97::Add16(out, 0);          // xExt
    w97::Add16(out, 0);          // yExt
    w97::Add16(out, 0);          // hMF
    w97::Add16(out, 8);          // the metafile rectangle's first word, the rest zero
    out.append(12, '\0');
    w97::Add16(out, static_cast<uint32_t>(goalWidth));
    w97::Add16(out, static_cast<uint32_t>(goalHeight));
    w97::Add16(out, 1000);    // mx
    w97::Add16(out, 1000);    // my
    out.append(4 * 2, '\0');  // crops
    w97::Add16(out, 0);       // flags
    out.append(4 * 4, '\0');  // borders
    w97::Add16(out, 0);       // dxaOrigin
    w97::Add16(out, 0);       // dyaOrigin
    w97::Add16(out, 0);       // cProps
}

uint32_t CPic::GetExtSize() const
{
    const CFennikImage* image = picture != nullptr ? picture->m_pImage : nullptr;
    return image != nullptr && image->m_pRawData != nullptr ? image->m_pRawData->count() : 0;
}

int CPic::GetType() const { return picture != nullptr ? picture->m_nType : 0; }

CPic& CPicArray::Append(uint32_t value, int32_t width, int32_t height, std::unique_ptr<CImageAttr> image)
{
    pictures.push_back(std::make_unique<CPic>(value, width, height, std::move(image)));
    return *pictures.back();
}

uint32_t CPicArray::getPicSize() const
{
    if (pictures.empty() || pictures.back()->GetExtSize() == 0) {
        return kEmptyFrameSize;
    }
    const CPic& last = *pictures.back();
    const uint32_t blipHeader = IsMetafile(last.GetType()) ? kMetafileBlipHeader : kBitmapBlipHeader;
    return last.GetExtSize() + kAroundPicture + blipHeader;
}

bool w97::WriteAnchorBSE(const CPic& picture, std::string& out)
{
    const CImageAttr* image = picture.image();
    if (image == nullptr || picture.GetExtSize() == 0) {
        out.append(8, '\0');
        return true;
    }
    std::unique_ptr<uint8_t, decltype(&TqFree)> entry(createFBSEAtom(image, kDelayOffset), &TqFree);
    BDataStream blip;
    const uint32_t blipSize = entry != nullptr ? createImageData(&blip, image) : 0;
    if (blipSize == 0 || blip.memory() == nullptr) {
        return false;
    }
    AddRecordHeader(out, 2, entry.get()[0], kMsofbtBSE, kFbseSize + blipSize);
    out.append(reinterpret_cast<const char*>(entry.get()), kFbseSize);
    const auto& bytes = blip.memory()->buffer();
    out.append(bytes.data(), bytes.size());
    return true;
}

bool w97::AppendPictureEntry(std::string& data, const CPic& picture, uint32_t number, uint32_t blip)
{
    std::string entry;
    const std::string shape = ShapeContainer(number, blip);
    std::string store;
    if (!WriteAnchorBSE(picture, store)) {
        return false;
    }
    picture.Write(entry, static_cast<uint32_t>(CPic::kPicfSize + shape.size() + store.size()));
    data += entry;
    data += shape;
    data += store;
    return true;
}
