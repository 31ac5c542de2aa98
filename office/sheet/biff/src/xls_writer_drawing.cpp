// The writer's drawing objects: the workbook's drawing group with its picture store, and per
// sheet the OfficeArt shape containers in MSODRAWING records with each object's OBJ and text
// records. Every container's content is made before its header, so no length is patched.
// The picture store's identifiers are MD4 digests: OpenSSL keeps MD4 outside its default
// provider, so the digest's own call serves.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md4.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>

#include "rt/engine_context.h"
#include "sheetbiff/xls_bif_object_reader.h"
#include "sheetbiff/xls_bif_chart_writer.h"
#include "sheetbiff/xls_bif_writer.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_palette.h"
#include "sheetmodel/xls_pen.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetshapes/xls_preset_shapes.h"
#include "sheetshapes/xls_shape.h"
#include "sheetshapes/xls_shape_chart.h"
#include "sheetshapes/xls_shape_group.h"
#include "sheetbiff/xls_bif_object_reader.h"
#include "sheetview/xls_window_dc.h"
#include "xls_anchor_twips.h"
#include "xls_art_bytes.h"
#include "xls_art_shades.h"
#include "xls_art_units.h"

namespace {

// OfficeArt record types.
constexpr int kDggContainer = 0xF000;
constexpr int kBStoreContainer = 0xF001;
constexpr int kDgContainer = 0xF002;
constexpr int kSpgrContainer = 0xF003;
constexpr int kSpContainer = 0xF004;
constexpr int kFdgg = 0xF006;
constexpr int kFbse = 0xF007;
constexpr int kFdg = 0xF008;
constexpr int kFspgr = 0xF009;
constexpr int kFsp = 0xF00A;
constexpr int kFopt = 0xF00B;
constexpr int kClientTextbox = 0xF00D;
constexpr int kChildAnchor = 0xF00F;
constexpr int kArtClientAnchor = 0xF010;
constexpr int kClientData = 0xF011;
constexpr int kSplitMenuColours = 0xF11E;
constexpr int kFirstBlipRecord = 0xF018;  // + the blip type

// Blip types and their store instances.
constexpr int kBlipEmf = 2;
constexpr int kBlipWmf = 3;
constexpr int kBlipJpeg = 5;
constexpr int kBlipPng = 6;
constexpr int kBlipDib = 7;
constexpr int kStoredWmf = 0x216;
constexpr int kStoredEmf = 0x3D4;
constexpr int kStoredJpeg = 0x46A;
constexpr int kStoredPng = 0x6E0;
constexpr int kStoredDib = 0x7A8;
constexpr int kEmptyEntry = 36;
constexpr int kMetafileHeader = 50;
constexpr int kBitmapHeader = 17;
constexpr int kPatternImageSize = 80;
constexpr int kMetafileCompressed = 0;
constexpr int kMetafileStored = 0xFE;

constexpr int kShapesPerDrawing = 1024;
constexpr size_t kMostDrawings = 0xFFF;
constexpr int kGroupShapeContent = 40;  // FSPGR and FSP with their headers
constexpr int kGroupAndPatriarch = 5;
// A group shape's flags: a group with an anchor, no shape type; a member's own flag.
constexpr int32_t kGroupShapeFlags = 0x0201;
constexpr int32_t kMemberFlag = 0x0002;
constexpr int kArtHeader = 8;
// The group depth the reader follows: its containers below the drawing's own.
constexpr int kMostGroupDepth = xlsBifObjectReader::kMaxGroupDepth - 1;
// A group's own space: 1/16 twip, coarser for a group too large for it in 32 bits.
constexpr double kGroupUnitsPerTwip = 16;
constexpr int kObjGroup = 0;
constexpr int kObjGmo = 0x06;
constexpr int kObjCmo = 0x15;
constexpr int kObjCf = 0x07;
constexpr int kObjPioGrbit = 0x08;
constexpr int kOfficeArtObject = 0x1E;
constexpr int kDefaultWeight = 15;  // twips: the format's 0.75-point default line
constexpr int32_t kNoArtColour = 0x08000000;

// The row and column of the scaled shade of the pattern and direction; -1 when none.
void FindScaleShade(int pattern, int direction, int* row, int* column)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (xls_art_shades::kShadeDirections[r] == direction &&
                xls_art_shades::kScaleShades[r][c].pattern == pattern) {
                *row = r;
                *column = c;
                return;
            }
        }
    }
}
constexpr int32_t kAutomaticLine = 0x08000040;
constexpr int32_t kArtWhite = 0xFFFFFF;
constexpr int kWhiteIndex = 9;

constexpr int kAnchorRowUnit = 256;
constexpr int kAnchorColUnit = 1024;

bool IsPatternFill(int pattern) { return pattern >= 2 && pattern <= 60; }

// A chart: its substream follows its OBJ record.
bool IsChart(const xlsGRObject* object)
{
    return object->getType() == xlsGRObject::kChart && dynamic_cast<const xlsShapeChart*>(object) != nullptr;
}

// A group the drawing's records hold, or an object they hold of its own kind; a group's
// members go in its container.
bool Holds(const xlsGRObject* object)
{
    if (object->isGroup()) {
        return dynamic_cast<const xlsShapeGroup*>(object) != nullptr;
    }
    return object->isExcelCompatible() || IsChart(object);
}

// 0x00BBGGRR, as OfficeArt keeps colours, from the palette's 0x00RRGGBB.
int32_t ToArtColour(int32_t rgb) { return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF); }

int32_t Fixed(int32_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value) << 16); }

namespace units = xls_art_units;

int32_t Opacity(int opacity) { return units::Stored(std::clamp(opacity, 0, 255), units::kOpaque, units::kFileOpaque); }

int32_t ShadowArtColour(const std::array<uint8_t, 3>& rgb) { return rgb[0] | rgb[1] << 8 | rgb[2] << 16; }

// The shadow's defaults as the format has them: a grey shadow, a light grey highlight.
constexpr int32_t kShadowColour = 0x808080;
constexpr int32_t kShadowHighlight = 0xCBCBCB;
constexpr int kShadowTypes = 6;
constexpr int32_t kShadowOn = 0x00020002;          // fUsefShadow and fShadow
constexpr int32_t kShadowColourOnly = 0x00030000;  // fUsefShadow and fUsefShadowObscured, both off

// The OBJ record's object type: a type the format names, else a drawing shape of its own
// (a polygon too: its outline is the shape's geometry, not the polygon record's points).
int ObjType(const xlsGRObject* object)
{
    if (object->isGroup()) {
        return kObjGroup;
    }
    switch (object->getType()) {
        case xlsGRObject::kLine:
        case xlsGRObject::kRectangle:
        case xlsGRObject::kOval:
        case xlsGRObject::kArc:
        case xlsGRObject::kTextBox:
        case xlsGRObject::kPicture:
        case xlsGRObject::kChart: return object->getType();
        default: return kOfficeArtObject;
    }
}

constexpr int kFreeForm = 206;

// The formula geometry an object carries from its file, null for none.
const _tagFreeFormShapeAtts* Geometry(const xlsGRObject* object)
{
    const auto* shape = dynamic_cast<const xlsShape*>(object);
    return shape != nullptr ? shape->getTemplateGeometry() : nullptr;
}

// The OfficeArt shape type of an object: a free form with its own geometry is the format's
// shape of no preset (0); an object made without a type takes its kind's.
int ShapeType(const xlsGRObject* object)
{
    if (object->isGroup()) {
        return 0;  // a group is no shape of a type
    }
    if (object->getShapeType() == kFreeForm && Geometry(object) != nullptr) {
        return 0;
    }
    if (object->getShapeType() >= 0) {
        return object->getShapeType();
    }
    switch (object->getType()) {
        case xlsGRObject::kLine: return 20;
        case xlsGRObject::kOval: return 3;
        case xlsGRObject::kArc: return 19;
        case xlsGRObject::kTextBox: return 202;
        case xlsGRObject::kPicture: return xlsShape::kPictureFrame;
        default: return 1;
    }
}

bool IsPicture(const xlsGRObject* object) { return ShapeType(object) == xlsShape::kPictureFrame; }

// A freehand scribble drawn here: its own path, flagged as the format's drawn free forms are.
bool IsScribble(const xlsGRObject* object)
{
    return object->getShapeType() == kFreeForm && Geometry(object) != nullptr;
}
// The boolean groups a scribble carries: text, geometry (with vertices from 3 on) and group.
constexpr int32_t kScribbleTextFlags = 0x00080008;
constexpr int32_t kScribbleGeometryFlags = 0x00010000;
constexpr int32_t kScribbleVerticesFlag = 0x00000001;
constexpr int32_t kScribbleGroupFlags = 0x00080000;
// The shape path of a free form: complex.
constexpr int32_t kComplexPath = 4;

// The shade from the centre: its pattern and variant, and the file's shade to the shape
// with every to-value half way.
constexpr int kCentreShade = 68;
constexpr int kCentreShadeVariant = 6;
constexpr int32_t kFillShadeShape = 6;
constexpr int32_t kHalfWay = 0x8000;

// A fill of a stored picture: 76 tiled, 77 stretched.
constexpr int kTextureFill = 76;
bool IsPictureFill(int pattern) { return pattern == kTextureFill || pattern == xlsBrush::kPictureFill; }

// What the object shows of the store: a frame's picture, or the picture its fill is of.
bool ShowsPicture(const xlsGRObject* object)
{
    return IsPicture(object) || IsPictureFill(const_cast<xlsGRObject*>(object)->getBrush()->getPattern());
}

// An object's text, flagged or only held (an object given text without the flag); the
// word art's text goes in its text path instead.
bool HasText(const xlsGRObject* object)
{
    return object->hasText() ||
           (!object->getText().isEmpty() && dynamic_cast<const xlsShapeWordArt*>(object) == nullptr);
}

// The flip code as the shape flags' quadrant: 1 across, 2 both ways, 3 up and down.
int Quadrant(int flipCode) { return flipCode == 3 ? 2 : flipCode == 2 ? 3 : flipCode; }

int BlipType(int storedKind)
{
    switch (storedKind) {
        case kStoredWmf: return kBlipWmf;
        case kStoredEmf: return kBlipEmf;
        case kStoredJpeg: return kBlipJpeg;
        case kStoredPng: return kBlipPng;
        // A bitmap goes back as the bitmap it came as: every reader takes it.
        case kStoredDib: return kBlipDib;
        default: return 0;
    }
}

int StoredKind(int blipType)
{
    switch (blipType) {
        case kBlipWmf: return kStoredWmf;
        case kBlipEmf: return kStoredEmf;
        case kBlipJpeg: return kStoredJpeg;
        case kBlipPng: return kStoredPng;
        default: return kStoredDib;
    }
}

std::vector<uint8_t> Md4(const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> digest(MD4_DIGEST_LENGTH);
    MD4(data.data(), data.size(), digest.data());
    return digest;
}

// A metafile as the file keeps it: its bytes deflated (the form the store held them in, or
// the raw metafile compressed now), the size and the first bytes (its header) of the plain
// metafile. Not `usable` for a metafile whose plain form would pass kMostPlainMetafile, and
// then holding none of its bytes.
struct StoredMetafile {
    std::vector<uint8_t> stored;
    std::vector<uint8_t> head;
    size_t plainSize = 0;
    bool compressed = false;
    bool usable = true;
};

constexpr size_t kMetafileHead = 64;
// Far past any picture a sheet shows, and the most a save inflates only to measure.
constexpr size_t kMostPlainMetafile = size_t{64} << 20;
constexpr int64_t kNoStream = -1;
constexpr int64_t kPastTheLimit = -2;

// Inflates the zlib stream of `bytes` only to count its plain bytes, keeping the first
// kMetafileHead of them: the count, kNoStream for bytes that are no whole zlib stream, or
// kPastTheLimit.
int64_t MeasureDeflated(const std::vector<uint8_t>& bytes, std::vector<uint8_t>* head)
{
    z_stream z{};
    if (bytes.empty() || bytes.size() > UINT_MAX || inflateInit(&z) != Z_OK) {
        return kNoStream;
    }
    uint8_t chunk[16384];
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = static_cast<uInt>(bytes.size());
    int status = Z_OK;
    size_t total = 0;
    while (status == Z_OK && total <= kMostPlainMetafile) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        status = inflate(&z, Z_NO_FLUSH);
        const size_t made = sizeof chunk - z.avail_out;
        const size_t room = kMetafileHead - std::min(kMetafileHead, head->size());
        head->insert(head->end(), chunk, chunk + std::min(made, room));
        total += made;
    }
    inflateEnd(&z);
    if (total > kMostPlainMetafile) {
        return kPastTheLimit;
    }
    return status == Z_STREAM_END ? static_cast<int64_t>(total) : kNoStream;
}

StoredMetafile StoreMetafile(const std::vector<uint8_t>& bytes)
{
    StoredMetafile out;
    const int64_t plain = MeasureDeflated(bytes, &out.head);
    if (plain != kNoStream) {
        out.usable = plain >= 0;
        if (out.usable) {
            out.stored = bytes;
            out.plainSize = static_cast<size_t>(plain);
            out.compressed = true;
        }
        return out;
    }
    out.head.assign(bytes.begin(), bytes.begin() + static_cast<long>(std::min(bytes.size(), kMetafileHead)));
    out.plainSize = bytes.size();
    out.usable = bytes.size() <= kMostPlainMetafile;
    if (!out.usable) {
        return out;  // dropped by the caller: no room asked for its deflated or kept form
    }
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    out.stored.resize(size);
    if (compress(out.stored.data(), &size, bytes.data(), static_cast<uLong>(bytes.size())) == Z_OK) {
        out.stored.resize(size);
        out.compressed = true;
    } else {
        out.stored = bytes;
    }
    return out;
}

int32_t ReadInt(const std::vector<uint8_t>& bytes, size_t at)
{
    if (at + 4 > bytes.size()) {
        return 0;
    }
    return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                static_cast<uint32_t>(bytes[at + 3]) << 24);
}

// The metafile's bounds in pixels: an enhanced metafile's own; a Windows metafile (whose
// placeable header the store does not keep) has none.
BRect MetafileBounds(const std::vector<uint8_t>& plain, int blipType)
{
    constexpr size_t kEmfBounds = 8;
    if (blipType == kBlipEmf) {
        return BRect{ReadInt(plain, kEmfBounds), ReadInt(plain, kEmfBounds + 4), ReadInt(plain, kEmfBounds + 8),
                     ReadInt(plain, kEmfBounds + 12)};
    }
    return BRect{0, 0, 0, 0};
}

// The 8 x 8 monochrome bitmap of a fill pattern, as readers of the format expect it.
std::vector<uint8_t> PatternBitmap(int pattern)
{
    std::vector<uint8_t> bytes = xlsWindowDC::getBitmapHeader();
    const uint8_t* rows = xlsBrush::getPatternBits(pattern);
    for (int i = 0; i < 8; ++i) {
        bytes.push_back(rows != nullptr ? rows[i] : 0);
        bytes.insert(bytes.end(), 3, 0);
    }
    return bytes;
}

}  // namespace

// An OfficeArt segment-information word for each run of a path command, as many words as
// the counts' fields need.
std::vector<uint16_t> SegmentWords(const _tagShapeSegment& segment)
{
    std::vector<uint16_t> words;
    auto runs = [&words](int base, int count, int most, int shift, int each) {
        do {
            const int n = std::min(std::max(count, 0), most);
            words.push_back(static_cast<uint16_t>(base | (n * each) << shift));
            count -= n;
        } while (count > 0);
    };
    const int count = segment.count;
    switch (segment.kind) {
        case 1: runs(0x0000, count, 0x0FFF, 0, 1); break;  // line to
        case 2: runs(0x2000, count, 0x0FFF, 0, 1); break;  // curve to
        case 4: runs(0x4000, count, 0x0FFF, 0, 1); break;  // move to
        case 16: words.push_back(0x6001); break;           // close
        case 17: words.push_back(0x8000); break;           // end
        case 6: runs(0xA100, count, 85, 0, 3); break;      // escapes: angle ellipse to
        case 5: runs(0xA200, count, 85, 0, 3); break;      // angle ellipse
        case 10: runs(0xA300, count, 63, 2, 1); break;     // arc to
        case 9: runs(0xA400, count, 63, 2, 1); break;      // arc
        case 12: runs(0xA500, count, 63, 2, 1); break;     // clockwise arc to
        case 11: runs(0xA600, count, 63, 2, 1); break;     // clockwise arc
        case 14: runs(0xA700, count, 0xFF, 0, 1); break;   // quadrant x
        case 15: runs(0xA800, count, 0xFF, 0, 1); break;   // quadrant y
        case 18: words.push_back(0xAA00); break;           // no fill
        case 19: words.push_back(0xAB00); break;           // no line
        default: break;
    }
    return words;
}

// The header of an OfficeArt array: its count, room and element size.
void ArrayHeader(xlsArtBytes& out, size_t count, int elementSize)
{
    const int n = static_cast<int>(std::min<size_t>(count, 0xFFFF));
    out.word(n);
    out.word(n);
    out.word(elementSize);
}

// ---- which objects go ----

void xlsBifWriter::objectsToWrite(xlsSheet* sheet, DrawingSheet& drawing)
{
    std::vector<xlsGRObject*> listed;
    std::set<const xlsGRObject*> held;
    xlsGRIterator walk(sheet->getObjList());
    for (xlsGRObject* object = walk.getObj(); object != nullptr; object = walk.next()) {
        if (m_biff8 && Holds(object)) {
            listed.push_back(object);
            held.insert(object);
        } else {
            m_unsupported = true;
        }
    }
    // A member of a group the file does not hold, or that its group does not list, goes on
    // the sheet at its own place.
    std::vector<xlsGRObject*> onSheet;
    for (xlsGRObject* object : listed) {
        const xlsGRObject* parent = object->getParent();
        const bool member = parent != nullptr && held.count(parent) != 0 &&
                            std::find(parent->getChildren().begin(), parent->getChildren().end(), object) !=
                                parent->getChildren().end();
        if (!member) {
            onSheet.push_back(object);
        }
    }
    // Each object goes once, however often a group lists it.
    std::set<const xlsGRObject*>& unwritten = held;
    for (xlsGRObject* object : onSheet) {
        if (!addInDrawingOrder(object, unwritten, -1, 0, drawing)) {
            m_unsupported = true;
        }
    }
    // Members no group on the sheet reaches (groups that are each other's) go on the sheet.
    for (xlsGRObject* object : listed) {
        if (unwritten.count(object) != 0 && !addInDrawingOrder(object, unwritten, -1, 0, drawing)) {
            m_unsupported = true;
        }
    }
}

bool xlsBifWriter::addInDrawingOrder(xlsGRObject* object, std::set<const xlsGRObject*>& unwritten, int parent,
                                     int depth, DrawingSheet& drawing)
{
    if (static_cast<int>(drawing.objects.size()) >= kShapesPerDrawing - 1) {
        return false;
    }
    unwritten.erase(object);
    if (!object->isGroup()) {
        drawing.objects.push_back(object);
        drawing.parents.push_back(parent);
        return true;
    }
    // A group past the depth the reader follows lends its members to the group it is in:
    // their places are the sheet's, in any group's space.
    const bool own = depth < kMostGroupDepth;
    const size_t at = drawing.objects.size();
    if (own) {
        drawing.objects.push_back(object);
        drawing.parents.push_back(parent);
    } else {
        m_unsupported = true;
    }
    const int membersParent = own ? static_cast<int>(at) : parent;
    bool any = false;
    for (xlsGRObject* member : object->getChildren()) {
        if (member != nullptr && member != object && member->getParent() == object && unwritten.count(member) != 0) {
            any = addInDrawingOrder(member, unwritten, membersParent, own ? depth + 1 : depth, drawing) || any;
        }
    }
    if (own && !any) {
        // A group of no member the file holds is no group to read back.
        drawing.objects.erase(drawing.objects.begin() + static_cast<long>(at));
        drawing.parents.erase(drawing.parents.begin() + static_cast<long>(at));
        m_unsupported = true;
        return false;
    }
    return any;
}

void xlsBifWriter::collectDrawingSheets()
{
    if (m_drawingsCollected) {
        return;
    }
    m_drawingsCollected = true;
    for (int i = 0; i < m_book->getSheetCount(); ++i) {
        xlsSheet* sheet = m_book->getSheet(i);
        if (sheet == nullptr || sheet->getObjList() == nullptr) {
            continue;
        }
        DrawingSheet drawing{sheet, static_cast<int>(m_drawingSheets.size()) + 1, {}, {}};
        objectsToWrite(sheet, drawing);
        if (!drawing.objects.empty() && m_drawingSheets.size() >= kMostDrawings) {
            m_unsupported = true;  // a drawing's id is 12 bits of its record
            continue;
        }
        if (!drawing.objects.empty()) {
            m_drawingSheets.push_back(std::move(drawing));
        }
    }
}

const xlsBifWriter::DrawingSheet* xlsBifWriter::drawingOf(const xlsSheet* sheet) const
{
    for (const DrawingSheet& drawing : m_drawingSheets) {
        if (drawing.sheet == sheet) {
            return &drawing;
        }
    }
    return nullptr;
}

int32_t xlsBifWriter::paletteRgb(int32_t index) const
{
    const xlsPalette* palette = m_book->getPalette();
    return ToArtColour(palette != nullptr ? palette->getRGB(index) : 0);
}

// ---- the drawing group ----

void xlsBifWriter::writeDrawingGroup()
{
    collectDrawingSheets();
    if (m_drawingSheets.empty()) {
        return;
    }
    const int sheets = static_cast<int>(m_drawingSheets.size());
    int total = 0;
    for (const DrawingSheet& drawing : m_drawingSheets) {
        total += static_cast<int>(drawing.objects.size());
    }
    xlsArtBytes group;
    group.header(kFdgg, 0, 0, (sheets + 2) * 8);
    group.int32(static_cast<int32_t>(m_drawingSheets.back().objects.size()) + sheets * kShapesPerDrawing + 1);
    group.int32(sheets + 1);
    group.int32(sheets + total);
    group.int32(sheets);
    for (const DrawingSheet& drawing : m_drawingSheets) {
        group.int32(drawing.drawingId);
        group.int32(static_cast<int32_t>(drawing.objects.size()) + 1);
    }
    m_writtenImages.clear();
    xlsArtBytes store;
    for (const DrawingSheet& drawing : m_drawingSheets) {
        for (xlsGRObject* object : drawing.objects) {
            writePattern(store, object);
            writeImage(store, object, false);
        }
    }
    if (!m_writtenImages.empty()) {
        // The instance holds 12 bits: past 4,095 pictures the container's length still holds.
        group.header(kBStoreContainer, 15, std::min(static_cast<int>(m_writtenImages.size()), 0xFFF), store.size());
        group.bytes(store.data());
    }
    group.header(kFopt, 3, 3, 18);
    group.prop(0x00BF, false, false, 0x00080008);
    group.prop(0x0181, false, false, 0x08000009);
    group.prop(0x01C0, false, false, kAutomaticLine);
    group.header(kSplitMenuColours, 0, 4, 16);
    for (int32_t colour : {0x0800000D, 0x0800000C, 0x08000017, 0x100000F7}) {
        group.int32(colour);
    }
    xlsArtBytes container;
    container.header(kDggContainer, 15, 0, group.size());
    container.bytes(group.data());
    start(kMsoDrawingGroup);
    write(container.data().data(), 0, container.size());
    write();
}

// ---- pictures ----

int xlsBifWriter::checkWriteImageIndex(const std::vector<int>& written, int image)
{
    auto at = std::find(written.begin(), written.end(), image);
    return at == written.end() ? 0 : static_cast<int>(at - written.begin()) + 1;
}

int xlsBifWriter::getBlipNumber(const xlsGRObject* object, bool pattern) const
{
    auto at = m_blips.find({object, pattern});
    return at == m_blips.end() ? 0 : at->second;
}

void xlsBifWriter::writePattern(xlsArtBytes& out, xlsGRObject* object)
{
    if (IsPatternFill(object->getBrush()->getPattern())) {
        writeImage(out, object, true);
    }
}

void xlsBifWriter::writeImage(xlsArtBytes& out, xlsGRObject* object, bool pattern)
{
    const int index = object->getBrush()->getImageIndex();
    const xlsImageStruct* image = nullptr;
    std::vector<uint8_t> patternBits;
    int key = 0;
    if (pattern) {
        // A pattern of the brush's own image, else the pattern's bitmap, shared by every
        // object with that pattern.
        const int fill = object->getBrush()->getPattern();
        image = index >= 0 ? m_book->getImage(index) : nullptr;
        key = image != nullptr ? index : -fill;
        if (image == nullptr) {
            patternBits = PatternBitmap(fill);
        }
    } else {
        if (!ShowsPicture(object) || index < 0 || index >= m_book->getImageCount()) {
            return;
        }
        image = m_book->getImage(index);
        key = index;
    }
    if (int place = checkWriteImageIndex(m_writtenImages, key)) {
        m_blips[{object, pattern}] = place;
        return;
    }
    writeBlip(out, image, image == nullptr ? &patternBits : nullptr, pattern);
    m_writtenImages.push_back(key);
    m_blips[{object, pattern}] = static_cast<int>(m_writtenImages.size());
}

void xlsBifWriter::writeEmptyEntry(xlsArtBytes& out)
{
    // Its place in the store stays, so later pictures keep their numbers; what it held is
    // lost, and said.
    out.header(kFbse, 2, 0, kEmptyEntry);
    out.bytes(std::vector<uint8_t>(kEmptyEntry, 0));
    m_unsupported = true;
}

void xlsBifWriter::writeBlip(xlsArtBytes& out, const xlsImageStruct* image, const std::vector<uint8_t>* data,
                             bool pattern)
{
    std::vector<uint8_t> bytes;
    if (data != nullptr) {
        bytes = *data;
    } else if (image != nullptr && image->m_bytes.size() > 0) {
        const auto* from = reinterpret_cast<const uint8_t*>(image->m_bytes.data());
        bytes.assign(from, from + image->m_bytes.size());
    }
    const int blipType = pattern ? kBlipDib : BlipType(image != nullptr ? image->m_kind : kStoredDib);
    if (bytes.empty() || blipType == 0 || (pattern && bytes.size() != kPatternImageSize)) {
        writeEmptyEntry(out);
        return;
    }
    xlsArtBytes blip;
    const bool metafile = blipType == kBlipEmf || blipType == kBlipWmf;
    if (metafile) {
        StoredMetafile stored = StoreMetafile(bytes);
        if (!stored.usable) {
            writeEmptyEntry(out);
            return;
        }
        const BRect bounds = MetafileBounds(stored.head, blipType);
        const std::vector<uint8_t> id = Md4(stored.stored);
        blip.header(kFirstBlipRecord + blipType, 0, StoredKind(blipType),
                    static_cast<int32_t>(stored.stored.size()) + kMetafileHeader);
        blip.bytes(id);
        blip.int32(static_cast<int32_t>(stored.plainSize));
        // The bounds come from the metafile's own header: worked out wide, kept in 32 bits.
        blip.int32(bounds.left), blip.int32(bounds.top);
        blip.int32(units::Clamped(int64_t{bounds.right} + 1)), blip.int32(units::Clamped(int64_t{bounds.bottom} + 1));
        blip.int32(units::Clamped((int64_t{bounds.right} - bounds.left) * 914400 / 96));
        blip.int32(units::Clamped((int64_t{bounds.bottom} - bounds.top) * 914400 / 96));
        blip.int32(static_cast<int32_t>(stored.stored.size()));
        blip.byte(stored.compressed ? kMetafileCompressed : kMetafileStored);
        blip.byte(0xFE);
        blip.bytes(stored.stored);
    } else {
        blip.header(kFirstBlipRecord + blipType, 0, StoredKind(blipType),
                    static_cast<int32_t>(bytes.size()) + kBitmapHeader);
        blip.bytes(Md4(bytes));
        blip.byte(0xFF);
        blip.bytes(bytes);
    }
    const std::vector<uint8_t>& record = blip.data();
    out.header(kFbse, 2, blipType, blip.size() + kEmptyEntry);
    out.byte(blipType);
    out.byte(blipType == kBlipEmf ? 4 : blipType);
    out.bytes(record.data() + 8, 16);  // the blip's identifier
    out.word(0x00FF);
    out.int32(blip.size());
    out.int32(image != nullptr ? std::max(image->m_refCount, 1) : 1);
    out.int32(0);
    out.int32(0);
    out.bytes(record);
}

// ---- a sheet's drawing ----

void xlsBifWriter::writeObjectInfo(xlsSheet* sheet)
{
    if (!m_biff8) {
        writeObjects5(sheet);
        return;
    }
    collectDrawingSheets();
    const DrawingSheet* drawing = drawingOf(sheet);
    if (drawing == nullptr) {
        return;
    }
    // Each shape's container content, and each group's container length: its own shape's
    // and its members' containers with their groups' headers.
    const size_t count = drawing->objects.size();
    std::vector<std::vector<uint8_t>> shapes(count);
    std::vector<ChildSpace> spaces(count);
    std::vector<int32_t> ownLengths(count, -1);
    int32_t groupLength = kArtHeader + kGroupShapeContent;
    for (size_t i = 0; i < count; ++i) {
        xlsGRObject* object = drawing->objects[i];
        const int shapeId = static_cast<int>(i) + 1 + drawing->drawingId * kShapesPerDrawing;
        const int parent = drawing->parents[i];
        if (object->isGroup()) {
            spaces[i] = childSpaceOf(object);
        }
        shapes[i] =
            writeMsofbtSpContainer(object, shapeId, parent >= 0 ? &spaces[static_cast<size_t>(parent)] : nullptr);
        const int32_t length = kArtHeader + static_cast<int32_t>(shapes[i].size()) + (HasText(object) ? kArtHeader : 0);
        const int32_t opened = object->isGroup() ? kArtHeader : 0;
        ownLengths[i] = object->isGroup() ? length : -1;
        for (int up = parent; up >= 0; up = drawing->parents[static_cast<size_t>(up)]) {
            ownLengths[static_cast<size_t>(up)] += length + opened;
        }
        groupLength += length + opened;
    }
    m_drawingId = drawing->drawingId;
    m_shapeCount = static_cast<int>(count) + 1;
    xlsYieldSchedule yields(50);
    for (size_t i = 0; i < count && saving(); ++i, yields.step()) {
        writeObj(drawing->objects[i], shapes[i], i == 0, groupLength, ownLengths[i]);
    }
}

int xlsBifWriter::writeObj(xlsGRObject* object, const std::vector<uint8_t>& shape, bool first, int32_t groupLength,
                           int32_t ownGroupLength)
{
    if (write(object, shape, first, groupLength, ownGroupLength) == 0) {
        return 0;
    }
    start(kObj);
    writeftCmo(object);
    writeftObject(object);
    writeftEnd();
    write();
    if (IsChart(object)) {
        xlsBifChartWriter(static_cast<xlsShapeChart*>(object), this).writeChart();
    } else if (HasText(object)) {
        writeTextObject(object);
    }
    writeObjectName(object);
    return 1;
}

int xlsBifWriter::write(xlsGRObject* object, const std::vector<uint8_t>& shape, bool first, int32_t groupLength,
                        int32_t ownGroupLength)
{
    if (!Holds(object)) {
        return 0;
    }
    xlsArtBytes out;
    if (first) {
        out.header(kDgContainer, 15, 0, 8 + 8 + 8 + groupLength);
        writeMSODRAWINGGROUP(out, groupLength);
    }
    writeMsofbtSpgrContainer(out, object, first, shape, ownGroupLength);
    start(kMsoDrawing);
    write(out.data().data(), 0, out.size());
    write();
    return 1;
}

void xlsBifWriter::writeMSODRAWINGGROUP(xlsArtBytes& out, int32_t groupLength)
{
    out.header(kFdg, 0, m_drawingId, 8);
    out.int32(m_shapeCount);
    out.int32(m_shapeCount - 1 + m_drawingId * kShapesPerDrawing);
    out.header(kSpgrContainer, 15, 0, groupLength);
}

void xlsBifWriter::writeMsofbtSpgrContainer(xlsArtBytes& out, xlsGRObject* object, bool first,
                                            const std::vector<uint8_t>& shape, int32_t ownGroupLength)
{
    if (first) {
        out.header(kSpContainer, 15, 0, kGroupShapeContent);
        out.header(kFspgr, 1, 0, 16);
        out.int32(0), out.int32(0), out.int32(0), out.int32(0);
        out.header(kFsp, 2, 0, 8);
        out.int32(m_drawingId * kShapesPerDrawing);
        out.int32(kGroupAndPatriarch);
    }
    if (ownGroupLength >= 0) {
        out.header(kSpgrContainer, 15, 0, ownGroupLength);
    }
    // The text's client box comes in a record of its own after the OBJ, inside this length.
    out.header(kSpContainer, 15, 0, static_cast<int32_t>(shape.size()) + (HasText(object) ? 8 : 0));
    out.bytes(shape);
}

std::vector<uint8_t> xlsBifWriter::writeMsofbtSpContainer(xlsGRObject* object, int shapeId, const ChildSpace* parent)
{
    xlsArtBytes out;
    int32_t flags = xlsGRObject::getQuadrantFlags(Quadrant(object->getFlipCode()));
    if (object->isGroup()) {
        // The group's own space, which its members' anchors are in.
        const ChildSpace space = childSpaceOf(object);
        out.header(kFspgr, 1, 0, 16);
        out.int32(0), out.int32(0);
        out.int32(units::Clamped(std::llround((space.box[2] - space.box[0]) * space.unitsPerTwip)));
        out.int32(units::Clamped(std::llround((space.box[3] - space.box[1]) * space.unitsPerTwip)));
        flags = (flags & ~0x0A00) | kGroupShapeFlags;
    }
    if (parent != nullptr) {
        flags |= kMemberFlag;
    }
    out.header(kFsp, 2, ShapeType(object), 8);
    out.int32(shapeId);
    out.int32(flags);
    xlsArtBytes table;
    m_complex.clear();
    const int rotation = ((object->getRotation() % 360) + 360) % 360;
    if (rotation != 0) {
        table.prop(0x0004, false, false, Fixed(rotation));
    }
    if (object->isGroup()) {
        writeShapeName(table, object);  // a group draws nothing of its own
    } else {
        writeMsofbtOPT(table, object);
    }
    table.bytes(m_complex);
    out.header(kFopt, 3, table.properties(), table.size());
    out.bytes(table.data());
    if (parent != nullptr) {
        writeChildAnchor(out, object, *parent);
    } else {
        writeMsofbtClientAnchor(out, object);
    }
    out.header(kClientData, 0, 0, 0);
    return out.data();
}

std::array<double, 4> xlsBifWriter::boxTwips(xlsGRObject* object)
{
    using xls_anchor_twips::EdgeTwips;
    const xlsPosRange& anchor = object->getAnchor();
    const std::array<int32_t, 4> offsets = anchorOffsets(object);
    xlsSheet* sheet = object->getSheet();
    if (sheet == nullptr) {
        return {0, 0, 0, 0};
    }
    auto offset = [&offsets](size_t i) { return static_cast<uint16_t>(offsets[i]); };
    return {EdgeTwips(sheet, sheet->getColInfos(), anchor.getCol1(), offset(0), kAnchorColUnit),
            EdgeTwips(sheet, sheet->getRowInfos(), anchor.getRow1(), offset(1), kAnchorRowUnit),
            EdgeTwips(sheet, sheet->getColInfos(), anchor.getCol2(), offset(2), kAnchorColUnit),
            EdgeTwips(sheet, sheet->getRowInfos(), anchor.getRow2(), offset(3), kAnchorRowUnit)};
}

xlsBifWriter::ChildSpace xlsBifWriter::childSpaceOf(xlsGRObject* group)
{
    ChildSpace space;
    space.box = boxTwips(group);
    const double extent = std::max({std::abs(space.box[2] - space.box[0]), std::abs(space.box[3] - space.box[1]), 1.0});
    // Room for members a little outside the group as well.
    space.unitsPerTwip = std::min(kGroupUnitsPerTwip, INT32_MAX / (4 * extent));
    return space;
}

void xlsBifWriter::writeChildAnchor(xlsArtBytes& out, xlsGRObject* object, const ChildSpace& parent)
{
    const std::array<double, 4> box = boxTwips(object);
    auto at = [&parent](double twips, double origin) {
        return units::Clamped(std::llround((twips - origin) * parent.unitsPerTwip));
    };
    out.header(kChildAnchor, 0, 0, 16);
    out.int32(at(box[0], parent.box[0]));
    out.int32(at(box[1], parent.box[1]));
    out.int32(at(box[2], parent.box[0]));
    out.int32(at(box[3], parent.box[1]));
}

// A preset's own properties around the base's, by its body: the standard one, the
// connectors' (a line path, no fill to hit) or the word art's (its text path).
void xlsBifWriter::writePresetOPT(xlsArtBytes& out, xlsGRObject* object)
{
    out.prop(0x00BF, false, false, 0x00080008);
    if (dynamic_cast<const xlsConnectorShape*>(object) != nullptr) {
        out.prop(0x0144, false, false, 4);
        out.prop(0x017F, false, false, 0x00010000);
    } else if (const auto* art = dynamic_cast<const xlsShapeWordArt*>(object)) {
        writeWordArtText(out, *art);
    }
    writeBaseOPT(out, object);
    if (dynamic_cast<const xlsShapeWordArt*>(object) != nullptr) {
        out.prop(0x027F, false, false, 0x00010000);
        out.prop(0x02BF, false, false, 0x000F0001);
        out.prop(0x02FF, false, false, 0x001F0016);
    }
    out.prop(0x03BF, false, false, 0x00080000);
}

void xlsBifWriter::writeWordArtText(xlsArtBytes& out, const xlsShapeWordArt& art)
{
    const xlsWordArtText& text = art.getTextAttributes();
    const BString string = art.getText();
    if (!string.isEmpty()) {
        out.prop(0x00C0, true, true, static_cast<int32_t>(getUnicodeByte(string).size()));
    }
    if (text.fontSize != 36) {
        out.prop(0x00C3, false, false, Fixed(text.fontSize));
    }
    if (!text.faceName.isEmpty()) {
        out.prop(0x00C5, false, true, static_cast<int32_t>(getUnicodeByte(text.faceName).size()));
    }
    uint32_t flags = 0xFFFFD700u;
    flags |= text.textStrike != 0 ? 0x01u : 0u;
    flags |= text.textBold != 0 ? 0x20u : 0u;
    flags |= text.textItalic != 0 ? 0x10u : 0u;
    flags |= text.textPathFlag != 0 ? 0x7000u : 0u;
    out.prop(0x00FF, false, false, static_cast<int32_t>(flags));
}

void xlsBifWriter::writeMsofbtOPT(xlsArtBytes& out, xlsGRObject* object)
{
    if (dynamic_cast<const xlsPresetShape*>(object) != nullptr && Geometry(object) == nullptr) {
        writePresetOPT(out, object);
        return;
    }
    if (IsScribble(object)) {
        out.prop(0x00BF, false, false, kScribbleTextFlags);
    }
    writeBaseOPT(out, object);
}

void xlsBifWriter::writeBaseOPT(xlsArtBytes& out, xlsGRObject* object)
{
    if (IsPicture(object)) {
        out.prop(0x00BF, false, false, 0x00080008);
        if (int blip = getBlipNumber(object, false)) {
            out.prop(0x0104, true, false, blip);
            const xlsImageStruct* image = m_book->getImage(object->getBrush()->getImageIndex());
            BString name = image != nullptr ? image->m_name : BString();
            out.prop(0x0105, false, true, static_cast<int32_t>(getUnicodeByte(name).size()));
        }
    }
    writeGeometry(out, object);
    writeAdjustValue(out, object);
    if (IsScribble(object)) {
        const bool vertices = Geometry(object)->vertices.count() >= 3;
        out.prop(0x017F, false, false, kScribbleGeometryFlags | (vertices ? kScribbleVerticesFlag : 0));
    }
    writeBrush(out, object);
    writePen(out, object);
    writeShadow(out, object);
    writePatternName(out, object);
    writeShapeName(out, object);
    if (IsPicture(object) || IsScribble(object)) {
        out.prop(0x03BF, false, false, 0x00080000);
    }
}

void xlsBifWriter::writeShapeName(xlsArtBytes& out, xlsGRObject* object)
{
    if (!object->getName().isEmpty()) {
        // The shape's name, which the file keeps nowhere else in this version.
        BString terminated = object->getName();
        terminated += BChar(0);
        const std::vector<uint8_t> name = getUnicodeByte(terminated);
        out.prop(0x0380, false, true, static_cast<int32_t>(name.size()));
    }
}

void xlsBifWriter::writeGeometry(xlsArtBytes& out, xlsGRObject* object)
{
    const _tagFreeFormShapeAtts* geometry = Geometry(object);
    if (geometry == nullptr) {
        return;
    }
    out.prop(0x0140, false, false, geometry->left);
    out.prop(0x0141, false, false, geometry->top);
    out.prop(0x0142, false, false, static_cast<int32_t>(int64_t{geometry->left} + geometry->width));
    out.prop(0x0143, false, false, static_cast<int32_t>(int64_t{geometry->top} + geometry->height));
    if (IsScribble(object)) {
        out.prop(0x0144, false, false, kComplexPath);
    }
    // The vertices in 16 bits each when they all fit, as files mostly keep them.
    constexpr uint32_t kMostVertices = 0xFFFF;
    const uint32_t vertices = std::min(geometry->vertices.count(), kMostVertices);
    bool narrow = true;
    for (uint32_t i = 0; i < vertices; ++i) {
        const _tagShapeVertices& v = geometry->vertices[i];
        narrow = narrow && v.x >= 0 && v.x <= 0xFFFF && v.y >= 0 && v.y <= 0xFFFF;
    }
    xlsArtBytes points;
    ArrayHeader(points, vertices, narrow ? 0xFFF0 : 8);
    for (uint32_t i = 0; i < vertices; ++i) {
        const _tagShapeVertices& v = geometry->vertices[i];
        if (narrow) {
            points.word(v.x), points.word(v.y);
        } else {
            points.int32(v.x), points.int32(v.y);
        }
    }
    writeComplex(out, 0x0145, points);
    std::vector<uint16_t> words;
    for (uint32_t i = 0; i < geometry->segments.count(); ++i) {
        for (uint16_t word : SegmentWords(geometry->segments[i])) {
            words.push_back(word);
        }
    }
    words.resize(std::min<size_t>(words.size(), 0xFFFF));
    xlsArtBytes path;
    ArrayHeader(path, words.size(), 2);
    for (uint16_t word : words) {
        path.word(word);
    }
    writeComplex(out, 0x0146, path);
    if (geometry->guides.count() > 0) {
        const uint32_t guides = std::min(geometry->guides.count(), uint32_t{0xFFFF});
        xlsArtBytes formulas;
        ArrayHeader(formulas, guides, 8);
        for (uint32_t i = 0; i < guides; ++i) {
            const _tagCSCalculation& g = geometry->guides[i];
            formulas.word(g.flags);
            for (int16_t p : g.params) {
                formulas.word(p);
            }
        }
        writeComplex(out, 0x0156, formulas);
    }
    // Handles, text rectangles and connection sites go back as the file gave them: without
    // them a reader takes a shape of its own geometry for a plain one.
    for (const xlsShape::KeptGeometryArray& kept : dynamic_cast<const xlsShape*>(object)->getKeptGeometryArrays()) {
        xlsArtBytes array;
        array.bytes(kept.bytes);
        writeComplex(out, kept.propertyId, array);
    }
}

void xlsBifWriter::writeComplex(xlsArtBytes& out, int id, const xlsArtBytes& data)
{
    out.prop(id, false, true, data.size());
    m_complex.insert(m_complex.end(), data.data().begin(), data.data().end());
}

void xlsBifWriter::writeAdjustValue(xlsArtBytes& out, xlsGRObject* object)
{
    const auto* shape = dynamic_cast<const xlsShape*>(object);
    if (shape == nullptr) {
        return;
    }
    const _AdjustValue& adjust = shape->getAdjustValues();
    for (int i = 0; i < 10; ++i) {
        if (adjust.set[static_cast<size_t>(i)]) {
            out.prop(0x0147 + i, false, false, adjust.value[static_cast<size_t>(i)]);
        }
    }
}

void xlsBifWriter::writeBrush(xlsArtBytes& out, xlsGRObject* object)
{
    xlsBrush* brush = object->getBrush();
    const int pattern = brush->getPattern();
    if (pattern == 0) {
        return;
    }
    // A brush read from a file keeps the colours the file gave; one made here has only its
    // palette entries, which go as their colours.
    int32_t o1 = paletteRgb(brush->getFillColor());
    int32_t o2 = paletteRgb(brush->getPatternColor());
    brush->getOriginColor(&o1, &o2);
    const int opacity = object->getOpacity();
    if (IsPatternFill(pattern)) {
        out.prop(0x0180, false, false, 1);
        out.prop(0x0181, false, false, o1);
        if (opacity != 255) {
            out.prop(0x0182, false, false, Opacity(opacity));
        }
        if (o2 != kNoArtColour) {
            out.prop(0x0183, false, false, o2);
        }
        out.prop(0x0186, true, false, getBlipNumber(object, true));
        return;  // the pattern's name comes with the complex data
    }
    if (IsPictureFill(pattern) && !IsPicture(object)) {
        out.prop(0x0180, false, false, pattern == kTextureFill ? 2 : 3);
        if (int blip = getBlipNumber(object, false)) {
            out.prop(0x0186, true, false, blip);
        }
        return;
    }
    writeShadeFill(out, *brush, opacity);
}

void xlsBifWriter::writeShadeFill(xlsArtBytes& out, const xlsBrush& shade, int opacity)
{
    const xlsBrush* brush = &shade;
    const int pattern = brush->getPattern();
    int32_t o1 = paletteRgb(brush->getFillColor());
    int32_t o2 = paletteRgb(brush->getPatternColor());
    brush->getOriginColor(&o1, &o2);
    int32_t angle = 0, focus = 0;
    int32_t to[4] = {0, 0, 0, 0};  // left, top, right, bottom
    const int variant = brush->getGradientVariant();
    const int sub = brush->getGradientSubVariant();
    // The shade from the centre (pattern 68 of variant 6, as a read gives it) goes back as
    // one: written as a linear title shade it would come back straight.
    const bool fromCentre = pattern == kCentreShade && variant == kCentreShadeVariant;
    int row = -1, column = -1;
    if (pattern >= 66 && pattern <= 69 && brush->getGradientAngle() != -1) {
        FindScaleShade(pattern, sub, &row, &column);
    }
    if (fromCentre) {
        out.prop(0x0180, false, false, kFillShadeShape);
        std::fill(std::begin(to), std::end(to), kHalfWay);
    } else if (row >= 0) {
        // A scaled shade (a gradient frame's, which keeps its angle): the cell of its pattern
        // and direction gives the focus and angle it was read from.
        constexpr int kFillShadeScale = 7;
        out.prop(0x0180, false, false, kFillShadeScale);
        focus = xls_art_shades::kRowFocus[row];
        angle = xls_art_shades::kColumnAngle[column];
        if (xls_art_shades::kScaleShades[row][column].backFirst) {
            std::swap(o1, o2);
        }
    } else if (pattern >= 62 && pattern <= 74) {
        out.prop(0x0180, false, false, pattern >= 70 && pattern <= 73 ? 6 : pattern == 74 ? 7 : 8);
        if (pattern == 71) {
            std::fill(std::begin(to), std::end(to), 0x10000);
        } else if (pattern == 72) {
            to[0] = to[2] = 0x10000;
        } else if (pattern == 73) {
            to[1] = to[3] = 0x10000;
        } else if (pattern == 74) {
            focus = sub == 1 ? 100 : 0;
            // A read shade of an angle of its own goes back at it.
            const int32_t degrees = brush->getGradientAngle();
            angle = degrees != -1 ? Fixed(degrees) : 0;
        } else if (pattern <= 69) {
            static constexpr int32_t kFocus[] = {100, 0, -50, 50};
            focus = sub >= 1 && sub <= 4 ? kFocus[sub - 1] : 0;
            angle = variant == 2   ? static_cast<int32_t>(0xFFA60000u)
                    : variant == 3 ? static_cast<int32_t>(0xFF790000u)
                    : variant == 4 ? static_cast<int32_t>(0xFFD30000u)
                                   : 0;
            if ((variant == 1 && pattern == 66) || (variant == 4 && pattern == 65)) {
                std::swap(o1, o2);
            }
        }
    }
    if (pattern == 1) {
        out.prop(0x0180, false, false, 0);
    }
    if (o1 != kArtWhite) {
        out.prop(0x0181, false, false, o1);
    }
    if (opacity != 255) {
        out.prop(0x0182, false, false, Opacity(opacity));
    }
    if (o2 != kArtWhite) {
        out.prop(0x0183, false, false, o2);
    }
    const int32_t values[] = {angle, focus, to[0], to[1], to[2]};
    for (int i = 0; i < 5; ++i) {
        if (values[i] != 0) {
            out.prop(0x018B + i, false, false, values[i]);
        }
    }
    if (to[1] != 0) {
        out.prop(0x0190, false, false, to[3]);
    }
}

void xlsBifWriter::writeNoFillHitTest(xlsArtBytes& out, xlsGRObject* object)
{
    if (dynamic_cast<const xlsConnectorShape*>(object) != nullptr) {
        out.prop(0x01BF, false, false, 0x00110000);  // a line: nothing to fill or hit inside
        return;
    }
    xlsBrush* brush = object->getBrush();
    xlsPen* pen = object->getPen();
    const int pattern = brush->getPattern();
    int32_t value = 0x00110010;
    if (pattern == 0) {
        value = 0x00110000;
    } else if (IsPatternFill(pattern)) {
        value = 0x00150014;
    } else if (m_book->getPalette() != nullptr &&
               m_book->getPalette()->getFixedPaletteIndex(brush->getFillColor()) == kWhiteIndex && brush->isAuto() &&
               pen->isAuto() && pen->getStyle() == xlsPen::kSolid && pen->getWeight() == kDefaultWeight &&
               pen->getRawColor() == kAutomaticLine) {
        value = 0x00010000;
    }
    out.prop(0x01BF, false, false, value);
}

void xlsBifWriter::writePen(xlsArtBytes& out, xlsGRObject* object)
{
    writeNoFillHitTest(out, object);
    const xlsPen& pen = *object->getPen();
    if (pen.getStyle() == xlsPen::kNoLine) {
        out.prop(0x01FF, false, false, 0x00080000);
        return;
    }
    // A pen read from a file keeps the colour the file gave; one made here its palette's.
    int32_t colour = pen.getRawColor();
    if (colour == 0 && pen.getColor() != 0) {
        colour = paletteRgb(pen.getColor());
    }
    if (colour != 0) {
        out.prop(0x01C0, false, false, colour);
    }
    if (pen.getWeight() != kDefaultWeight) {
        out.prop(0x01CB, false, false, std::clamp(pen.getWeight(), 0, xlsPen::kMaxWeight) * 635);
    }
    static constexpr int kDashing[] = {0, 0, 2, 5, 6, 8, 7, 9, 10, 4};  // by style 0 to 9
    const int style = pen.getStyle();
    if (style >= 2 && style <= 9) {
        out.prop(0x01CE, false, false, kDashing[style]);
    }
    writeArrow(out, pen);
    out.prop(0x01FF, false, false, 0x00080008);
}

void xlsBifWriter::writeArrow(xlsArtBytes& out, const xlsPen& source)
{
    xlsPen pen(source);
    if (pen.getArrow() == nullptr || !pen.checkArrowIsValid() || pen.getArrow() == nullptr) {
        return;
    }
    const xlsDrawArrow* arrow = pen.getArrow();
    int startWidth = 1, startLength = 1, endWidth = 1, endLength = 1;
    arrow->getArrowWidthLength(startWidth, startLength, endWidth, endLength);
    static constexpr int kHeads[] = {0, 1, 5, 2, 3, 4};  // by kind 0 to 5
    auto head = [&out](int kind, int headId, int widthId, int width, int length) {
        if (kind < 1 || kind > 5) {
            return;
        }
        out.prop(headId, false, false, kHeads[kind]);
        // Medium is the format's default; narrow and short are written as wide and long are.
        if (width != 1) {
            out.prop(widthId, false, false, width);
        }
        if (length != 1) {
            out.prop(widthId + 1, false, false, length);
        }
    };
    head(arrow->getStartKind(), 0x01D0, 0x01D2, startWidth, startLength);
    head(arrow->getEndKind(), 0x01D1, 0x01D4, endWidth, endLength);
}

void xlsBifWriter::writeShadow(xlsArtBytes& out, xlsGRObject* object)
{
    const auto* shape = dynamic_cast<const xlsShape*>(object);
    const xlsShadow* shadow = shape != nullptr ? shape->getShadow() : nullptr;
    if (shadow == nullptr) {
        return;
    }
    const bool on = shadow->type >= 0 && shadow->type < kShadowTypes;
    auto nonZero = [&out](int id, int32_t value) {
        if (value != 0) {
            out.prop(id, false, false, value);
        }
    };
    auto twips = [](int32_t v) { return units::Stored(v, units::kTwips, units::kEmu); };
    auto scale = [](int32_t v) { return units::Stored(v, units::kTwips, units::kShadowUnits); };
    if (on) {
        nonZero(0x0200, shadow->type);
    }
    const int32_t colour = ShadowArtColour(shadow->colour);
    if (colour != kShadowColour) {
        out.prop(0x0201, false, false, colour);
    }
    if (!on) {
        if (colour != kShadowColour) {
            out.prop(0x023F, false, false, kShadowColourOnly);
        }
        return;
    }
    if (const int32_t highlight = ShadowArtColour(shadow->highlight); highlight != kShadowHighlight) {
        out.prop(0x0202, false, false, highlight);
    }
    if (shadow->opacity != units::kOpaque) {
        out.prop(0x0204, false, false, Opacity(shadow->opacity));
    }
    nonZero(0x0205, twips(shadow->offsetX));
    nonZero(0x0206, twips(shadow->offsetY));
    nonZero(0x0207, twips(shadow->secondOffsetX));
    nonZero(0x0208, twips(shadow->secondOffsetY));
    // Each written unless it is what the reader takes when it is absent.
    const std::array<int32_t, 6> scales{{shadow->scaleXToX, shadow->scaleYToX, shadow->scaleXToY, shadow->scaleYToY,
                                         shadow->perspectiveX, shadow->perspectiveY}};
    const xlsBifShadow absent;
    for (size_t i = 0; i < scales.size(); ++i) {
        if (scales[i] != absent.scales[i]) {
            out.prop(0x0209 + static_cast<int>(i), false, false, scale(scales[i]));
        }
    }
    nonZero(0x0210, scale(shadow->originX));
    nonZero(0x0211, scale(shadow->originY));
    out.prop(0x023F, false, false, kShadowOn);
}

void xlsBifWriter::writePatternName(xlsArtBytes& out, xlsGRObject* object)
{
    if (!IsPatternFill(object->getBrush()->getPattern())) {
        return;
    }
    // The objects keep no pattern name: an empty one, as the property table expects one.
    const std::vector<uint8_t> name = getUnicodeByte(BString());
    out.prop(0x0187, true, true, static_cast<int32_t>(name.size()));
}

std::vector<uint8_t> xlsBifWriter::getUnicodeByte(const BString& text)
{
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < text.length(); ++i) {
        const uint16_t unit = text.at(i).unicode;
        bytes.push_back(static_cast<uint8_t>(unit));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    m_complex.insert(m_complex.end(), bytes.begin(), bytes.end());
    return bytes;
}

std::array<int32_t, 4> xlsBifWriter::anchorOffsets(xlsGRObject* object)
{
    const xlsPosRange& anchor = object->getAnchor();
    xlsSheet* sheet = object->getSheet();
    std::array<int32_t, 4> offsets = {anchor.m_left, anchor.m_top, anchor.m_right, anchor.m_bottom};
    if (sheet != nullptr && (object->isAbsoluteOffsets() || sheet->isAbsoluteAnchors())) {
        offsets[0] =
            sheet->convertOffset(sheet->getColInfos(), false, anchor.getCol1(), offsets[0], kAnchorColUnit, false);
        offsets[1] =
            sheet->convertOffset(sheet->getRowInfos(), true, anchor.getRow1(), offsets[1], kAnchorRowUnit, false);
        offsets[2] =
            sheet->convertOffset(sheet->getColInfos(), false, anchor.getCol2(), offsets[2], kAnchorColUnit, false);
        offsets[3] =
            sheet->convertOffset(sheet->getRowInfos(), true, anchor.getRow2(), offsets[3], kAnchorRowUnit, false);
    }
    // Parts of a cell: past its edge (or below 0) they would name a place in another cell.
    for (size_t i = 0; i < offsets.size(); ++i) {
        offsets[i] = std::clamp(offsets[i], 0, (i % 2 == 0 ? kAnchorColUnit : kAnchorRowUnit) - 1);
    }
    return offsets;
}

void xlsBifWriter::writeMsofbtClientAnchor(xlsArtBytes& out, xlsGRObject* object)
{
    const xlsPosRange& anchor = object->getAnchor();
    const std::array<int32_t, 4> offsets = anchorOffsets(object);
    auto cell = [this](int at, int last) {
        if (at < 0 || at > last) {
            m_unsupported = true;
        }
        return std::clamp(at, 0, last);
    };
    out.header(kArtClientAnchor, 0, 0, 18);
    out.word(0);
    out.word(cell(anchor.getCol1(), m_limits.lastCol));
    out.word(offsets[0]);
    out.word(cell(anchor.getRow1(), m_limits.lastRow));
    out.word(offsets[1]);
    out.word(cell(anchor.getCol2(), m_limits.lastCol));
    out.word(offsets[2]);
    out.word(cell(anchor.getRow2(), m_limits.lastRow));
    out.word(offsets[3]);
}

// ---- OBJ and text ----

void xlsBifWriter::writeftCmo(xlsGRObject* object)
{
    // Locked and printed as the object is; filled and lined automatically.
    const int flags = (object->isLocked() ? 0x0001 : 0) | (object->isPrinted() ? 0x0010 : 0) | 0x6000;
    for (int word : {kObjCmo, 0x12, ObjType(object), object->getID(), flags, 0, 0, 0, 0x00B1, 0, 0}) {
        write(static_cast<int16_t>(word));
    }
}

void xlsBifWriter::writeftObject(xlsGRObject* object)
{
    if (object->isGroup()) {
        for (int word : {kObjGmo, 2, 0}) {
            write(static_cast<int16_t>(word));
        }
        return;
    }
    if (IsPicture(object)) {
        for (int word : {kObjCf, 2, 0xFFFF, kObjPioGrbit, 2, 0}) {
            write(static_cast<int16_t>(word));
        }
    }
}

void xlsBifWriter::writeftEnd()
{
    write(int16_t{0});
    write(int16_t{0});
}

void xlsBifWriter::writeTextObject(xlsGRObject* object)
{
    xlsArtBytes box;
    box.header(kClientTextbox, 0, 0, 0);
    start(kMsoDrawing);
    write(box.data().data(), 0, box.size());
    write();

    const BString text = cutText(object->getText(), kLongestText);
    const int count = static_cast<int>(text.length());
    std::vector<KDWxlsFormatInfo> runs;
    for (const KDWxlsFormatInfo& run : object->getTextRuns()) {
        if (run.start >= 0 && run.start < count && (runs.empty() || run.start > runs.back().start)) {
            runs.push_back(run);
        }
    }
    if (count > 0) {
        if (runs.empty() || runs.front().start != 0) {
            runs.insert(runs.begin(), KDWxlsFormatInfo{0, runs.empty() ? 0 : runs.front().font});
        }
        // The last run marks the text's end.
        runs.push_back(KDWxlsFormatInfo{count, runs.back().font});
    } else {
        runs.clear();
    }
    const int align = object->getTextAlign();
    const int low = align & 0x0F;
    const int horizontal = low == 2 || low == 5 ? 2 : low == 3 ? 3 : 1;
    const int verticalCode = align >> 4 & 0x0F;
    const int vertical = verticalCode == 1 ? 0x10 : verticalCode == 2 ? 0x18 : 8;
    start(kTxo);
    write(static_cast<int16_t>((horizontal | vertical | 0x100) * 2));
    write(static_cast<int16_t>(object->getTextRotation()));
    writeZeroes(6);
    write(static_cast<int16_t>(count));
    write(static_cast<int16_t>(8 * runs.size()));
    writeZeroes(4);
    write();
    if (count == 0) {
        return;
    }
    start(kContinue);
    writeString(text, count);
    write();
    start(kContinue);
    for (const KDWxlsFormatInfo& run : runs) {
        // A font the file has no record of (the missing fifth, or past the list) is the first.
        const bool known = run.font >= 0 && run.font < m_book->getFontCount() && run.font != xlsBook::kMissingFont;
        write(static_cast<int16_t>(run.start));
        write(static_cast<int16_t>(known ? run.font : 0));
        write(int32_t{0});
    }
    write();
}

void xlsBifWriter::writeStringNoUnicode(const BString& text)
{
    // The string's characters as bytes whatever they are: Excel 5's object names.
    const bool wide = m_biff8;
    m_biff8 = false;
    writeStringByte(text);
    m_biff8 = wide;
}
