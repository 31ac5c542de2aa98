// The walk over the OfficeArt records of one drawing record: containers, the shape record,
// anchors, the property table with its complex data, and the picture store.
#include "sheetbiff/xls_bif_object_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "sheetmodel/xls_book.h"

namespace {

// Every drawing record opens with version and instance, type and length.
constexpr int kArtHeaderSize = 8;
constexpr int kDrawingGroup = 0xF000;
constexpr int kPictureStore = 0xF001;
constexpr int kDrawing = 0xF002;
constexpr int kGroupContainer = 0xF003;
constexpr int kShapeContainer = 0xF004;
constexpr int kSolverContainer = 0xF005;
constexpr int kPictureEntry = 0xF007;
constexpr int kShapeRecord = 0xF00A;
constexpr int kProperties = 0xF00B;
constexpr int kChildAnchor = 0xF00F;
constexpr int kClientAnchor = 0xF010;
constexpr int kFirstBlip = 0xF018;
constexpr int kLastBlip = 0xF117;
// The fixed part of a picture-store entry, before its name and embedded picture.
constexpr int kPictureEntryFixed = 36;
constexpr int kGroupShapeType = 209;
constexpr int kDefaultShapeType = 206;
constexpr int kPictureFrameShape = 75;

}  // namespace

xlsBifObjectReader::xlsBifObjectReader(xlsBifReader* reader, xlsSheet* sheet) : m_reader(reader), m_sheet(sheet)
{
    resetShape();
}

xlsBifObjectReader::~xlsBifObjectReader() { freeGeometryAtts(m_geometry); }

void xlsBifObjectReader::resetShape()
{
    m_pictureIndex = -1;
    m_pictureName = BString();
    m_fsp = tagFSP{};
    m_shapeType = 0;
    m_hasShape = m_isGroup = m_isChild = false;
    m_flips = 0;
    m_rotation = 0;
    m_shapeName = BString();
    m_patternName = BString();
    m_arrowHead = {};
    m_arrowSize = {{1, 1, 1, 1}};
    m_shadow.reset();
    m_textEffect = xlsBifTextEffect();
    m_geometryRect = BRect{0, 0, 21600, 21600};
    m_adjust = AdjustValue{};
    m_fixedPointMarks = 0;
    freeGeometryAtts(m_geometry);
    m_geometry = nullptr;
    m_keptArrays.clear();
    m_hasVertices = false;
    m_connectionSites = false;
    m_anchor = xlsPosRange();
    m_hasAnchor = false;
    m_childAnchor = BRect{0, 0, 0, 0};
    m_hasChildAnchor = false;
    applyDefaultShapeStyle(0);
}

void xlsBifObjectReader::applyDefaultShapeStyle(int shapeType)
{
    m_lineWidth = 9525;
    m_fillType = m_dashing = shapeType == kPictureFrameShape ? -1 : 0;
    m_fillColour = m_fillBackColour = 0xFFFFFF;
    m_opacity = 255;
    m_fillPicture = 0;
    m_fillAngle = m_fillFocus = 0;
    m_fillTo = {};
    m_lineColour = 0;
    m_fillColourGiven = m_lineColourGiven = false;
}

// ---- record helpers ----

bool xlsBifObjectReader::checkRecordLength(int64_t& remaining, int64_t length)
{
    if (length < 0 || length > remaining) {
        remaining = -1;
        return false;
    }
    remaining -= length;
    return true;
}

bool xlsBifObjectReader::Read(uint8_t* out, int64_t n)
{
    if (n < 0 || n > m_length - m_at) {
        m_cut = true;
        int64_t have = std::max<int64_t>(0, std::min(n, m_length - m_at));
        if (out != nullptr && have > 0) {
            std::memcpy(out, m_data + m_at, static_cast<size_t>(have));
            std::memset(out + have, 0, static_cast<size_t>(n - have));
        } else if (out != nullptr && n > 0) {
            std::memset(out, 0, static_cast<size_t>(n));
        }
        m_at = m_length;
        return false;
    }
    if (out != nullptr && n > 0) {
        std::memcpy(out, m_data + m_at, static_cast<size_t>(n));
    }
    m_at += n;
    return true;
}

bool xlsBifObjectReader::skip(int64_t n) { return Read(nullptr, n); }

int xlsBifObjectReader::readByte()
{
    uint8_t b = 0;
    Read(&b, 1);
    return b;
}

int xlsBifObjectReader::readWord()
{
    uint8_t b[2] = {};
    Read(b, 2);
    return b[0] | b[1] << 8;
}

int xlsBifObjectReader::readShort() { return static_cast<int16_t>(readWord()); }

int32_t xlsBifObjectReader::readInt()
{
    uint8_t b[4] = {};
    Read(b, 4);
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
}

bool xlsBifObjectReader::readHeader(int* verInstance, int* type, int64_t* length)
{
    if (m_length - m_at < kArtHeaderSize) {
        return false;
    }
    *verInstance = readWord();
    *type = readWord();
    *length = static_cast<uint32_t>(readInt());
    return true;
}

BString xlsBifObjectReader::readUniCodeString(int64_t bytes)
{
    bytes = std::max<int64_t>(0, std::min(bytes, m_length - m_at));
    BString text;
    for (int64_t i = 0; i + 1 < bytes; i += 2) {
        uint16_t c = static_cast<uint16_t>(m_data[m_at + i] | m_data[m_at + i + 1] << 8);
        if (c == 0) {
            break;  // names end at their terminator
        }
        text += BChar(c);
    }
    m_at += bytes;
    return text.stripWhiteSpace();
}

// ---- the walk ----

void xlsBifObjectReader::readMSODrawing(const uint8_t* data, int length, xlsBook* book)
{
    resetShape();
    m_data = data;
    m_length = std::max(0, length);
    m_at = 0;
    m_cut = false;
    m_book = book;
    xlsYieldSchedule progress(50);
    int64_t remaining = m_length;
    while (remaining >= kArtHeaderSize) {
        progress.step();
        if (!walkRecord(remaining, book)) {
            m_cut = true;
            break;
        }
    }
    m_data = nullptr;
    m_length = m_at = 0;
}

bool xlsBifObjectReader::walkRecord(int64_t& remaining, xlsBook* book)
{
    int verInstance = 0, type = 0;
    int64_t length = 0;
    if (!readHeader(&verInstance, &type, &length) || !checkRecordLength(remaining, kArtHeaderSize)) {
        return false;
    }
    switch (type) {
        case kDrawingGroup: remaining = std::min<int64_t>(length, m_length - m_at); return true;
        case kPictureStore:
        case kDrawing:
        case kSolverContainer: return true;  // their children follow
        case kGroupContainer: return enterGroup(length);
        case kShapeContainer:
            // One record may hold several shapes (the patriarch and the first one): each
            // starts from the defaults.
            resetShape();
            takeFromGroup(length);
            return true;
        default: break;
    }
    // A record that does not fit in what is left ends the walk.
    if (length > remaining || length > m_length - m_at) {
        return false;
    }
    int64_t end = m_at + length;
    switch (type) {
        case kPictureEntry: readPictureEntry(length, book); break;
        case kShapeRecord: readShape(verInstance); break;
        case kProperties: readProperties(verInstance >> 4, length); break;
        case kChildAnchor: readChildAnchor(length); break;
        case kClientAnchor: readClientAnchor(length); break;
        default: break;
    }
    m_at = end;  // whatever the record's reader took, the next record starts at its place
    return checkRecordLength(remaining, length);
}

bool xlsBifObjectReader::enterGroup(int64_t length)
{
    if (!m_groups.empty()) {
        // The new group's bytes come out of the open one; a container longer than what its
        // parent has left is not believed, and the walk ends.
        int64_t& parent = m_groups.back();
        if (length + kArtHeaderSize > parent) {
            parent = -1;
            return false;
        }
        parent -= length + kArtHeaderSize;
        if (static_cast<int>(m_groups.size()) >= kMaxGroupDepth) {
            return false;
        }
    }
    m_groups.push_back(length);
    return true;
}

void xlsBifObjectReader::takeFromGroup(int64_t length)
{
    if (m_groups.empty()) {
        return;
    }
    m_groups.back() -= length + kArtHeaderSize;
    // Groups whose bytes are all read close; their parents go on.
    while (!m_groups.empty() && m_groups.back() <= 0) {
        m_groups.pop_back();
    }
}

void xlsBifObjectReader::readShape(int verInstance)
{
    m_shapeType = verInstance >> 4;
    m_fsp.words[0] = static_cast<uint32_t>(readInt());
    m_fsp.words[1] = static_cast<uint32_t>(readInt());
    m_hasShape = true;
    const uint32_t flags = m_fsp.words[1];
    m_isGroup = (flags & 1) != 0;
    m_isChild = (flags & 2) != 0;
    m_flips = static_cast<int>(flags >> 6 & 3);
    if (m_isGroup && m_shapeType == 0) {
        m_shapeType = kGroupShapeType;
    } else if (!m_isGroup && (m_shapeType == 0 || m_shapeType == 100)) {
        m_shapeType = kDefaultShapeType;
    }
    applyDefaultShapeStyle(m_shapeType);
}

void xlsBifObjectReader::readChildAnchor(int64_t length)
{
    if (length == 8) {
        m_childAnchor = BRect{readShort(), readShort(), readShort(), readShort()};
    } else if (length >= 16) {
        m_childAnchor = BRect{readInt(), readInt(), readInt(), readInt()};
    } else {
        return;
    }
    m_hasChildAnchor = true;
}

void xlsBifObjectReader::readClientAnchor(int64_t length)
{
    if (length < 18) {
        return;
    }
    skip(2);
    int col1 = readWord(), dx1 = readShort(), row1 = readWord(), dy1 = readShort();
    int col2 = readWord(), dx2 = readShort(), row2 = readWord(), dy2 = readShort();
    m_anchor.set(row1, col1, row2, col2);
    setAnchorOffsets(m_anchor, dx1, dy1, dx2, dy2);
    m_hasAnchor = true;
}

void xlsBifObjectReader::setAnchorOffsets(xlsPosRange& anchor, int left, int top, int right, int bottom)
{
    constexpr int kAcrossColumn = 1024;
    constexpr int kDownRow = 256;
    anchor.m_left = static_cast<uint16_t>(std::clamp(left, 0, kAcrossColumn));
    anchor.m_top = static_cast<uint16_t>(std::clamp(top, 0, kDownRow));
    anchor.m_right = static_cast<uint16_t>(std::clamp(right, 0, kAcrossColumn));
    anchor.m_bottom = static_cast<uint16_t>(std::clamp(bottom, 0, kDownRow));
}

// ---- the picture store ----

void xlsBifObjectReader::readPictureEntry(int64_t length, xlsBook* book)
{
    if (book == nullptr || book->getImageCount() >= kMaxPictures) {
        return;
    }
    auto image = std::make_unique<xlsImageStruct>();
    if (length >= kPictureEntryFixed + 1) {
        skip(2 + 16 + 2);  // the two type bytes, the identifier, the tag
        int64_t size = static_cast<uint32_t>(readInt());
        image->m_refCount = readInt();
        readInt();  // the delay offset: a workbook embeds its pictures, see below
        skip(1);
        int nameLength = readByte();
        skip(2);
        int64_t left = length - kPictureEntryFixed;
        // The embedded picture must lie inside the entry: a size or name that reaches past
        // it leaves the slot empty so that later indexes still match. A picture kept only
        // at a delay offset is not followed: a workbook has no delay stream.
        if (nameLength <= left) {
            image->m_name = readUniCodeString(nameLength);
            left -= nameLength;
            std::vector<uint8_t> bytes;
            int instance = 0;
            if (size > 0 && size <= left && readEmbeddedPicture(size, bytes, &instance)) {
                // A refused request leaves the slot empty, as a picture the entry cannot hold.
                if (bytes.size() <= UINT32_MAX && image->m_bytes.resize(static_cast<uint32_t>(bytes.size())) != 0) {
                    if (!bytes.empty()) {
                        std::memcpy(image->m_bytes.data(), bytes.data(), bytes.size());
                    }
                    image->m_kind = instance;
                }
            }
        }
    }
    book->AddImage(image.release());
}

bool xlsBifObjectReader::readEmbeddedPicture(int64_t length, std::vector<uint8_t>& bytes, int* instance)
{
    int verInstance = 0, type = 0;
    int64_t blipLength = 0;
    if (!readHeader(&verInstance, &type, &blipLength) || type < kFirstBlip || type > kLastBlip) {
        return false;
    }
    blipLength = std::min(blipLength, length - kArtHeaderSize);
    int kind = verInstance >> 4;
    int header = 0;
    switch (kind) {
        case 0x216:  // WMF
        case 0x3D4:  // EMF
            header = 50;
            break;
        case 0x46A:  // JPEG
        case 0x6E0:  // PNG
        case 0x7A8:  // DIB
            header = 17;
            break;
        case 0x6E1:  // PNG with two identifiers
            header = 33;
            kind = 0x6E0;
            break;
        default: return false;
    }
    if (blipLength < header) {
        return false;
    }
    skip(header);
    bytes.resize(static_cast<size_t>(blipLength - header));
    if (!bytes.empty() && !Read(bytes.data(), static_cast<int64_t>(bytes.size()))) {
        return false;
    }
    *instance = kind;
    return true;
}
