// A shape's custom geometry from its drawing properties: the geometry rectangle, guide
// formulas, vertices and path segments for shapes the engine has no preset outline of,
// the limits, and the adjust values (some in 16.16 fixed point, as their handles say).
#include <algorithm>

#include "ebase/sv_stream.h"
#include "model/kdw_template.h"
#include "ole/ms_draw_mapping.h"
#include "ppt/qbimporter.h"
#include "ppt/qbshape.h"
#include "shapes/kdw_shape.h"

namespace {

constexpr uint32_t kVariableArrayHeader = 6;
constexpr int32_t kGeometrySide = 21600;

// The elements a variable-length array may hold: as many as its header says, and no more
// than its data's bytes (whose length may or may not count the header) carry.
uint32_t ElementsHeld(uint32_t length, uint16_t elements, uint32_t elementSize)
{
    if (elementSize == 0) {
        return 0;
    }
    const uint64_t bytes = uint64_t{elements} * elementSize == length ? length
                           : length >= kVariableArrayHeader           ? length - kVariableArrayHeader
                                                                      : 0;
    return static_cast<uint32_t>(std::min<uint64_t>(elements, bytes / elementSize));
}

template <class T>
BArray<T>* NewArray()
{
    return KDWNew<BArray<T>>();
}

}  // namespace

// The stream at an array property's elements and their count and size; false without one.
static bool SeekToArray(const DffPropSet& set, uint32_t id, SvStream& stream, uint32_t& count, uint32_t& size)
{
    if (set.SeekToContent(id, stream) == 0) {
        return false;
    }
    uint16_t elements = 0;
    uint16_t allocated = 0;
    uint16_t elementSize = 0;
    stream >> elements >> allocated >> elementSize;
    size = elementSize > 0x7FFF ? static_cast<uint32_t>(-static_cast<int16_t>(elementSize)) >> 2 : elementSize;
    count = ElementsHeld(set.values[id], elements, size);
    return !stream.IsEof() && count > 0;
}

int PptImportManager::ReadCustomShapeGeometryAttributes(SvStream& stream, QbShape* shape)
{
    if (shape == nullptr) {
        return 0;
    }
    const uint32_t back = stream.Tell();
    const DffPropSet& set = m_aPropSet;
    auto add = [shape](int16_t kind, intptr_t data) {
        const _tagShapeProperty property{kind, data};
        if (shape->geometry.Add(property) == nullptr) {
            QbShape::FreeGeometryProperty(property);
        }
    };
    int32_t height = kGeometrySide;
    if (set.IsProperty(320) || set.IsProperty(321) || set.IsProperty(322) || set.IsProperty(323)) {
        const auto l = static_cast<int32_t>(set.GetPropertyValue(320, 0));
        const auto t = static_cast<int32_t>(set.GetPropertyValue(321, 0));
        const auto r = static_cast<int32_t>(set.GetPropertyValue(322, kGeometrySide));
        const auto b = static_cast<int32_t>(set.GetPropertyValue(323, kGeometrySide));
        if (auto* rect = KDWNew<BRect>(l, t, r, b); rect != nullptr) {
            add(1, reinterpret_cast<intptr_t>(rect));
        }
        height = static_cast<int32_t>(int64_t{b} - t);
    }
    const bool preset = isCustomAutoShape(shape->shapeType);
    uint32_t count = 0;
    uint32_t size = 0;
    if (!preset && SeekToArray(set, 342, stream, count, size) && size >= 8) {
        if (auto* guides = NewArray<_tagCSCalculation>(); guides != nullptr) {
            for (uint32_t i = 0; i < count && !stream.IsEof(); ++i) {
                _tagCSCalculation guide{};
                stream >> guide.flags >> guide.params[0] >> guide.params[1] >> guide.params[2];
                stream.SeekRel(static_cast<int32_t>(size - 8));
                guides->Add(guide);
            }
            add(2, reinterpret_cast<intptr_t>(guides));
        }
    }
    bool fixed[QbShape::kAdjustCount] = {};
    if (SeekToArray(set, 341, stream, count, size) && size == 36) {
        for (uint32_t i = 0; i < count && i < QbShape::kAdjustCount && !stream.IsEof(); ++i) {
            uint32_t flags = 0;
            int32_t values[8] = {};
            stream >> flags;
            for (int32_t& v : values) {
                stream >> v;
            }
            // Position 2 stands for the middle of the geometry.
            const int32_t y = values[1] == 2 ? height / 2 : values[1];
            fixed[i] = (flags & 0x08) != 0 && (y < 264 || y > 597);
        }
    }
    bool vertices = false;
    if (!preset && SeekToArray(set, 325, stream, count, size)) {
        if (auto* points = NewArray<_tagShapeVertices>(); points != nullptr) {
            count = static_cast<uint32_t>(std::min<size_t>(count, kMaxShapePathPoints));
            for (uint32_t i = 0; i < count && !stream.IsEof(); ++i) {
                int32_t x = 0;
                int32_t y = 0;
                if (size == 8) {
                    stream >> x >> y;
                } else {
                    uint16_t ux = 0;
                    uint16_t uy = 0;
                    stream >> ux >> uy;
                    x = ux;
                    y = uy;
                    stream.SeekRel(static_cast<int32_t>(size > 4 ? size - 4 : 0));
                }
                _tagShapeVertex vx{};
                _tagShapeVertex vy{};
                KDWShape::setShapeVertiex(vx, x);
                KDWShape::setShapeVertiex(vy, y);
                points->Add(_tagShapeVertices{vx.kind, vx.value, vy.kind, vy.value});
            }
            add(3, reinterpret_cast<intptr_t>(points));
            vertices = true;
        }
    }
    if (vertices && SeekToArray(set, 326, stream, count, size) && size >= 2) {
        if (auto* segments = NewArray<_tagShapeSegment>(); segments != nullptr) {
            for (uint32_t i = 0; i < count && !stream.IsEof(); ++i) {
                uint16_t code = 0;
                stream >> code;
                stream.SeekRel(static_cast<int32_t>(size - 2));
                const msdraw::Segment s = msdraw::SegmentOf(code);
                const uint32_t n = segments->count();
                if (n > 0 && (*segments)[n - 1].kind == static_cast<int16_t>(s.kind)) {
                    _tagShapeSegment& last = (*segments)[n - 1];
                    last.count = static_cast<uint16_t>(std::min<uint32_t>(last.count + s.count, UINT16_MAX));
                } else {
                    segments->Add(_tagShapeSegment{static_cast<int16_t>(s.kind),
                                                   static_cast<uint16_t>(std::min<uint32_t>(s.count, UINT16_MAX)),
                                                   static_cast<int16_t>(code)});
                }
            }
            add(4, reinterpret_cast<intptr_t>(segments));
        }
    }
    if (set.IsProperty(339)) {
        add(5, static_cast<intptr_t>(static_cast<int32_t>(set.values[339])));
    }
    if (set.IsProperty(340)) {
        add(6, static_cast<intptr_t>(static_cast<int32_t>(set.values[340])));
    }
    for (uint16_t id = 327; id <= 336; ++id) {
        if (set.IsProperty(id)) {
            const auto value = static_cast<int32_t>(set.values[id]);
            shape->setRuleInfo(id, static_cast<uint32_t>(fixed[id - 327] ? value / 65536 : value));
        }
    }
    stream.Seek(back);
    return 1;
}
