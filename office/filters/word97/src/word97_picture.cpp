#include "word97/word97_picture.h"

#include <algorithm>

namespace {

constexpr uint16_t sprmPicBrcl = 0x2E00;
constexpr uint16_t sprmPicScale = 0xCE01;
constexpr uint16_t sprmPicBrcTop80 = 0x6C02;
constexpr uint16_t sprmPicBrcLeft80 = 0x6C03;
constexpr uint16_t sprmPicBrcBottom80 = 0x6C04;
constexpr uint16_t sprmPicBrcRight80 = 0x6C05;
constexpr int32_t kLargest = 31680;

int32_t Scaled(int16_t goal, uint16_t scale, int16_t before, int16_t after)
{
    const int64_t shown = int64_t{goal} * scale / 1000 - (int64_t{before} + after) * scale / 1000;
    return static_cast<int32_t>(std::clamp<int64_t>(shown, 1, kLargest));
}

}  // namespace

void PIC::setData(const W97Bytes& b, size_t offset)
{
    lcb = b.s32(offset);
    cbHeader = b.u16(offset + 4);
    mm = b.s16(offset + 6);
    xExt = b.s16(offset + 8);
    yExt = b.s16(offset + 10);
    hMF = b.s16(offset + 12);
    dxaGoal = b.s16(offset + 28);
    dyaGoal = b.s16(offset + 30);
    mx = b.u16(offset + 32);
    my = b.u16(offset + 34);
    dxaCropLeft = b.s16(offset + 36);
    dyaCropTop = b.s16(offset + 38);
    dxaCropRight = b.s16(offset + 40);
    dyaCropBottom = b.s16(offset + 42);
    flags = b.u16(offset + 44);
    BRC* borders[4] = {&brcTop, &brcLeft, &brcBottom, &brcRight};
    for (size_t i = 0; i < 4; ++i) {
        borders[i]->setData(b, offset + 46 + 4 * i);
    }
    dxaOrigin = b.s16(offset + 62);
    dyaOrigin = b.s16(offset + 64);
    cProps = b.s16(offset + 66);
}

bool PIC::uncompressPICXOpCode(uint16_t opcode, const W97Bytes& op)
{
    if (w97::SprmGroup(opcode) != 3) {
        return false;
    }
    switch (opcode) {
        case sprmPicBrcl: flags = static_cast<uint16_t>((flags & ~0xFu) | (op.u8(0) & 0xF)); break;
        case sprmPicScale:
            // After the count byte: the scales and the four crops.
            mx = op.u16(1);
            my = op.u16(3);
            dxaCropLeft = op.s16(5);
            dyaCropTop = op.s16(7);
            dxaCropRight = op.s16(9);
            dyaCropBottom = op.s16(11);
            break;
        case sprmPicBrcTop80: brcTop.setData(op, 0); break;
        case sprmPicBrcLeft80: brcLeft.setData(op, 0); break;
        case sprmPicBrcBottom80: brcBottom.setData(op, 0); break;
        case sprmPicBrcRight80: brcRight.setData(op, 0); break;
        default: break;
    }
    return true;
}

int32_t PIC::width() const { return Scaled(dxaGoal, mx, dxaCropLeft, dxaCropRight); }

int32_t PIC::height() const { return Scaled(dyaGoal, my, dyaCropTop, dyaCropBottom); }
