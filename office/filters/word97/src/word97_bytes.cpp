#include "word97/word97_bytes.h"

#include "word97/word97_sprms.h"

namespace w97 {

namespace {

constexpr int kFixedSizes[8] = {1, 1, 2, 4, 2, 2, -1, 3};

}  // namespace

int getSpraOperandSize(uint16_t opcode, const W97Bytes& bytes, size_t offset)
{
    size_t size = 0;
    if (opcode == sprmTDefTable || opcode == sprmTDefTable10) {
        if (!bytes.holds(offset, 2)) {
            return -1;
        }
        size = static_cast<size_t>(bytes.u16(offset)) + 1;
    } else if (SprmKind(opcode) == 6) {
        if (!bytes.holds(offset, 1)) {
            return -1;
        }
        size = static_cast<size_t>(bytes.u8(offset)) + 1;
    } else {
        size = static_cast<size_t>(kFixedSizes[SprmKind(opcode)]);
    }
    return bytes.holds(offset, size) ? static_cast<int>(size) : -1;
}

namespace {
constexpr int kIcoCount = 17;
constexpr uint32_t kIcoColours[kIcoCount] = {0x000000, 0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF,
                                             0x0000FF, 0x00FFFF, 0xFFFFFF, 0x800000, 0x808000, 0x008000,
                                             0x800080, 0x000080, 0x008080, 0x808080, 0xC0C0C0};
}  // namespace

uint32_t IcoColour(int ico) { return ico >= 0 && ico < kIcoCount ? kIcoColours[ico] : 0; }

uint8_t ConvertColor(uint32_t colour)
{
    const auto distance = [colour](uint32_t other) {
        int32_t sum = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const int32_t d =
                static_cast<int32_t>((colour >> shift) & 0xFF) - static_cast<int32_t>((other >> shift) & 0xFF);
            sum += d * d;
        }
        return sum;
    };
    uint8_t best = 1;
    for (int ico = 2; ico < kIcoCount; ++ico) {
        if (distance(kIcoColours[ico]) < distance(kIcoColours[best])) {
            best = static_cast<uint8_t>(ico);
        }
    }
    return best;
}

uint16_t Toggle(uint16_t current, uint8_t operand)
{
    switch (operand) {
        case 0:
        case 1: return operand;
        case 0x81: return current == 0 ? 1 : 0;
        default: return current;
    }
}

}  // namespace w97
