// The templates and property records the drawing export writes: a template goes onto the
// viewer page or, without one, onto the frame for the editor; a record the heap refuses is
// counted as lost like any other record of the page.
#pragma once

#include <cstdint>
#include <memory>

#include "ebase/brect.h"
#include "model/kdw_template.h"

class CFrame;
class CKDWExport;
class CShape;
class KDWPage;

namespace kdw_records {

// A shape's preset type for none, and its shadow type for none.
constexpr int16_t kNoPreset = -1;
constexpr uint8_t kNoShadow = 255;

// The frame's shape; null when it has none.
CShape* ShapeOf(const CFrame* frame);

// A template is built detached and placed once whole, so that one whose records the heap
// refused ends only that object: it is then deleted and the rest of the page goes on.
// A detached template, deleted when an engine error unwinds past it before it is placed.
struct TemplateDelete {
    void operator()(KDWTemplate* tmpl) const;
};
using HeldTemplate = std::unique_ptr<KDWTemplate, TemplateDelete>;
// A new detached template of the shape type over the page rectangle (inclusive edges) with
// the two mode bytes; null when the heap refuses it.
HeldTemplate NewTemplate(CKDWExport& out, int16_t shapeType, const BRect& rect, int8_t mode1, int8_t mode2);
// Places a built template: appended to the viewer page; without one kept on the frame for
// the editor, unless the frame already took a template during this build (the rotated
// picture's). Deleted instead when a record of it was refused since `lostBefore`. Whether
// it was placed.
bool Place(CKDWExport& out, KDWPage* viewerPage, CFrame* frame, HeldTemplate tmpl, uint32_t lostBefore);
// The frame's kept template and picture, deleted; the slots cleared.
void DropFrameTemplate(CFrame* frame);

// One more template record refused.
void CountLost(CKDWExport& out);

// The property record of the kind appended to the template; null (counted as lost) when the
// heap refuses it.
template <class Prop>
Prop* Add(CKDWExport& out, KDWTemplate* tmpl, uint16_t kind)
{
    auto* prop = static_cast<Prop*>(tmpl->AddTmplProp(kind));
    if (prop == nullptr) {
        CountLost(out);
    }
    return prop;
}

// A one-value record (rotate, flip, fill type, colours, pattern, transparency, dash and line
// styles, line width).
template <class Prop, class Value>
void AddValue(CKDWExport& out, KDWTemplate* tmpl, Value value)
{
    Prop probe;
    if (Prop* prop = Add<Prop>(out, tmpl, probe.kind); prop != nullptr) {
        prop->value = static_cast<decltype(prop->value)>(value);
    }
}

// The flip record's value of a mirror left to right and one upside down, as the viewer reads
// it (and as line templates give it): 2 the first, 1 the second, 3 both.
inline int FlipOf(bool horizontal, bool vertical) { return (horizontal ? 2 : 0) | (vertical ? 1 : 0); }
void AddFlip(CKDWExport& out, KDWTemplate* tmpl, int flip);

// A pen's line records: dash style, line style, line colour, width.
void AddLineRecords(CKDWExport& out, KDWTemplate* tmpl, int8_t penType, int8_t lineStyle, int32_t colour,
                    uint16_t width);

}  // namespace kdw_records
