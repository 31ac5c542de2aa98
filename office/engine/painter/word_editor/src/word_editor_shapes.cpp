#include "painter/word_editor_shapes.h"

#include <memory>

#include "painter/word_editor.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/creation_codes.h"
#include "wordproc/drawing/grap_att.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/pen_obj.h"

namespace {

// Shape codes 0 to 10 are the engine's creation codes kCreatePreset (without a type) to
// kCreateFreeHand.
constexpr uint32_t kLastBasicShape = kCreateFreeHand - kCreatePreset;
constexpr uint32_t kPlainArrowLine = 11;
constexpr uint32_t kBothArrowsLine = 13;
constexpr uint32_t kFirstPreset = 14;
constexpr uint32_t kLastPreset = 38;
constexpr int32_t kNoPresetType = -1;
constexpr int32_t kLineArrowSize = 5;
constexpr int32_t kShapeArrowSize = 9;
constexpr int32_t kArrowHead = 1;
constexpr int32_t kShapeArrowHead = 2;
constexpr uint8_t kSolid = 1;
constexpr uint8_t kLineOn = 1;

// The preset types of shape codes 14 to 38.
constexpr int32_t kPresetTypes[kLastPreset - kFirstPreset + 1] = {1,  2,  3,  5,  4,  56, 9,  22, 16, 11,  66, 13, 68,
                                                                  67, 69, 70, 76, 15, 61, 62, 63, 12, 324, 60, 54};

uint8_t DashStyleOf(uint32_t dash)
{
    switch (dash) {
        case 3: return 4;
        case 4: return 3;
        case 9: return 5;
        case 11: return 9;
        default: return kSolid;
    }
}

CPenObj& DefaultPen(FennikDoc* doc) { return doc->grapAttDefault.m_Pen; }

int Create(CCmdEngine& engine, int kind, int32_t type, const BPoint* at)
{
    return engine.directCreateObject(kind, type, at) != 0 ? 1 : 0;
}

// Codes 11 to 13: a line whose pen settings hold for this line only.
int CreateArrowLine(FennikDoc* doc, uint32_t shape, const BPoint* at)
{
    CCmdEngine& engine = doc->cmdEngine;
    CPenObj& pen = DefaultPen(doc);
    const std::unique_ptr<CPenObj> saved(pen.Clone());
    if (saved == nullptr) {
        return 0;
    }
    if (shape != kPlainArrowLine) {
        const int32_t start = shape == kBothArrowsLine ? kShapeArrowHead : 0;
        if (pen.setArrowType(start, kShapeArrowHead) == 0 || pen.setStartArrowSizeIndex(kShapeArrowSize) == 0 ||
            pen.setEndArrowSizeIndex(kShapeArrowSize) == 0) {
            pen.setData(saved.get());
            return 0;
        }
    }
    pen.m_nLineKind = kSolid;
    pen.m_nLineStyle = kLineOn;
    const int made = Create(engine, kCreateLine, kNoPresetType, at);
    // A pen without arrows before keeps none after.
    pen.setData(saved.get());
    pen.checkArrowIsValid();
    return made;
}

int InsertShape(uint32_t shape, const BPoint* at, const uint32_t* lineColour)
{
    if (shape > kLastPreset) {
        return 0;
    }
    const EditorEntry entry;
    if (!entry) {
        return 0;
    }
    CCmdEngine& engine = entry.engine();
    if (lineColour != nullptr) {
        DefaultPen(entry.doc).m_nColor = *lineColour;
    }
    if (shape <= kLastBasicShape) {
        return Create(engine, static_cast<int>(shape) + kCreatePreset, kNoPresetType, at);
    }
    if (shape < kFirstPreset) {
        return CreateArrowLine(entry.doc, shape, at);
    }
    return Create(engine, kCreatePreset, kPresetTypes[shape - kFirstPreset], at);
}

}  // namespace

int DezizEvavido_LineInsert_ZAD(Painter*, uint32_t dash, uint32_t, int32_t, uint32_t arrow)
{
    const EditorEntry entry;
    if (!entry) {
        return 0;
    }
    CCmdEngine& engine = entry.engine();
    CPenObj& pen = DefaultPen(entry.doc);
    const int32_t start = arrow == 1 || arrow == 3 ? kArrowHead : 0;
    const int32_t end = arrow == 2 || arrow == 3 ? kArrowHead : 0;
    if (pen.setArrowType(start, end) == 0 || pen.setStartArrowSizeIndex(kLineArrowSize) == 0 ||
        pen.setEndArrowSizeIndex(kLineArrowSize) == 0) {
        return 0;
    }
    pen.m_nLineKind = DashStyleOf(dash);
    pen.m_nLineStyle = kLineOn;
    return Create(engine, kCreateLine, kNoPresetType, nullptr);
}

int DezizEvavido_ShapeInsert_ZAD(Painter*, uint32_t shape, uint32_t) { return InsertShape(shape, nullptr, nullptr); }

int DezizEvavido_ShapeInsertEx_ZAD(Painter*, uint32_t shape, uint32_t x, uint32_t y, uint32_t lineColour)
{
    const BPoint at(static_cast<int32_t>(x), static_cast<int32_t>(y));
    return InsertShape(shape, &at, &lineColour);
}
