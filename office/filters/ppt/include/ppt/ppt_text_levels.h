// One indent level of PowerPoint 97 text attributes: of a master style sheet, and the same
// records filled with the resolved attributes of one paragraph or text run.
#pragma once

#include <cstdint>

class SvStream;

// Text types of PowerPoint 97 text: the instance of a master style atom and the kind of a
// text object.
enum PptTextType : uint16_t {
    kPptTextTitle = 0,
    kPptTextBody = 1,
    kPptTextNotes = 2,
    kPptTextNotUsed = 3,
    kPptTextOther = 4,
    kPptTextCenterBody = 5,
    kPptTextCenterTitle = 6,
    kPptTextHalfBody = 7,
    kPptTextQuarterBody = 8,
};
constexpr int kPptTextTypeCount = 9;
// Indent levels a master style holds; deeper levels look up the last.
constexpr int kPptStyleLevels = 5;

// A colour word of the file: a high byte of 0 is stored as 0x08000000, so that a stored word
// never has one (1 to 7 name scheme colours).
inline uint32_t PptColourWord(uint32_t read) { return (read & 0xFF000000u) == 0 ? 0x08000000u : read; }

struct PPTCharLevel {
    // Resolved runs only (0 in the sheets).
    uint8_t bold = 0;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t shadow = 0;
    uint8_t styleBit8 = 0;
    uint8_t styleBit9 = 0;
    uint32_t styleBit7 = 0;
    // Handed on to the text attribute: the attribute index the manager gives it.
    uint32_t further = 0;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t zero = 0;
    uint32_t colour = 0;
    // Bit 0 bold, 1 italic, 2 underline, 4 shadow, 7 to 9 further style bits, 10 to 13 the
    // number of the run's extension entry.
    uint16_t style = 0;
    uint16_t font = 0;
    uint16_t size = 0;
    int16_t escapement = 0;
    int16_t eastAsianFont = -1;
    int16_t ansiFont = -1;
    int32_t furtherOffset = 0;
};

struct PPTParaLevel {
    uint8_t bulletOn = 0;
    uint16_t bulletChar = 0x2022;
    uint16_t bulletFont = 0;
    int16_t bulletSize = 100;
    uint32_t bulletColour = 0x08000000;
    // Resolved paragraphs only (`ApplyTo`).
    uint8_t numberingOn = 0;
    uint16_t numberingType = 0;
    uint32_t startNumber = 1;
    uint32_t further = 0;
    uint16_t alignment = 0;
    // Percent of the line when 0 or more; in a sheet a negative value is absolute, in master
    // units; resolved, points with the matching absolute flag below.
    int16_t lineSpacing = 0;
    int16_t spaceBefore = 0;
    int16_t spaceAfter = 0;
    // Master units in a sheet, twips once resolved (wider than the file's 16 bits, as an
    // offset of the file can pass 32767 twips).
    int32_t textOffset = 0;
    int32_t bulletOffset = 0;
    int32_t textOffset2 = 0;
    int32_t bulletOffset2 = 0;
    int16_t furtherWord = 0;
    // The flags paragraph mask bits 18, 17 and 19 govern, in that order.
    uint8_t wrapBit18 = 1;
    uint8_t wrapBit17 = 1;
    uint8_t wrapBit19 = 0;
    int32_t defaultTab = 576;
    uint16_t textDirection = 0;
    // Resolved paragraphs only (`GetParaContent`).
    uint8_t lineSpacingAbsolute = 0;
    uint8_t spaceBeforeAbsolute = 0;
    uint8_t spaceAfterAbsolute = 0;
};

// One level of the extension styles (bullet numbering schemes).
struct PPTExtParaLevel {
    uint32_t mask = 0;
    uint16_t bulletPictureRef = 0xFFFF;
    uint16_t hasScheme = 0;
    // Low 16 bits the scheme number, high 16 bits the start number.
    uint32_t scheme = 0;
    uint32_t further = 0;
    uint32_t charMask = 0;
    uint32_t charMaskWord = 0;
    uint8_t valid = 0;
};

// Reads one extension level: marks it valid, then its mask and the fields the mask names,
// then the character mask (and its word).
SvStream& operator>>(SvStream& stream, PPTExtParaLevel& level);
