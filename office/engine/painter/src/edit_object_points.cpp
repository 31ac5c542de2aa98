#include "painter/edit_object_points.h"

namespace {

EditObjectPoints record;

void PutWord(uint8_t* bytes, size_t word, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (size_t k = 0; k < 4; ++k) {
        bytes[4 * word + k] = static_cast<uint8_t>(bits >> (8 * k));
    }
}

}  // namespace

void EditObjectPoints::encode(uint8_t (&bytes)[kBytes]) const
{
    for (size_t word = 0; word < kBytes / 4; ++word) {
        PutWord(bytes, word, 0);
    }
    PutWord(bytes, 0, startX);
    PutWord(bytes, 1, startY);
    PutWord(bytes, 2, endX);
    PutWord(bytes, 3, endY);
    PutWord(bytes, 11, width);
    PutWord(bytes, 12, height);
    PutWord(bytes, 13, type);
    PutWord(bytes, 14, shown);
    for (size_t k = 0; k < 2; ++k) {
        PutWord(bytes, 15 + 3 * k, points[k].x);
        PutWord(bytes, 16 + 3 * k, points[k].y);
        PutWord(bytes, 17 + 3 * k, points[k].kind);
    }
}

EditObjectPoints& TheEditObjectPoints() { return record; }

void ClearEditObjectPoints() { record = EditObjectPoints(); }
