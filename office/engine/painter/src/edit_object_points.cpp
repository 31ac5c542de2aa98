#include "painter/edit_object_points.h"

namespace {

EditObjectPoints g_editObjectPoints;

}  // namespace

void PutRecordWord(uint8_t* bytes, size_t word, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (size_t k = 0; k < 4; ++k) {
        bytes[4 * word + k] = static_cast<uint8_t>(bits >> (8 * k));
    }
}

void EditObjectPoints::encode(uint8_t (&bytes)[kBytes]) const
{
    for (size_t word = 0; word < kBytes / 4; ++word) {
        PutRecordWord(bytes, word, 0);
    }
    PutRecordWord(bytes, 0, startX);
    PutRecordWord(bytes, 1, startY);
    PutRecordWord(bytes, 2, endX);
    PutRecordWord(bytes, 3, endY);
    PutRecordWord(bytes, 11, width);
    PutRecordWord(bytes, 12, height);
    PutRecordWord(bytes, 13, type);
    PutRecordWord(bytes, 14, shown);
    for (size_t k = 0; k < 2; ++k) {
        PutRecordWord(bytes, 15 + 3 * k, points[k].x);
        PutRecordWord(bytes, 16 + 3 * k, points[k].y);
        PutRecordWord(bytes, 17 + 3 * k, points[k].kind);
    }
}

EditObjectPoints& TheEditObjectPoints() { return g_editObjectPoints; }

void ClearEditObjectPoints() { g_editObjectPoints = EditObjectPoints(); }
