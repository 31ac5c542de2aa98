// The records of an HWP 5.0 object: the common properties every table, drawing and
// equation begins with, a table and its cells, a drawing's shape component, and the BinData
// directory's entries that name the pictures' streams.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ebase/brect.h"

namespace hwp {

// The object's common properties, lengths in twips.
struct tagHwp50ExtendedCtrl {
    uint32_t ctrlId = 0;
    uint32_t property = 0;
    int32_t vertOffset = 0, horzOffset = 0, width = 0, height = 0;
    int32_t zOrder = 0;
    int32_t margins[4] = {};  // left, right, top, bottom
};

// A table record: its rows, default cell margins (HWP units), cells per row, outline and
// first zone.
struct tagHwp50Table {
    uint32_t property = 0;
    uint16_t rows = 0, columns = 0, spacing = 0;
    uint16_t margins[4] = {};  // left, right, top, bottom
    std::vector<uint16_t> cellsPerRow;
    uint16_t borderFillId = 0;
    bool hasZone = false;
    uint16_t zone[5] = {};  // first row, first column, last row, last column, border/fill id
};

// A cell's list header, with the rectangle the grid pass gives it (HWP units).
struct tagHwp50Cell {
    uint32_t paraCount = 0, property = 0;
    uint16_t column = 0, row = 0, columnSpan = 1, rowSpan = 1;
    int32_t width = 0, height = 0;
    uint16_t margins[4] = {};  // left, right, top, bottom
    uint16_t borderFillId = 0;
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    bool moved = false;
    size_t rowIndex = 0;  // the table row it was read in
};

// A drawing's shape component: its geometry (twips) and, for a top-level object, its line
// and fill.
struct tagHwp50ShapeComponent {
    uint32_t shapeId = 0;
    int32_t x = 0, y = 0;
    int32_t initialWidth = 0, initialHeight = 0, width = 0, height = 0;
    uint32_t property = 0;  // low 16 bits: 1 horizontal flip, 2 vertical, 3 both
    uint32_t lineColour = 0;
    int32_t lineWidth = 0;
    uint32_t lineProperty = 0;
    uint32_t fillKind = 0;  // bit 0 solid or pattern, bit 1 image, bit 2 gradient
    uint32_t background = 0xFFFFFFFF, patternColour = 0;
    int32_t patternType = -1;
    uint16_t imageBinId = 0;
    uint8_t gradientType = 0;
    uint32_t gradientColours[2] = {};
    // Each value is a converted 32-bit length, so that the sums stay in 32 bits.
    BRect rect() const { return BRect(x, y, x + width, y + height); }
    uint16_t flip() const { return static_cast<uint16_t>(property & 0xFFFF); }
};

// A BinData entry: a link names a file by its path; an embedded or storage entry names a
// stream of the "BinData" storage by its id and extension.
struct tagHwp50BinData {
    static constexpr uint16_t kLink = 0, kEmbedded = 1, kStorage = 2;
    uint16_t property = 0;
    std::u16string path;
    uint16_t id = 0;
    std::u16string extension;
    uint16_t kind() const { return property & 0xF; }
};

}  // namespace hwp
