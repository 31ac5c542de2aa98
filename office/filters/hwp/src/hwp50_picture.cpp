// The reader's pictures and OLE objects: the stream of the "BinData" storage their entry
// names, inflated (within a cap) when the document is compressed, an OLE object's
// presentation taken from the compound file it holds, and the picture entered in the
// document's image table on an image frame.
#include <algorithm>
#include <memory>
#include <new>

#include "cfb/load_ole_file.h"
#include "cfb/ole_stream.h"
#include "ebase/bgarray.h"
#include "hwp/hwp50_import.h"
#include "hwp50_tags.h"
#include "hwp_frames.h"
#include "wordproc/doc_images.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/image_reader.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/fennik_image.h"

namespace hwp {

namespace {

constexpr size_t kLongestExtension = 11;

bool NamesPcx(const std::u16string& name)
{
    std::string lower = Narrow(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    return lower.find(".pcx") != std::string::npos;
}

}  // namespace

const tagHwp50BinData* CHwp50Import::binDataEntry(uint16_t id) const
{
    return id != 0 && id <= binData.size() ? &binData[id - 1u] : nullptr;
}

std::u16string CHwp50Import::readImageName(const tagHwp50BinData* entry)
{
    if (entry == nullptr) {
        return {};
    }
    if (entry->kind() == tagHwp50BinData::kLink) {
        return entry->path;
    }
    if (entry->kind() > tagHwp50BinData::kStorage) {
        return {};
    }
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04X", entry->id);
    std::u16string name = u"BIN";
    for (const char* c = digits; *c != 0; ++c) {
        name.push_back(static_cast<char16_t>(*c));
    }
    name.push_back(u'.');
    for (size_t i = 0; i < entry->extension.size() && i < kLongestExtension; ++i) {
        name.push_back(static_cast<char16_t>(entry->extension[i] & 0xFF));
    }
    return name;
}

std::vector<uint8_t> CHwp50Import::getOLEPresData(const std::vector<uint8_t>& data)
{
    if (data.size() <= 4) {
        return {};
    }
    LoadOleFile ole;
    ole.SetImageLength(static_cast<uint32_t>(data.size() - 4));
    ole.Open(data.data() + 4);
    if (ole.GetError() != LoadOleFile::kOleNoError) {
        return {};
    }
    std::vector<uint8_t> out = OlePresentation([&ole](const char* name) { return ole.openStream(name); });
    ole.close();
    return out;
}

std::unique_ptr<CFrame> CHwp50Import::createPictureFrame(const BRect& rect)
{
    std::unique_ptr<CFrame> frame = NewPictureFrame(*doc, rect, false);
    memoryShort = memoryShort || frame == nullptr;
    return frame;
}

std::unique_ptr<CFrame> CHwp50Import::readPicture(Hwp50Fields& f, const BRect& rect, const tagHwp50ShapeComponent&)
{
    const uint32_t borderColour = f.readDWORD();
    const uint32_t borderWidth = f.readDWORD();
    const uint32_t borderProperty = f.readDWORD();
    BPoint corners[4];
    for (BPoint& corner : corners) {
        const int32_t x = Twips(f.readINT());
        corner = BPoint(x, Twips(f.readINT()));
    }
    int32_t crop[4];  // left, top, right, bottom
    for (int32_t& side : crop) {
        side = Twips(f.readINT());
    }
    f.skip(4 * 2 + 3);  // inner margins, brightness, contrast, effect
    const uint16_t binId = f.readWORD();
    if (crop[0] == crop[2]) {
        crop[2] = Clamped(crop[0] + Wide(rect));
    }
    if (crop[1] == crop[3]) {
        crop[3] = Clamped(crop[1] + High(rect));
    }
    // The crop as fractions of the picture's rectangle, when it takes a part of it.
    const BRect picture(corners[0], corners[2]);
    const double w = static_cast<double>(Wide(picture)), h = static_cast<double>(High(picture));
    double fractions[4] = {0, 0, 0, 0};
    bool cropped = false;
    if (w > 0 && h > 0) {
        const double mx = (static_cast<double>(crop[2]) - crop[0]) / w,
                     my = (static_cast<double>(crop[3]) - crop[1]) / h;
        if ((mx > 1 || my > 1) && mx > 0 && my > 0) {
            fractions[0] = crop[0] / mx / w;
            fractions[1] = crop[1] / my / h;
            fractions[2] = (crop[2] / mx - picture.right) / w;
            fractions[3] = (crop[3] / my - picture.bottom) / h;
            cropped = std::any_of(std::begin(fractions), std::end(fractions), [](double v) { return v > 0.01; });
            for (double& v : fractions) {
                v = cropped ? v / 100 : 0;
            }
        }
    }
    std::unique_ptr<CFrame> frame = createPictureFrame(rect);
    if (frame == nullptr) {
        return nullptr;
    }
    CGrapAtt* shape = frame->getTemplate();
    if (const uint8_t type = borderProperty & 0x3F; type != 0) {
        shape->m_Pen.m_nLineStyle = static_cast<uint8_t>(getLineType(type));
        shape->m_Pen.m_nLineKind = getDashType(type);
        shape->m_Pen.m_nColor = static_cast<uint32_t>(getColor(borderColour));
        shape->m_Pen.m_nWidth = getLineWidth(static_cast<uint8_t>(borderWidth & 0xFF));
    }
    auto& image = static_cast<CImageObject&>(*frame);
    const std::u16string name = readImageName(binDataEntry(binId));
    image.SetPath(ToBString(name));
    getImageStorage(name, image, picture, cropped, fractions);
    return frame;
}

std::unique_ptr<CFrame> CHwp50Import::readOle(Hwp50Fields& f, const BRect& rect, const tagHwp50ShapeComponent&)
{
    f.skip(4 + 4 + 4);  // property, extent
    const uint16_t binId = f.readWORD();
    std::unique_ptr<CFrame> frame = createPictureFrame(rect);
    if (frame == nullptr) {
        return nullptr;
    }
    auto& image = static_cast<CImageObject&>(*frame);
    const std::u16string name = readImageName(binDataEntry(binId));
    image.SetPath(ToBString(name));
    if (!NamesPcx(name)) {
        const double none[4] = {0, 0, 0, 0};
        getImageStorage(name, image, rect, false, none);
    }
    return frame;
}

int CHwp50Import::getImageStorage(const std::u16string& name, CImageObject& frame, const BRect&, bool crop,
                                  const double fractions[4])
{
    if (!binDataOpened) {
        binDataOpened = true;
        binDataMissing = storage->openStorage("BinData") == 0;
    }
    if (binDataMissing || name.empty()) {
        return 0;
    }
    SvOleStream* stream = storage->openSecondStream(Narrow(name).c_str());
    if (stream == nullptr) {
        return 1;  // nothing to load
    }
    std::vector<uint8_t> data = StreamBytes(*stream);
    if (compressed && !data.empty()) {
        Hwp50RecordSource inflating;
        if (!inflating.install(std::string(data.begin(), data.end()), true)) {
            return 0;
        }
        // Grown as the picture inflates: a small picture costs its own size, not the cap's.
        constexpr size_t kStep = size_t{64} << 10;
        data.clear();
        for (size_t got = kStep; got == kStep && data.size() <= kLargestPicture;) {
            const size_t at = data.size();
            data.resize(at + kStep);
            got = inflating.readAvailable(data.data() + at, kStep);
            data.resize(at + got);
        }
        if (data.size() > kLargestPicture) {
            return 0;  // inflating past the cap: refused
        }
    }
    if (Narrow(name).find("OLE") != std::string::npos) {
        data = getOLEPresData(data);
    }
    const int attached = AttachPicture(*doc, frame, data, ToBString(name));
    if (attached < 0) {
        memoryShort = true;
        return 0;
    }
    if (attached > 0 && crop) {
        std::copy(fractions, fractions + 4, frame.m_dCrop);
        frame.m_bCropMode = 1;
    }
    return 1;
}

}  // namespace hwp
