// The shape's property table: simple values into the shape settings, complex data (names,
// WordArt text, geometry arrays) read in table order, each exactly its byte count.
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "sheetbiff/xls_bif_object_reader.h"
#include "shapes/kdw_shape.h"
#include "xls_art_units.h"

namespace {

constexpr int kComplexFlag = 0x8000;
constexpr int kIdMask = 0x3FFF;
constexpr int kPropertySize = 6;
constexpr int kArrayHeader = 6;
constexpr int kGuideSize = 8;
constexpr int kHandleSize = 36;

int ArrowHead(int32_t value)
{
    switch (value) {
        case 1: return 1;
        case 2: return 3;
        case 3: return 4;
        case 4: return 5;
        case 5: return 2;
        default: return 0;
    }
}

namespace units = xls_art_units;

int32_t EmuToTwips(int32_t emu) { return units::Read(emu, units::kTwips, units::kEmu); }
int32_t ShadowScale(int32_t value) { return units::Read(value, units::kTwips, units::kShadowUnits); }
static_assert(units::Read(units::kFileUnitScale, units::kTwips, units::kShadowUnits) == xlsShadow::kUnitScale);
// A copy of the array a geometry property points to.
template <typename T>
intptr_t Duplicate(intptr_t value)
{
    auto* copy = new BArray<T>();
    copy->TqDuplicate(*reinterpret_cast<BArray<T>*>(value));
    return reinterpret_cast<intptr_t>(copy);
}

int ToOpacity(int32_t value) { return std::clamp(units::Read(value, units::kOpaque, units::kFileOpaque), 0, 255); }

}  // namespace

namespace {

// The complex properties that are arrays with a 6-byte header (count, room, element size).
bool IsArrayProperty(int id)
{
    switch (id) {
        case 0x0145:  // vertices
        case 0x0146:  // segments
        case 0x0151:  // connection sites
        case 0x0152:  // their directions
        case 0x0155:  // adjust handles
        case 0x0156:  // guides
        case 0x0157:  // text rectangles
            return true;
        default: return false;
    }
}

// The bytes of an array's elements as its header (count, room, element size) gives them.
int64_t ElementBytes(const uint8_t* header)
{
    const int64_t count = header[0] | header[1] << 8;
    int64_t element = header[4] | header[5] << 8;
    if (element == 0xFFF0) {
        element = 4;  // two 16-bit halves
    }
    return count * element;
}

// The arrays a shape of its own geometry keeps only to write them again.
bool IsKeptArray(int id) { return id == 0x0151 || id == 0x0152 || id == 0x0155 || id == 0x0157; }

// Whether `size` bytes at `at` are an array whose header tells exactly their length: only
// such an array is kept, so that what a save writes again never claims bytes it lacks.
bool IsWholeArray(const uint8_t* at, int64_t size)
{
    return size >= kArrayHeader && kArrayHeader + ElementBytes(at) == size;
}

}  // namespace

int64_t xlsBifObjectReader::arrayDataSize(int64_t size, int64_t left) const
{
    // Some writers (LibreOffice among them) give an array's size without its header: the
    // elements alone. The data then runs on past the size by the header.
    if (size < 0 || left < kArrayHeader || m_at + kArrayHeader > m_length) {
        return size;
    }
    const bool headerLeftOut = ElementBytes(m_data + m_at) == size && size + kArrayHeader <= left;
    return headerLeftOut ? size + kArrayHeader : size;
}

void xlsBifObjectReader::readProperties(int count, int64_t length)
{
    // The table's entries and their complex data all lie in the record.
    const int64_t recordEnd = m_at + length;
    count = static_cast<int>(std::min<int64_t>(count, length / kPropertySize));
    struct Complex {
        int id;
        int64_t size;
    };
    std::vector<Complex> complex;
    int64_t complexLeft = length - int64_t{count} * kPropertySize;
    for (int i = 0; i < count; ++i) {
        int raw = readWord();
        int32_t value = readInt();
        int id = raw & kIdMask;
        if ((raw & kComplexFlag) != 0) {
            int64_t size = static_cast<uint32_t>(value);
            if (size > complexLeft) {
                size = -1;  // claims more than the record holds: nothing after it is read
            } else {
                complexLeft -= size;
            }
            complex.push_back({id, size});
        } else {
            setProperty(id, value);
        }
    }
    for (const Complex& c : complex) {
        const int64_t size = IsArrayProperty(c.id) ? arrayDataSize(c.size, recordEnd - m_at) : c.size;
        if (size < 0 || size > recordEnd - m_at) {
            break;
        }
        int64_t end = m_at + size;
        if (IsKeptArray(c.id) && IsWholeArray(m_data + m_at, size)) {
            m_keptArrays.push_back({c.id, std::vector<uint8_t>(m_data + m_at, m_data + end)});
        }
        readComplex(c.id, size);
        m_at = end;
    }
}

void xlsBifObjectReader::setProperty(int id, int32_t value)
{
    xlsBifShadow* shadow = nullptr;
    if (id >= 512 && id <= 575) {
        if (m_shadow == nullptr) {
            m_shadow = std::make_unique<xlsBifShadow>();
        }
        shadow = m_shadow.get();
    }
    switch (id) {
        case 4: m_rotation = value / 65536; break;
        case 194: m_textEffect.alignment = value; break;
        case 195: m_textEffect.size = value / 65536; break;
        case 250: m_textEffect.bold = (value & 0x20) != 0; break;
        case 251: m_textEffect.italic = (value & 0x10) != 0; break;
        case 252: m_textEffect.underline = (value & 0x08) != 0; break;
        case 255:
            m_textEffect.strikethrough = (value & 1) != 0;
            m_textEffect.bold = (value & 0x20) != 0;
            m_textEffect.italic = (value & 0x10) != 0;
            m_textEffect.vertical = (value & 0x7000) == 0x7000;
            break;
        case 260: m_pictureIndex = value - 1; break;
        case 320: m_geometryRect.left = value; break;
        case 321: m_geometryRect.top = value; break;
        case 322: m_geometryRect.right = value; break;
        case 323: m_geometryRect.bottom = value; break;
        case 344: m_connectionSites = true; break;
        case 384: m_fillType = value; break;
        case 385:
            m_fillColour = value;
            m_fillColourGiven = true;
            if (m_fillType == -1) {
                m_fillType = 0;
            }
            break;
        case 386: m_opacity = ToOpacity(value); break;
        case 387: m_fillBackColour = value; break;
        case 390: m_fillPicture = value; break;
        case 395: m_fillAngle = value; break;
        case 396: m_fillFocus = value; break;
        case 397:
        case 398:
        case 399:
        case 400: m_fillTo[static_cast<size_t>(id - 397)] = value; break;
        case 447:
            if ((value & 0x100000) != 0 && (value & 0x10) == 0) {
                m_fillType = -1;
                m_fillPicture = 0;
            }
            break;
        case 448:
            m_lineColour = value;
            m_lineColourGiven = true;
            m_dashing = 0;
            break;
        case 459: m_lineWidth = value; break;
        case 462: m_dashing = value; break;
        case 464:
        case 465: m_arrowHead[static_cast<size_t>(id - 464)] = ArrowHead(value); break;
        case 466:
        case 467:
        case 468:
        case 469: m_arrowSize[static_cast<size_t>(id - 466)] = value; break;
        case 511:
            if ((value & 0x80000) != 0 && (value & 0x08) == 0) {
                m_dashing = -1;
            }
            break;
        case 512: shadow->type = value; break;
        case 513: shadow->colour = value; break;
        case 514: shadow->highlight = value; break;
        case 516: shadow->opacity = ToOpacity(value); break;
        case 517: shadow->offsetX = EmuToTwips(value); break;
        case 518: shadow->offsetY = EmuToTwips(value); break;
        case 519: shadow->secondOffsetX = EmuToTwips(value); break;
        case 520: shadow->secondOffsetY = EmuToTwips(value); break;
        case 528: shadow->originX = ShadowScale(value); break;
        case 529: shadow->originY = ShadowScale(value); break;
        case 575:
            // A shadow switched on without a type is the format's default, the offset one.
            if ((value & 2) == 0) {
                shadow->type = xlsBifShadow::kNone;
            } else if (shadow->type == xlsBifShadow::kNone) {
                shadow->type = 0;
            }
            break;
        default:
            if (id >= 327 && id <= 336) {
                size_t i = static_cast<size_t>(id - 327);
                m_adjust.value[i] = (m_fixedPointMarks & (1u << i)) != 0 ? value / 65536 : value;
                m_adjust.set[i] = true;
            } else if (id >= 521 && id <= 526) {
                shadow->scales[static_cast<size_t>(id - 521)] = ShadowScale(value);
            }
            break;
    }
}

void xlsBifObjectReader::readComplex(int id, int64_t size)
{
    switch (id) {
        case 192: m_textEffect.text = readUniCodeString(size); break;
        case 197: m_textEffect.fontName = readUniCodeString(size); break;
        case 261: m_pictureName = readUniCodeString(size); break;
        case 391: m_patternName = readUniCodeString(size); break;
        case 896: m_shapeName = readUniCodeString(size); break;
        case 325: readVertices(size); break;
        case 326: readSegments(size); break;
        case 339:
        case 340: readLimo(id == 339 ? 5 : 6, size >= 4 ? readInt() : 0); break;
        case 341: readAdjustHandles(size); break;
        case 342: readGuides(size); break;
        default: break;  // the caller moves past it
    }
}

// ---- geometry ----

bool xlsBifObjectReader::isComputedPreset() const { return isCustomAutoShape(static_cast<int16_t>(m_shapeType)); }

bool xlsBifObjectReader::readArrayHeader(int64_t size, int* count, int* elementSize)
{
    if (size < kArrayHeader) {
        return false;
    }
    *count = readWord();
    readWord();  // allocated
    *elementSize = readWord();
    return true;
}

bool xlsBifObjectReader::addGeometry(int kind, intptr_t value)
{
    if (m_geometry == nullptr) {
        m_geometry = new BArray<_tagShapeProperty>();
    }
    return m_geometry->Add(_tagShapeProperty{static_cast<int16_t>(kind), value}) != nullptr;
}

void xlsBifObjectReader::startGeometry()
{
    if (m_hasVertices) {
        return;
    }
    m_hasVertices = true;
    addOwnedGeometry(1, std::make_unique<BRect>(m_geometryRect));
}

void xlsBifObjectReader::readVertices(int64_t size)
{
    int count = 0, elementSize = 0;
    if (!readArrayHeader(size, &count, &elementSize)) {
        return;
    }
    startGeometry();
    if (isComputedPreset()) {
        return;
    }
    const bool wide = elementSize == 8;
    const int64_t each = wide ? 8 : 4;
    // As many vertices as the data holds, whatever the count says.
    count = static_cast<int>(std::min<int64_t>(count, (size - kArrayHeader) / each));
    auto vertices = std::make_unique<BArray<_tagShapeVertices>>();
    if (count > 0 && vertices->resize(static_cast<uint32_t>(count)) == 0) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        _tagShapeVertices& v = (*vertices)[i];
        v.xKind = v.yKind = 0;
        v.x = wide ? readInt() : readWord();
        v.y = wide ? readInt() : readWord();
    }
    addOwnedGeometry(3, std::move(vertices));
}

int xlsBifObjectReader::segmentCommand(int raw, int* count)
{
    const int type = raw >> 12 & 0xF;
    *count = raw & 0x0FFF;
    int command = 0;
    switch (type) {
        case 0:
        case 1: command = 1; break;
        case 2:
        case 3: command = 2; break;
        case 4: command = 4; break;
        case 6: *count = 0; return 16;
        case 8: *count = 0; return 17;
        case 10:
        case 11: {
            const int low = raw & 0xFF;
            switch (raw >> 8 & 0xF) {
                case 0: command = 1; break;
                case 1: *count = low / 3; return 6;
                case 2: *count = low / 3; return 5;
                case 3: *count = raw >> 2 & 0x3F; return 10;
                case 4: *count = raw >> 2 & 0x3F; return 9;
                case 5: *count = raw >> 2 & 0x3F; return 12;
                case 6: *count = raw >> 2 & 0x3F; return 11;
                case 7: *count = low; return 14;
                case 8: *count = low; return 15;
                case 10: *count = 0; return 18;
                case 11: *count = 0; return 19;
                default: *count = raw; return 0;
            }
            break;
        }
        default: *count = raw; return 0;
    }
    if (*count == 0) {
        *count = 1;
    }
    return command;
}

void xlsBifObjectReader::readSegments(int64_t size)
{
    int count = 0, elementSize = 0;
    if (!m_hasVertices || !readArrayHeader(size, &count, &elementSize)) {
        return;
    }
    count = static_cast<int>(std::min<int64_t>(count, (size - kArrayHeader) / 2));
    auto segments = std::make_unique<BArray<_tagShapeSegment>>();
    for (int i = 0; i < count; ++i) {
        int n = 0;
        int command = segmentCommand(readWord(), &n);
        uint32_t last = segments->count();
        if (last > 0 && (*segments)[last - 1].kind == command) {
            _tagShapeSegment& previous = (*segments)[last - 1];
            previous.count = static_cast<uint16_t>(std::min(0xFFFF, previous.count + n));
        } else {
            segments->Add(_tagShapeSegment{static_cast<int16_t>(command), static_cast<uint16_t>(n), 0});
        }
    }
    addOwnedGeometry(4, std::move(segments));
}

void xlsBifObjectReader::readGuides(int64_t size)
{
    int count = 0, elementSize = 0;
    if (isComputedPreset() || !readArrayHeader(size, &count, &elementSize)) {
        return;
    }
    count = static_cast<int>(std::min<int64_t>(count, (size - kArrayHeader) / kGuideSize));
    auto guides = std::make_unique<BArray<_tagCSCalculation>>();
    if (count > 0 && guides->resize(static_cast<uint32_t>(count)) == 0) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        _tagCSCalculation& g = (*guides)[i];
        g.flags = static_cast<uint16_t>(readWord());
        for (int16_t& p : g.params) {
            p = static_cast<int16_t>(readShort());
        }
    }
    addOwnedGeometry(2, std::move(guides));
}

void xlsBifObjectReader::readAdjustHandles(int64_t size)
{
    int count = 0, elementSize = 0;
    if (!readArrayHeader(size, &count, &elementSize)) {
        return;
    }
    count = static_cast<int>(std::min<int64_t>(count, (size - kArrayHeader) / kHandleSize));
    const auto half = static_cast<int32_t>((int64_t{m_geometryRect.bottom} - m_geometryRect.top) / 2);
    for (int i = 0; i < count && i < 10; ++i) {
        int64_t start = m_at;
        int32_t flags = readInt();
        int32_t x = readInt();
        if (x == 2) {
            x = half;
        }
        if ((flags & 8) != 0 && (x < 264 || x > 597)) {
            m_fixedPointMarks |= 1u << i;
        }
        m_at = start + kHandleSize;
    }
}

void xlsBifObjectReader::readLimo(int kind, int32_t value) { addGeometry(kind, value); }

BArray<_tagShapeProperty>* xlsBifObjectReader::getShapeProperty()
{
    BArray<_tagShapeProperty>* list = m_geometry;
    m_geometry = nullptr;
    return list;
}

BArray<_tagShapeProperty>* xlsBifObjectReader::copyGeometryAtts(const BArray<_tagShapeProperty>* props)
{
    if (props == nullptr) {
        return nullptr;
    }
    auto* copy = new BArray<_tagShapeProperty>();
    for (uint32_t i = 0; i < props->count(); ++i) {
        const _tagShapeProperty& p = (*props)[i];
        intptr_t value = p.value;
        switch (p.type) {
            case 1: value = reinterpret_cast<intptr_t>(new BRect(*reinterpret_cast<BRect*>(p.value))); break;
            case 2: value = Duplicate<_tagCSCalculation>(p.value); break;
            case 3: value = Duplicate<_tagShapeVertices>(p.value); break;
            case 4: value = Duplicate<_tagShapeSegment>(p.value); break;
            default: break;
        }
        copy->Add(_tagShapeProperty{p.type, value});
    }
    return copy;
}

void xlsBifObjectReader::freeGeometryAtts(BArray<_tagShapeProperty>* props)
{
    if (props == nullptr) {
        return;
    }
    for (uint32_t i = 0; i < props->count(); ++i) {
        const _tagShapeProperty& p = (*props)[i];
        switch (p.type) {
            case 1: delete reinterpret_cast<BRect*>(p.value); break;
            case 2: delete reinterpret_cast<BArray<_tagCSCalculation>*>(p.value); break;
            case 3: delete reinterpret_cast<BArray<_tagShapeVertices>*>(p.value); break;
            case 4: delete reinterpret_cast<BArray<_tagShapeSegment>*>(p.value); break;
            default: break;
        }
    }
    delete props;
}
