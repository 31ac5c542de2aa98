// HWP 3.0 pictures (special character 11: a linked or embedded picture, an OLE object or a
// drawing) and lines (special character 14); the embedded pictures and OLE objects the
// added blocks at the body's end give to the frames that name them.
#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "cfb/load_ole_file.h"
#include "hwp/hwp30_import.h"
#include "hwp/hwp_common.h"
#include "hwp50_tags.h"
#include "hwp_frames.h"
#include "hwp30_units.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"

namespace hwp {

namespace {

// Picture data past this is not read: no picture of a document comes near it.
constexpr uint32_t kLargestOleBlock = uint32_t{64} << 20;
constexpr uint32_t kOleSignature = 0xF8995568;
constexpr size_t kEmbeddedNameLength = 16, kEmbeddedHead = 32;

}  // namespace

void CHwpImport::setInFront(CFrame& frame, const tagHwp30Picture& record, bool inFront)
{
    // Only an object the text runs over (wrap kind 1) shows on which side of the text it
    // lies; those that push the text aside stay in the front layer like every other object.
    if (record.wrap == 1) {
        frame.m_flags[0] = static_cast<uint8_t>(inFront ? frame.m_flags[0] & ~0x02 : frame.m_flags[0] | 0x02);
    }
}

tagHwp30Picture CHwpImport::readImageInfo(const uint8_t* d)
{
    tagHwp30Picture record;
    static_cast<tagHwp30Placement&>(record) = tagHwp30Placement::read(d);
    record.dataLength = CHwpCommon::GetDWORD(d, 0);
    for (int i = 0; i < 4; ++i) {
        record.margins[i] = CHwpCommon::GetWORD(d, 18 + 2 * static_cast<size_t>(i));
    }
    record.kind = d[74];
    record.name = CHwpCommon::GetKchars(d, 83, 256);
    return record;
}

std::unique_ptr<CFrame> CHwpImport::processDrawing(bool skip, int64_t& counter)
{
    uint8_t data[tagHwp30Picture::kLength];
    if (readData(data, sizeof(data)) != sizeof(data)) {
        objectCut = true;
        return nullptr;
    }
    counter += sizeof(data);
    const tagHwp30Picture record = readImageInfo(data);
    const int64_t height = runningHeight;
    const int paraId = currentParaId;
    const bool build = !skip && FirstPageReady(pageReady, sectionPending, [this] { return setFirstPage(); });
    std::unique_ptr<CFrame> frame = createDrawing(record, !build, counter);
    runningHeight = height;
    currentParaId = paraId;
    if (record.kind != tagHwp30Picture::kDrawing) {
        // The picture's data, and that of a kind this reader does not build, read past.
        if (!skipBytes(record.dataLength)) {
            objectCut = true;
        }
        counter += record.dataLength;
    }
    if (frame == nullptr || objectCut || memoryShort) {
        return nullptr;
    }
    if (record.position != 0) {
        setFloatingInfo(*frame, record.wrap, record.position, record.x, record.y);
    }
    if (record.wrap != 1) {
        const uint16_t* m = record.margins;  // left, right, top, bottom
        frame->m_rcDist = BRect(Twips30(m[0]), Twips30(m[2]), Twips30(m[1]), Twips30(m[3]));
    }
    return frame;
}

std::unique_ptr<CFrame> CHwpImport::createDrawing(const tagHwp30Picture& record, bool skip, int64_t& counter)
{
    switch (record.kind) {
        case tagHwp30Picture::kLinked:
        case tagHwp30Picture::kEmbedded: return skip ? nullptr : createImageFrame(record);
        case tagHwp30Picture::kOle: return skip ? nullptr : createOLEFrame(record);
        case tagHwp30Picture::kDrawing: return createDrawObjFrame(record, skip, counter);
        default: return nullptr;
    }
}

std::unique_ptr<CFrame> CHwpImport::createPictureFrame(const BRect& rect, bool anchored, const std::u16string& name)
{
    std::unique_ptr<CFrame> frame = NewPictureFrame(*doc, rect, anchored);
    if (frame == nullptr) {
        memoryShort = true;
        return nullptr;
    }
    static_cast<CImageObject&>(*frame).SetPath(ToBString(name));
    return frame;
}

std::unique_ptr<CFrame> CHwpImport::createImageFrame(const tagHwp30Picture& record)
{
    std::unique_ptr<CFrame> frame = createPictureFrame(BRect(0, 0, Twips30(record.width), Twips30(record.height)),
                                                       record.position == 0, record.name);
    if (frame != nullptr) {
        setInFront(*frame, record, true);
    }
    return frame;
}

std::unique_ptr<CFrame> CHwpImport::createOLEFrame(const tagHwp30Picture& record)
{
    // The object's storage is named by the name's part before its 'O': "1OLE" is "1OOO",
    // its picture kept as "1wmf".
    const std::u16string prefix = record.name.substr(0, record.name.find(u'O'));
    if (std::find(oleNames.begin(), oleNames.end(), prefix) == oleNames.end()) {
        oleNames.push_back(prefix);
    }
    std::unique_ptr<CFrame> frame = createPictureFrame(BRect(0, 0, Twips30(record.width), Twips30(record.height)),
                                                       record.position == 0, prefix + u"wmf");
    if (frame != nullptr) {
        setInFront(*frame, record, false);  // an object's presentation lies under the text over it
    }
    return frame;
}

CFrame* CHwpImport::remapImage(const std::u16string& name, const std::vector<uint8_t>& data)
{
    if (name.empty() || data.empty()) {
        return nullptr;
    }
    return remapImageGroupFrame(doc->frameList, name, data);
}

CFrame* CHwpImport::remapImageGroupFrame(CFrameList& frames, const std::u16string& name,
                                         const std::vector<uint8_t>& data)
{
    // Every picture frame of that name takes the picture, those in groups too.
    CFrame* found = nullptr;
    const BString key = ToBString(name);
    for (CFrame* frame = frames.getFirst(); frame != nullptr && !memoryShort; frame = frames.getNext(frame)) {
        if (CFrameList* children = frame->getChildList(); children != nullptr) {
            if (CFrame* inside = remapImageGroupFrame(*children, name, data); inside != nullptr) {
                found = found != nullptr ? found : inside;
            }
            continue;
        }
        auto* picture = dynamic_cast<CImageObject*>(frame);
        if (picture == nullptr || !(picture->getImageName() == key) || picture->m_nRawID != 0) {
            continue;
        }
        const int attached = AttachPicture(*doc, *picture, data, key);
        if (attached < 0) {
            memoryShort = true;
            return nullptr;
        }
        found = found != nullptr ? found : frame;
    }
    return found;
}

std::vector<uint8_t> CHwpImport::getOLEPresData(LoadOleFile& file, const std::string& storage)
{
    if (file.openStorage(storage.c_str()) == 0) {
        return {};
    }
    std::vector<uint8_t> out = OlePresentation([&file](const char* name) { return file.openSecondStream(name); });
    file.releaseSecondStream();
    return out;
}

bool CHwpImport::readEmbeddedPicture(uint32_t length)
{
    if (length < kEmbeddedHead || length > kLargestPicture) {
        return skipBytes(length);  // no picture, or one past the cap: read past
    }
    std::vector<uint8_t> data(length);
    if (readData(data.data(), length) != length) {
        return false;
    }
    const std::u16string name = CHwpCommon::GetKchars(data.data(), 0, kEmbeddedNameLength);
    data.erase(data.begin(), data.begin() + kEmbeddedHead);
    remapImage(name, data);
    return !memoryShort;
}

bool CHwpImport::readOleBlock(uint32_t length)
{
    if (length < 4 || length > kLargestOleBlock) {
        return skipBytes(length);
    }
    const uint32_t signature = readDWORD();
    if (signature != kOleSignature) {
        return signature != 0xFFFFFFFF && skipBytes(length - 4);
    }
    std::vector<uint8_t> data(length - 4);
    if (readData(data.data(), data.size()) != data.size()) {
        return false;
    }
    LoadOleFile objects;
    objects.SetImageLength(static_cast<uint32_t>(data.size()));
    objects.Open(data.data());
    if (objects.GetError() != LoadOleFile::kOleNoError) {
        return true;  // not a compound file: nothing to show
    }
    for (const std::u16string& name : oleNames) {
        remapImage(name + u"wmf", getOLEPresData(objects, Narrow(name) + "OOO"));
    }
    objects.close();
    return !memoryShort;
}

std::unique_ptr<CFrame> CHwpImport::processLineOfFrame(int64_t& counter)
{
    uint8_t d[tagHwp30Line::kLength];
    if (readData(d, sizeof(d)) != sizeof(d)) {
        objectCut = true;
        return nullptr;
    }
    counter += sizeof(d);
    tagHwp30Line line;
    static_cast<tagHwp30Placement&>(line) = tagHwp30Placement::read(d);
    for (int i = 0; i < 4; ++i) {
        line.ends[i] = CHwpCommon::GetShort(d, 70 + 2 * static_cast<size_t>(i));
    }
    line.lineWidth = CHwpCommon::GetWORD(d, 78);
    line.shade = CHwpCommon::GetWORD(d, 80);
    line.colour = CHwpCommon::GetWORD(d, 82);
    if (!FirstPageReady(pageReady, sectionPending, [this] { return setFirstPage(); })) {
        memoryShort = true;
        return nullptr;
    }
    const int32_t w = Twips30(line.width), h = Twips30(line.height), shift = Twips30(line.lineWidth);
    const BRect rect(0, 0, w, h);
    const bool anchored = line.position == 0;
    std::unique_ptr<CFrame> frame;
    if (line.shade == 100) {
        frame = NewObjectFrame(*doc, CFrame::kLine, rect, anchored, true, false);
        if (auto* element = frame != nullptr ? static_cast<CDrawLine*>(frame->getDrawObj()) : nullptr) {
            // A line whose second end is higher rises from the bottom left.
            if (line.ends[3] < line.ends[1]) {
                element->setCoordinate(BPoint(0, h), BPoint(w, 0));
            } else {
                element->setCoordinate(BPoint(0, 0), BPoint(w, h));
            }
            element->m_Pen.m_nWidth = Twips30(line.lineWidth);
            element->m_Pen.m_nColor =
                static_cast<uint32_t>(CHwpCommon::GetHwpColor(100, static_cast<uint8_t>(line.colour)));
            element->m_Pen.m_nLineStyle = 1;
            element->m_Pen.m_nLineKind = 1;
        }
    } else {
        // A shaded line is a box of its shade without an outline.
        frame = NewObjectFrame(*doc, CFrame::kRect, rect, anchored, true, false);
        if (CDrawObj* element = frame != nullptr ? frame->getDrawObj() : nullptr) {
            const int32_t fill = CHwpCommon::GetHwpColor(static_cast<uint8_t>(std::min<uint16_t>(line.shade, 100)),
                                                         static_cast<uint8_t>(line.colour));
            element->m_Brush.m_nFillType = fill != -1 ? 1 : 0;
            element->m_Brush.m_nForeColor = static_cast<uint32_t>(fill);
            element->m_Pen.m_nColor = CDrawObj::kNoColour;
            element->m_Pen.m_nLineStyle = 0;
        }
    }
    if (frame == nullptr || frame->getDrawObj() == nullptr) {
        memoryShort = true;
        return nullptr;
    }
    if (!anchored) {
        setFloatingInfo(*frame, line.wrap, line.position, line.x, line.y);
    }
    // The box starts its line width right of where it was placed; moved only now, so that a
    // line kept at its own left moves once.
    const BRect placed = frame->m_rcFrame;
    frame->m_nOffsetX = Clamped(int64_t{frame->m_nOffsetX} + shift);
    frame->m_rcFrame =
        BRect(Clamped(int64_t{placed.left} + shift), placed.top, Clamped(int64_t{placed.right} + shift), placed.bottom);
    return frame;
}

std::unique_ptr<CFrame> CHwpImport::setHwpFillImage(std::unique_ptr<CFrame> frame, const std::u16string& name,
                                                    bool tiled)
{
    (void)tiled;  // a picture fill is stretched over its frame: the document has no tiled picture frames
    return createPictureFrame(frame->m_rcFrame, frame->isInline(), name);
}

}  // namespace hwp
