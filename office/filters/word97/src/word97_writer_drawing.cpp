// The drawings of the Word 97 save: each floating object of the main text becomes an anchor
// character (8) and an anchor (FSPA); the drawing data of the table stream holds the drawing
// group (its picture store naming the pictures' records in "WordDocument") and the main
// text's drawing, a patriarch group over a shape container per object, groups with their
// members, and the page's background shape.
#include "word97/word97_writer_drawing.h"

#include <algorithm>
#include <utility>

#include "ebase/tq_alloc.h"
#include "fonts/bbuffer.h"
#include "fonts/bdatastream.h"
#include "ole/ms_draw_records.h"
#include "ole/ms_draw_save.h"
#include "ole/ms_shape_property.h"
#include "images/image_types.h"
#include "wordproc/draw_obj.h"
#include "wordproc/drawing/brush_obj.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_image.h"
#include "word97/word97_drawing.h"
#include "word97/word97_writer.h"
#include "wordproc/doc_images.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"

namespace {

constexpr uint32_t kStoreEntrySize = 36;
constexpr uint32_t kPatriarchId = 1024;
constexpr uint32_t kBackgroundId = 1025;
constexpr uint16_t kMainDrawingId = 1;
constexpr uint16_t kHeaderDrawingId = 2;
// What the client data says of a shape: 1 a shape, 2 a shape with a text box.
constexpr uint32_t kClientShape = 1;
constexpr uint32_t kClientTextBox = 2;
constexpr uint16_t kRectangleShape = 1;
constexpr char16_t kDrawingAnchorMark = 8;
constexpr char16_t kBoxParagraphMark = 13;

// The frame's references (page, margin, paragraph, line, column) as the anchor's bx (margin
// 0, page 1, column 2) and by (margin 0, page 1, paragraph 2).
constexpr uint8_t kAnchorBx[] = {1, 0, 2, 2, 2};
constexpr uint8_t kAnchorBy[] = {1, 0, 2, 2, 0};
constexpr uint8_t kColumnOrParagraph = 2;
// The frame's wrap (0 none, 1 around, 2 above and below) as the anchor's wr.
constexpr uint8_t kAnchorWr[] = {3, 2, 1, 3};
constexpr uint8_t kFrameBehindText = 0x02;  // m_flags[0]

void AddHeader(std::string& out, uint16_t verInstance, uint16_t type, uint32_t length)
{
    w97::Add16(out, verInstance);
    w97::Add16(out, type);
    w97::Add32(out, length);
}

std::string RectBody(const BRect& r)
{
    std::string body;
    for (int32_t v : {r.left, r.top, r.right, r.bottom}) {
        w97::Add32(body, static_cast<uint32_t>(v));
    }
    return body;
}

std::string WordBody(uint32_t value)
{
    std::string body;
    w97::Add32(body, value);
    return body;
}

// Text worth a text box: more than one line, or one line of more than its paragraph mark.
bool CarriesText(const CFrame& frame)
{
    if (frame.m_nType == CFrame::kGroup || frame.m_nType == CFrame::kTable) {
        return false;
    }
    const CLine* first = frame.getFirstLine();
    return first != nullptr && (first->getNextInFrame() != nullptr || first->getCharNum() > 1);
}

const CFrameList* MembersOf(const CFrame& frame)
{
    return frame.m_nType == CFrame::kGroup ? frame.getChildList() : nullptr;
}

// The brush the frame fills with: its drawing's or its shape's.
const CBrushObj* FillOf(const CFrame& frame)
{
    if (CFrame::isDrawObjType(frame.m_nType)) {
        const CDrawObj* drawing = frame.getDrawObj();
        return drawing != nullptr ? &drawing->m_Brush : nullptr;
    }
    const CShape* shape = frame.getShape();
    return shape != nullptr ? &shape->m_Brush : nullptr;
}

// The pattern entry (from 1) as a store picture: the 8 x 8 one-bit DIB a reader matches
// against its pattern table (its header, two colours and eight 4-byte rows). Null for an
// entry outside the table or when memory is short.
std::unique_ptr<CImageAttr> PatternPicture(int32_t entry)
{
    constexpr uint32_t kPatternDibSize = 40 + 2 * 4 + 8 * 4;
    std::unique_ptr<CFennikImage> drawn(CBrushObj::getPatternData(entry - 1));
    if (drawn == nullptr || drawn->m_pRaster == nullptr) {
        return nullptr;
    }
    BArray<uint8_t> bytes;
    bytes.store(reinterpret_cast<const uint8_t*>(drawn->m_pRaster), kPatternDibSize);
    auto image = std::make_unique<CFennikImage>();
    if (bytes.count() != kPatternDibSize || image->SetImage(bytes) == 0) {
        return nullptr;
    }
    auto picture = std::make_unique<CImageAttr>();
    picture->SetImage(1, image.release(), static_cast<int16_t>(kImageDib));
    return picture;
}

}  // namespace

// ---- the drawn objects ----

void CDOArray::Append(CFrame* frame, uint32_t cp, uint8_t kind) { list.push_back({frame, cp, kind, 0}); }

int32_t CDOArray::getGroupObjectCount(const CFrameList* members)
{
    int32_t count = 0;
    for (const CFrame* f = members != nullptr ? members->getFirst() : nullptr; f != nullptr; f = members->getNext(f)) {
        count += 1 + getGroupObjectCount(MembersOf(*f));
    }
    return count;
}

int32_t CDOArray::getObjectCount() const
{
    int32_t count = 0;
    for (const CDObject& object : list) {
        count += 1 + getGroupObjectCount(MembersOf(*object.frame));
    }
    return count;
}

int32_t CDOArray::headerFirstId(int32_t mainIds)
{
    const int32_t clusters = (mainIds + kClusterIds - 1) / kClusterIds;
    return kFirstShapeId + kClusterIds * std::max(clusters, 1);
}

int32_t CDOArray::UpdateFramelspid()
{
    lastId = firstId - 1;
    for (CDObject& object : list) {
        object.spid = lastId + 1;
        lastId += 1 + getGroupObjectCount(MembersOf(*object.frame));
    }
    return lastId - (firstId - 1);
}

bool isDrawing(const CFrame& frame)
{
    if (frame.m_nType == CFrame::kGroup) {
        return hasDrawingOfGroup(frame);
    }
    return CFrame::isDrawObjType(frame.m_nType) || frame.m_nType == CFrame::kTextBox || frame.m_nType == CFrame::kBasic;
}

bool hasDrawingOfGroup(const CFrame& group)
{
    const CFrameList* members = MembersOf(group);
    for (const CFrame* f = members != nullptr ? members->getFirst() : nullptr; f != nullptr; f = members->getNext(f)) {
        if (isDrawing(*f)) {
            return true;
        }
    }
    return false;
}

std::vector<CFSPA> CFSPA::setFC(const CDOArray& objects)
{
    std::vector<CFSPA> anchors;
    for (const CDObject& object : objects.objects()) {
        const CFrame& frame = *object.frame;
        CFSPA a;
        a.spid = object.spid;
        // The anchor's rectangle is its edges', as the reader makes the frame's of it.
        const int32_t width = frame.m_rcFrame.right - frame.m_rcFrame.left;
        if (frame.isInline()) {
            // In the line: at its place in the column and paragraph, locked there.
            a.xaRight = width;
            a.yaBottom = frame.edgeHeight();
            a.bx = a.by = kColumnOrParagraph;
            a.wr = kAnchorWr[0];
            a.fAnchorLock = 1;
        } else {
            a.xaLeft = frame.m_nOffsetX;
            a.yaTop = frame.m_nOffsetY;
            a.xaRight = a.xaLeft + width;
            a.yaBottom = a.yaTop + frame.edgeHeight();
            a.bx = kAnchorBx[std::min<size_t>(frame.m_nHorzRel, std::size(kAnchorBx) - 1)];
            a.by = kAnchorBy[std::min<size_t>(frame.m_nVertRel, std::size(kAnchorBy) - 1)];
            a.wr = kAnchorWr[frame.wrapType()];
            a.fBelowText = (frame.m_flags[0] & kFrameBehindText) != 0 ? 1 : 0;
        }
        anchors.push_back(a);
    }
    return anchors;
}

void CFSPA::Write(std::string& out) const
{
    for (int32_t v : {spid, xaLeft, yaTop, xaRight, yaBottom}) {
        w97::Add32(out, static_cast<uint32_t>(v));
    }
    w97::Add16(out, static_cast<uint32_t>(fHdr | (bx << 1) | (by << 3) | (wr << 5) | (wrk << 9) | (fRcaSimple << 13) |
                                          (fBelowText << 14) | (fAnchorLock << 15)));
    w97::Add32(out, static_cast<uint32_t>(cTxbx));
}

std::string CFSPA::Write(const CDOArray& objects)
{
    std::string plc;
    for (const CDObject& object : objects.objects()) {
        w97::Add32(plc, object.cp);
    }
    w97::Add32(plc, objects.objects().back().cp + 2);
    for (const CFSPA& anchor : setFC(objects)) {
        anchor.Write(plc);
    }
    return plc;
}

// ---- the drawing records ----

CDgg::CDgg() { clearAll(); }

CDgg::~CDgg() = default;

void CDgg::clearAll()
{
    records.clear();
    groups.clear();
    opt.reset();
    std::fill(std::begin(open), std::end(open), -1);
    textBoxId = 0x10000;
}

size_t CDgg::append(uint8_t version, uint16_t instance, uint16_t type, std::string body,
                    std::initializer_list<Open> grows, bool inGroups)
{
    const auto length = static_cast<uint32_t>(body.size());
    for (Open kind : grows) {
        if (open[kind] >= 0) {
            records[static_cast<size_t>(open[kind])].recLen += length + CMSRecordHeader::kSize;
        }
    }
    if (inGroups) {
        for (size_t group : groups) {
            records[group].recLen += length + CMSRecordHeader::kSize;
        }
    }
    records.push_back({version, instance, type, length, std::move(body)});
    return records.size() - 1;
}

void CDgg::AddDggContainer()
{
    open[kDggOpen] = static_cast<int64_t>(append(15, 0, kMsofbtDggContainer, {}, {}, false));
}

void CDgg::AddBstoreContainer()
{
    // Its instance is its entries' count, known once they are in.
    open[kBstoreOpen] = static_cast<int64_t>(append(15, 0, kMsofbtBstoreContainer, {}, {kDggOpen}, false));
}

void CDgg::AddDgContainer()
{
    open[kDggOpen] = open[kBstoreOpen] = -1;
    open[kDgOpen] = static_cast<int64_t>(append(15, 0, kMsofbtDgContainer, {}, {}, false));
}

void CDgg::AddSpgrContainer()
{
    const size_t at = append(15, 0, kMsofbtSpgrContainer, {}, {kDgOpen}, true);
    groups.push_back(at);
}

void CDgg::AddSpContainer()
{
    open[kSpOpen] = static_cast<int64_t>(append(15, 0, kMsofbtSpContainer, {}, {kDgOpen}, true));
}

void CDgg::AddDgg(uint32_t spidMax, uint32_t cspSaved, uint32_t drawings, const std::vector<CIdCluster>& clusters)
{
    std::string body;
    // The count of clusters is one more than there are.
    const uint32_t cdgSaved = drawings;
    const auto cidcl = static_cast<uint32_t>(clusters.size()) + 1;
    for (uint32_t v : {spidMax, cidcl, cspSaved, cdgSaved}) {
        w97::Add32(body, v);
    }
    for (const CIdCluster& cluster : clusters) {
        w97::Add32(body, cluster.dgid);
        w97::Add32(body, cluster.cspidCur);
    }
    append(0, 0, kMsofbtDgg, std::move(body), {kDggOpen}, false);
}

bool CDgg::AddBSE(const CImageAttr& picture, uint32_t foDelay)
{
    std::unique_ptr<uint8_t, decltype(&TqFree)> entry(createFBSEAtom(&picture, foDelay), &TqFree);
    if (entry == nullptr) {
        return false;
    }
    append(2, entry.get()[0], kMsofbtBSE, std::string(reinterpret_cast<const char*>(entry.get()), kStoreEntrySize),
           {kDggOpen, kBstoreOpen}, false);
    ++records[static_cast<size_t>(open[kBstoreOpen])].recInstance;
    return true;
}

void CDgg::Adddg(uint16_t dgid, uint32_t csp, uint32_t spidCur)
{
    std::string body;
    w97::Add32(body, csp);
    w97::Add32(body, spidCur);
    append(0, dgid, kMsofbtDg, std::move(body), {kDgOpen}, false);
}

void CDgg::AddSpgr(const BRect& rect) { append(1, 0, kMsofbtSpgr, RectBody(rect), {kDgOpen, kSpOpen}, true); }

void CDgg::AddSp(uint16_t type, uint32_t spid, uint32_t flags)
{
    std::string body;
    w97::Add32(body, spid);
    w97::Add32(body, flags);
    append(2, type, kMsofbtSp, std::move(body), {kDgOpen, kSpOpen}, true);
}

CMSShapeProperty* CDgg::ReAllocOpt()
{
    opt = std::make_unique<CMSShapeProperty>();
    return opt.get();
}

void CDgg::ClearOpt() { opt.reset(); }

bool CDgg::AddOPT()
{
    uint32_t length = 0;
    std::unique_ptr<uint8_t, decltype(&TqFree)> bytes(opt != nullptr ? opt->writeData(length) : nullptr, &TqFree);
    const auto count = static_cast<uint16_t>(opt != nullptr ? opt->entryCount() : 0);
    ClearOpt();
    if (length == 0) {
        return true;
    }
    if (bytes == nullptr) {
        return false;
    }
    append(3, count, kMsofbtOPT, std::string(reinterpret_cast<const char*>(bytes.get()), length), {kDgOpen, kSpOpen},
           true);
    return true;
}

void CDgg::AddClientTextBox()
{
    append(0, 0, kMsofbtClientTextbox, WordBody(textBoxId), {kDgOpen, kSpOpen}, true);
    textBoxId += 0x10000;
}

void CDgg::AddChildAnchor(const BRect& rect)
{
    append(0, 0, kMsofbtChildAnchor, RectBody(rect), {kDgOpen, kSpOpen}, true);
}

void CDgg::AddClientAnchor(uint32_t value)
{
    append(0, 0, kMsofbtClientAnchor, WordBody(value), {kDgOpen, kSpOpen}, true);
}

void CDgg::AddClientData(uint32_t value) { append(0, 0, kMsofbtClientData, WordBody(value), {kDgOpen, kSpOpen}, true); }

void CDgg::AddSplitMenuColors()
{
    std::string body;
    for (uint32_t colour : {0x0000FFFFu, 0x00FF0000u, 0x00808080u, 0x100000F7u}) {
        w97::Add32(body, colour);
    }
    constexpr uint16_t kSplitMenuColors = 0xF11E;
    append(0, 4, kSplitMenuColors, std::move(body), {kDggOpen}, false);
}

void CDgg::ResetConatiner(bool group)
{
    open[kSpOpen] = -1;
    if (group && !groups.empty()) {
        groups.pop_back();
    }
}

std::string CDgg::Write() const
{
    std::string out;
    for (const Record& r : records) {
        AddHeader(out, static_cast<uint16_t>(r.recVer | (r.recInstance << 4)), r.recType, r.recLen);
        out += r.body;
    }
    return out;
}

// ---- the writer's drawings ----

int DOvizWriter::convertObjectInfo(CFrame* frame)
{
    if (const CFrameList* members = MembersOf(*frame)) {
        for (CFrame* f = members->getFirst(); f != nullptr; f = members->getNext(f)) {
            if (convertObjectInfo(f) == 0) {
                return 0;
            }
        }
        return 1;
    }
    const CBrushObj* brush = FillOf(*frame);
    if (brush != nullptr && brush->m_nFillType == CBrushObj::kFillPattern) {
        // A pattern fill names its pattern's picture in the store; without it the fill
        // would name the store's first picture, or none.
        std::unique_ptr<CImageAttr> pattern = PatternPicture(brush->m_nPattern);
        if (pattern != nullptr) {
            sfc->storePictures.push_back(std::move(pattern));
            sfc->fillPictures[frame] = static_cast<int32_t>(sfc->storePictures.size());
        }
    }
    auto* image = dynamic_cast<CImageObject*>(frame);
    // A picture frame, or a shape filled with its picture.
    const bool pictureFill = brush != nullptr && brush->m_nFillType == CBrushObj::kFillByContext;
    if (image == nullptr || (!image->isPictureFrame() && !pictureFill)) {
        return 1;
    }
    std::unique_ptr<CImageAttr> picture = StoredPicture(doc, *image);
    // A picture without bytes is an empty frame, naming no store entry.
    image->m_settings.pictureId = 0;
    if (picture != nullptr) {
        sfc->storePictures.push_back(std::move(picture));
        image->m_settings.pictureId = static_cast<int32_t>(sfc->storePictures.size());
    }
    return 1;
}

int DOvizWriter::convertFloatingObject(CFrame* frame, int32_t textAtt)
{
    if ((story != kMain && story != kHeaders) || !isDrawing(*frame)) {
        return 1;  // the drawings of notes and text boxes are not written
    }
    CDrawnStory& drawings = story == kMain ? sfc->mainDrawings : sfc->headerDrawings;
    drawings.objects.Append(frame, storyCp(), CarriesText(*frame) ? CDObject::kTextKind : CDObject::kDrawingKind);
    appendChar(kDrawingAnchorMark, textAtt, CNode::kSpecial);
    return convertObjectInfo(frame);
}

int DOvizWriter::convertGrfText(CDrawnStory& drawings, CFrame* frame, int32_t spid)
{
    const size_t before = sfc->text.size();
    paragraphStart = nullptr;
    if (ConvertLineList(frame->getFirstLine(), true, 0) == 0) {
        return 0;
    }
    if (sfc->text.size() == before || sfc->text.back() != kBoxParagraphMark) {
        endParagraph(nullptr, kBoxParagraphMark, 0, 0, std::string());
    }
    drawings.textBoxes.emplace_back(static_cast<uint32_t>(sfc->text.size() - before), spid);
    return 1;
}

int DOvizWriter::convertGrfTextOfGroup(CDrawnStory& drawings, CFrame* group, int32_t& spid)
{
    ++spid;  // the group's own
    const CFrameList* members = MembersOf(*group);
    for (CFrame* f = members != nullptr ? members->getFirst() : nullptr; f != nullptr; f = members->getNext(f)) {
        if (f->m_nType == CFrame::kGroup) {
            if (convertGrfTextOfGroup(drawings, f, spid) == 0) {
                return 0;
            }
            continue;
        }
        if (CarriesText(*f) && convertGrfText(drawings, f, spid) == 0) {
            return 0;
        }
        ++spid;
    }
    return 1;
}

int DOvizWriter::convertTextBox(CDrawnStory& drawings)
{
    if (&drawings == &sfc->headerDrawings) {
        drawings.objects.startAt(CDOArray::headerFirstId(sfc->mainDrawings.objects.getObjectCount() + 2));
    }
    drawings.objects.UpdateFramelspid();
    for (const CDObject& object : drawings.objects.objects()) {
        int32_t spid = object.spid;
        if (object.frame->m_nType == CFrame::kGroup) {
            if (convertGrfTextOfGroup(drawings, object.frame, spid) == 0) {
                return 0;
            }
        } else if (object.GetClass() == CDObject::kTextKind && convertGrfText(drawings, object.frame, spid) == 0) {
            return 0;
        }
    }
    if (!drawings.textBoxes.empty()) {
        endParagraph(nullptr, kBoxParagraphMark, 0, 0, std::string());
    }
    return 1;
}

namespace {

// The text box tables' CPs: each box's start, the closing mark's, the story's end.
std::string TextBoxCps(const std::vector<std::pair<uint32_t, int32_t>>& boxes, uint32_t storyEnd)
{
    std::string plc;
    uint32_t cp = 0;
    w97::Add32(plc, cp);
    for (const auto& box : boxes) {
        cp += box.first;
        w97::Add32(plc, cp);
    }
    w97::Add32(plc, storyEnd);
    return plc;
}

}  // namespace

std::string DOvizWriter::WriteTextBoxStory(const CDrawnStory& drawings)
{
    std::string plc = TextBoxCps(drawings.textBoxes, drawings.ccpTextBoxes);
    for (const auto& box : drawings.textBoxes) {
        w97::Add32(plc, 1);  // cTxbx: a box of its own, in no chain
        w97::Add32(plc, 0);  // cReusable
        w97::Add16(plc, 0);  // fReusable
        w97::Add32(plc, 0xFFFFFFFF);
        w97::Add32(plc, static_cast<uint32_t>(box.second));  // lid: the box's shape
        w97::Add32(plc, 0);                                  // txidUndo
    }
    // The closing entry of the story's last mark.
    w97::Add32(plc, 0xFFFFFFFF);
    plc.append(22 - 4, '\0');
    return plc;
}

std::string DOvizWriter::WriteTextBoxBkd(const CDrawnStory& drawings)
{
    std::string plc = TextBoxCps(drawings.textBoxes, drawings.ccpTextBoxes);
    for (size_t i = 0; i < drawings.textBoxes.size(); ++i) {
        w97::Add16(plc, static_cast<uint32_t>(i));  // itxbxs
        w97::Add16(plc, 0);                         // dcpDepend
        w97::Add16(plc, 0);                         // flags
    }
    w97::Add16(plc, 0xFFFF);
    w97::Add16(plc, 0);
    w97::Add16(plc, 0);
    return plc;
}

uint32_t DOvizWriter::BlipsStart() const
{
    uint32_t at = sepxFcs.empty() ? 0 : sepxFcs.back();
    at += sfc->sections.empty() ? 0 : 2 + static_cast<uint32_t>(sfc->sections.back().sprms.size());
    return at;
}

int DOvizWriter::convertImageArray(CDgg& dgg)
{
    if (sfc->storePictures.empty()) {
        return 1;
    }
    dgg.AddBstoreContainer();
    sfc->blipRecords.clear();
    const uint32_t start = BlipsStart();
    for (const auto& picture : sfc->storePictures) {
        BDataStream record;
        const uint32_t at = start + static_cast<uint32_t>(sfc->blipRecords.size());
        if (createImageData(&record, picture.get()) == 0 || record.memory() == nullptr || !dgg.AddBSE(*picture, at)) {
            return 0;
        }
        const auto& bytes = record.memory()->buffer();
        sfc->blipRecords.append(bytes.data(), bytes.size());
    }
    return 1;
}

void DOvizWriter::WriteImage(std::string& stream) const
{
    if (sfc->blipRecords.empty()) {
        return;
    }
    // The store entries name these places: the section properties end here.
    stream.resize(std::max<size_t>(stream.size(), BlipsStart()), '\0');
    stream += sfc->blipRecords;
}

int DOvizWriter::convertDrawAttribute(CDgg& dgg, CFrame* frame, char& hasText)
{
    CMSShapeProperty* table = dgg.ReAllocOpt();
    table->m_nDocKind = 0;
    // A text box's text id is the one its client text box gives it next.
    table->m_nTextId = CarriesText(*frame) ? dgg.nextTextBoxId() : 0;
    const auto pattern = sfc->fillPictures.find(frame);
    table->m_nFillPictureId = pattern != sfc->fillPictures.end() ? pattern->second : 0;
    if (table->convertZadDrawToMsDraw(frame, hasText, 0) == 0 || !dgg.AddOPT()) {
        return 0;
    }
    hasText = CarriesText(*frame) ? 1 : 0;
    return 1;
}

int DOvizWriter::ConvertGroup(CDgg& dgg, CFrame* group, int32_t& spid, bool nested)
{
    dgg.AddSpgrContainer();
    dgg.AddSpContainer();
    dgg.AddSpgr(group->m_rcFrame);
    dgg.AddSp(
        0, static_cast<uint32_t>(spid++),
        kShapeGroup | kShapeHaveAnchor | (nested ? kShapeChild : 0u) | CMSShapeProperty::getShapeFlipFlags(group));
    char hasText = 0;
    if (convertDrawAttribute(dgg, group, hasText) == 0) {
        return 0;
    }
    if (nested) {
        dgg.AddChildAnchor(group->m_rcFrame);
    } else {
        dgg.AddClientAnchor(1);
    }
    dgg.AddClientData(kClientShape);
    dgg.ResetConatiner(false);
    const CFrameList* members = group->getChildList();
    for (CFrame* f = members != nullptr ? members->getFirst() : nullptr; f != nullptr; f = members->getNext(f)) {
        if (f->m_nType == CFrame::kGroup) {
            if (ConvertGroup(dgg, f, spid, true) == 0) {
                return 0;
            }
            continue;
        }
        dgg.AddSpContainer();
        dgg.AddSp(static_cast<uint16_t>(CMSShapeProperty::getShapeType(f)), static_cast<uint32_t>(spid++),
                  kShapeChild | kShapeHaveAnchor | kShapeHaveSpt | CMSShapeProperty::getShapeFlipFlags(f));
        if (convertDrawAttribute(dgg, f, hasText) == 0) {
            return 0;
        }
        dgg.AddChildAnchor(f->m_rcFrame);
        dgg.AddClientData(hasText != 0 ? kClientTextBox : kClientShape);
        if (hasText != 0) {
            dgg.AddClientTextBox();
        }
        dgg.ResetConatiner(false);
    }
    dgg.ResetConatiner(true);
    return 1;
}

int DOvizWriter::WriteOneObjectInfo(CDgg& dgg, const CDOArray& objects, bool header)
{
    const auto n = static_cast<uint32_t>(objects.getObjectCount());
    // The patriarch takes the first id of the drawing's cluster; the main drawing's
    // background the next.
    const auto patriarch = static_cast<uint32_t>(objects.firstShapeId()) - 2;
    dgg.AddDgContainer();
    dgg.Adddg(header ? kHeaderDrawingId : kMainDrawingId, n + 1, patriarch + 1 + n);
    dgg.AddSpgrContainer();
    dgg.AddSpContainer();
    dgg.AddSpgr(BRect(0, 0, 0, 0));
    dgg.AddSp(0, patriarch, kShapeGroup | kShapePatriarch);
    dgg.ResetConatiner(false);
    uint32_t index = 0;
    for (const CDObject& object : objects.objects()) {
        int32_t spid = object.spid;
        CFrame* frame = object.frame;
        if (frame->m_nType == CFrame::kGroup) {
            if (ConvertGroup(dgg, frame, spid, false) == 0) {
                return 0;
            }
            ++index;
            continue;
        }
        dgg.AddSpContainer();
        dgg.AddSp(static_cast<uint16_t>(CMSShapeProperty::getShapeType(frame)), static_cast<uint32_t>(spid),
                  kShapeHaveAnchor | kShapeHaveSpt | CMSShapeProperty::getShapeFlipFlags(frame));
        char hasText = 0;
        if (convertDrawAttribute(dgg, frame, hasText) == 0) {
            return 0;
        }
        dgg.AddClientAnchor(index++);
        dgg.AddClientData(hasText != 0 ? kClientTextBox : kClientShape);
        if (hasText != 0) {
            dgg.AddClientTextBox();
        }
        dgg.ResetConatiner(false);
    }
    dgg.ResetConatiner(true);
    if (header) {
        return 1;
    }
    // The page's background shape closes the main drawing.
    dgg.AddSpContainer();
    dgg.AddSp(kRectangleShape, kBackgroundId, kShapeBackground | kShapeHaveAnchor | kShapeHaveSpt);
    CMSShapeProperty& background = *dgg.ReAllocOpt();
    const bool made = background.AddData(0x01BF, 0, 0, 0x00100000) != 0 && background.AddData(0x01CB, 0, 0, 0) != 0 &&
                      background.AddData(0x01FF, 0, 0, 0x00080000) != 0 && background.AddData(0x0304, 0, 0, 9) != 0 &&
                      background.AddData(0x033F, 0, 0, 0x00010001) != 0;
    if (!made || !dgg.AddOPT()) {
        return 0;
    }
    dgg.AddClientData(kClientShape);
    dgg.ResetConatiner(false);
    return 1;
}

std::string DOvizWriter::WriteDggInfo()
{
    CDgg dgg;
    const CDOArray& main = sfc->mainDrawings.objects;
    const CDOArray& headers = sfc->headerDrawings.objects;
    const auto n = static_cast<uint32_t>(main.getObjectCount());
    const auto m = static_cast<uint32_t>(headers.getObjectCount());
    // Each drawing's id clusters, a cluster for each kClusterIds of the count its shapes and
    // its patriarch make.
    std::vector<CIdCluster> clusters;
    const auto addClusters = [&](uint32_t dgid, uint32_t count) {
        for (uint32_t left = count; left > 0;) {
            const uint32_t here = std::min<uint32_t>(left, CDOArray::kClusterIds);
            clusters.push_back({dgid, here});
            left -= here;
        }
    };
    addClusters(kMainDrawingId, n + 1);
    if (!headers.empty()) {
        addClusters(kHeaderDrawingId, m + 1);
    }
    const uint32_t lastId = headers.empty() ? main.firstShapeId() - 1 + n : headers.firstShapeId() - 1 + m;
    dgg.AddDggContainer();
    dgg.AddDgg(lastId + 1, headers.empty() ? n + 2 : n + m + 3, headers.empty() ? 1 : 2, clusters);
    if (convertImageArray(dgg) == 0) {
        return {};
    }
    dgg.AddSplitMenuColors();
    std::string info = dgg.Write();
    // The main text's drawing, then the headers', each after its label (0 the main text, 1
    // the headers).
    for (const bool header : {false, true}) {
        if (header && headers.empty()) {
            break;
        }
        dgg.clearAll();
        if (WriteOneObjectInfo(dgg, header ? headers : main, header) == 0) {
            return {};
        }
        w97::Add8(info, header ? 1 : 0);
        info += dgg.Write();
    }
    return info;
}
