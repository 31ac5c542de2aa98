// The values the import and the export translate between the drawing records and the
// editable document, each given once and read in both directions, so that a property
// exported from what was imported comes back as it was.
#pragma once

#include <cstdint>

class CFrame;
class CGrapAtt;

namespace msdraw {

// The object holding the frame's drawing attributes: the drawing object of a drawing kind,
// else the shape object; null when it has none.
CGrapAtt* AttributeObjectOf(CFrame& frame);

// The frame's bits the drawing properties set and write.
constexpr uint8_t kBehindTextBit = 0x02;   // m_flags[0]
constexpr uint8_t kPlacementBits = 0x03;   // m_flags[1]: anchored in the line
constexpr uint32_t kNoWrapInShape = 0x80;  // m_flags2
// The extra layout flag of the other set's flags (959) with its "used" bit.
constexpr int32_t kExtraLayoutFlags = 0x80008;
constexpr int16_t kPictureFrameType = 75;
constexpr int16_t kCustomShapeType = 100;

// EMU (914400 an inch) and twips.
constexpr int32_t kEmuPerTwip = 635;
int32_t EmuToTwips(int32_t emu);
int32_t TwipsToEmu(int32_t twips);

// Line dashing (462) to the engine's dash and back; -1 for a value with no counterpart.
int EngineDashOf(int32_t lineDashing);
int32_t LineDashingOf(int engineDash);
// The line style (461) of an engine line kind (1 single to 5 triple; anything else single)
// and the line dashing (462) of an engine dash (solid for one with no counterpart), as the
// writers set them from a pen or a cell border.
int32_t ConvertLineStyle(int engineLineKind);
int32_t ConvertLineDashStyle(int engineDash);
// Arrowheads (464, 465) to the engine's arrow styles and back; -1 likewise.
int EngineArrowOf(int32_t arrowhead);
int32_t ArrowheadOf(int engineArrow);

// Picture contrast (264, 16.16) and the engine's -100 to 100, and back.
int32_t ContrastOf(uint32_t value);
uint32_t ContrastValueOf(int32_t contrast);
// Picture brightness (265, 16.16, signed) and the engine's -100 to 100, and back.
int32_t BrightnessOf(int32_t value);
int32_t BrightnessValueOf(int32_t brightness);

// One segment of a custom geometry's path: the engine's kind and count.
struct Segment {
    uint16_t kind;
    uint32_t count;
};
// A 16-bit segment code as the engine's segment, and the code of an engine segment.
Segment SegmentOf(uint16_t code);
uint16_t SegmentCodeOf(const Segment& segment);

// The geometry properties the shape keeps as they came, by the kind of its geometry entry:
// the x and y limits (one value) and the adjust handles, connection sites, their
// directions and the inscribed rectangles (the complex data's bytes).
constexpr int16_t kGeometryXLimit = 5;
constexpr int16_t kGeometryYLimit = 6;
constexpr int16_t kGeometryAdjustHandles = 8;
constexpr int16_t kGeometryConnectionSites = 9;
constexpr int16_t kGeometryConnectionDirections = 10;
constexpr int16_t kGeometryInscribedRects = 11;
// The entry kind of such a property and the property of such a kind; 0 for the others.
int16_t GeometryKindOf(uint16_t propertyId);
uint16_t GeometryPropertyOf(int16_t kind);

}  // namespace msdraw
