// The Word 97 picture record of an inline picture: the PICF in the "Data" stream at a run's
// picture location, its size and crops, followed by the Office drawing records of the
// picture's shape and its picture store entry with the picture itself.
#pragma once

#include <cstdint>

#include "word97/word97_bytes.h"
#include "word97/word97_props.h"

struct PIC {
    static constexpr uint16_t kHeaderSize = 68;
    // The metafile mode of a picture that names its file before its records.
    static constexpr int16_t kNamedShapeFile = 0x66;

    int32_t lcb = 0;
    uint16_t cbHeader = 0;
    int16_t mm = 0, xExt = 0, yExt = 0, hMF = 0;
    int16_t dxaGoal = 0, dyaGoal = 0;
    uint16_t mx = 1000, my = 1000;
    int16_t dxaCropLeft = 0, dyaCropTop = 0, dxaCropRight = 0, dyaCropBottom = 0;
    uint16_t flags = 0;
    BRC brcTop, brcLeft, brcBottom, brcRight;
    int16_t dxaOrigin = 0, dyaOrigin = 0;
    int16_t cProps = 0;

    // The 68 bytes at `offset`.
    void setData(const W97Bytes& bytes, size_t offset);
    // One picture sprm (group 3); false when it is not one.
    bool uncompressPICXOpCode(uint16_t opcode, const W97Bytes& operand);
    // The picture's shown size in twips: its goal scaled, less its crops; at least 1.
    int32_t width() const;
    int32_t height() const;
};
