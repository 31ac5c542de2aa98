// The edit object-point record: where the editor's selection handles, or the selected
// object's handles, stand on the screen. The editors fill it after their edits and draws,
// and the engine sends it to the UI ahead of each page image.
#pragma once

#include <cstddef>
#include <cstdint>

// The start and end points (screen pixels), the object's size (millimetres in the word
// processor), its type (the UI's object types; bits 12 and 15 are flags), whether handles
// are shown, and two points with their kinds. All zero: no handles.
struct EditObjectPoints {
    // The record as the UI reads it: 21 little-endian 32-bit words.
    static constexpr size_t kBytes = 84;

    int32_t startX = 0;
    int32_t startY = 0;
    int32_t endX = 0;
    int32_t endY = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t type = 0;
    int32_t shown = 0;
    struct Point {
        int32_t x = 0;
        int32_t y = 0;
        int32_t kind = 0;
    } points[2];

    // Words 0 to 3 the points, 4 to 10 zero, 11 and 12 the size, 13 the type, 14 shown,
    // 15 to 20 the two points (x, y, kind).
    void encode(uint8_t (&bytes)[kBytes]) const;
};

// Word `word` of a record the UI reads as little-endian 32-bit words.
void PutRecordWord(uint8_t* bytes, size_t word, int32_t value);

// The engine's one record.
EditObjectPoints& TheEditObjectPoints();
// Every word of the record zero.
void ClearEditObjectPoints();
