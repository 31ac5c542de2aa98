// The values the import and the export translate between the drawing records and the
// editable document, each given once and read in both directions, so that a property
// exported from what was imported comes back as it was.
#pragma once

#include <cstdint>

namespace msdraw {

// The frame's bits the drawing properties set and write.
constexpr uint8_t kBehindTextBit = 0x02;   // m_flags[0]
constexpr uint8_t kPlacementBits = 0x03;   // m_flags[1]: anchored in the line
constexpr uint32_t kNoWrapInShape = 0x80;  // m_flags2
constexpr int16_t kPictureFrameType = 75;
constexpr int16_t kCustomShapeType = 100;

// EMU (914400 an inch) and twips.
constexpr int32_t kEmuPerTwip = 635;
int32_t EmuToTwips(int32_t emu);
int32_t TwipsToEmu(int32_t twips);

// Line dashing (462) to the engine's dash and back; -1 for a value with no counterpart.
int EngineDashOf(int32_t lineDashing);
int32_t LineDashingOf(int engineDash);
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

}  // namespace msdraw
