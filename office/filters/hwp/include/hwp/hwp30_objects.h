// The records of HWP 3.0 objects: a box (a table, or a text frame of a formula or a
// hypertext) with its cells, a picture (linked or embedded, an OLE object or a drawing), a
// line, and a drawing's objects. Lengths in HWP units, as stored.
#pragma once

#include <cstdint>
#include <string>

namespace hwp {

// Where a box, picture or line stands and its size, at the same places of their records.
struct tagHwp30Placement {
    uint8_t position = 0;  // 0 flows with the text; 1, 2, 3 placed by its offsets
    uint8_t wrap = 0;
    int16_t x = 0, y = 0;  // or -1 the frame's own, -2 the far side, -3 centred
    uint16_t width = 0, height = 0;
    // The fields at 8 to 13, 42 and 44 of a record.
    static tagHwp30Placement read(const uint8_t* record);
};

// The 84-byte head of a box.
struct tagHwp30BoxHead : tagHwp30Placement {
    static constexpr size_t kLength = 84;
    uint16_t flags = 0;      // bit 4: a formula's or hypertext's text
    uint16_t outer[4] = {};  // left, right, top, bottom
    uint16_t inner[4] = {};  // left, right, top, bottom
    uint16_t kind = 0;       // 0, 1 a table; 2, 3 a text frame
    uint16_t cells = 0;
};

// A box's 27-byte cell record.
struct tagHwp30Cell {
    static constexpr size_t kLength = 27;
    uint8_t colour = 0;
    uint16_t x = 0, y = 0, width = 0, height = 0;
    uint16_t heights[2] = {};
    uint8_t layout = 0;
    uint8_t borders[4] = {};  // left, right, top, bottom
    uint8_t shade = 0;
    uint8_t diagonal = 0;
};

// The 348-byte record of a picture.
struct tagHwp30Picture : tagHwp30Placement {
    static constexpr size_t kLength = 348;
    static constexpr uint8_t kLinked = 0, kOle = 1, kEmbedded = 2, kDrawing = 3;
    uint32_t dataLength = 0;
    uint16_t margins[4] = {};  // left, right, top, bottom
    uint8_t kind = 0;
    std::u16string name;
};

// The 84-byte record of a line, after its 6 bytes.
struct tagHwp30Line : tagHwp30Placement {
    static constexpr size_t kLength = 84;
    int16_t ends[4] = {};  // x1, y1, x2, y2
    uint16_t lineWidth = 0, shade = 0, colour = 0;
};

// A drawing object's header and the optional blocks after it.
struct tagHwp30DrawObject {
    static constexpr size_t kLength = 92;
    static constexpr uint32_t kNoLineOrFill = 0x10;  // in a colour's flag byte
    uint16_t type = 0;
    uint16_t links = 0;  // bit 0 a sibling follows, bit 1 children follow
    int32_t width = 0, height = 0, x = 0, y = 0;
    int32_t lineStyle = 0;
    uint32_t arrows[2] = {};
    uint32_t lineColour = 0;
    int32_t lineWidth = 0;
    uint32_t fillColour = 0, hatch = 0, patternColour = 0;
    int32_t textMargins[2] = {};  // horizontal, vertical
    uint32_t flags = 0;
    bool rotated = false;
    bool gradient = false;
    uint32_t gradientColours[2] = {};
    uint32_t gradientKind = 0;
    bool pictureFill = false;
    std::u16string pictureName;
    bool tiled = false;
};

}  // namespace hwp
