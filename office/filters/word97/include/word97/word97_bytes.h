// Bounded little-endian reading of the Word 97 records and the walk over a grpprl (a run of
// sprms). Every length and offset a file declares is untrusted: a read past the bytes gives
// 0 and the view says so, and a sprm whose operand would run past its grpprl ends the walk.
#pragma once

#include <cstddef>
#include <cstdint>

struct W97Bytes {
    const uint8_t* data = nullptr;
    size_t size = 0;

    bool holds(size_t offset, size_t count) const { return offset <= size && count <= size - offset; }
    uint8_t u8(size_t offset) const { return holds(offset, 1) ? data[offset] : 0; }
    uint16_t u16(size_t offset) const
    {
        return holds(offset, 2) ? static_cast<uint16_t>(data[offset] | data[offset + 1] << 8) : 0;
    }
    int16_t s16(size_t offset) const { return static_cast<int16_t>(u16(offset)); }
    uint32_t u32(size_t offset) const
    {
        return holds(offset, 4)
                   ? static_cast<uint32_t>(data[offset]) | static_cast<uint32_t>(data[offset + 1]) << 8 |
                         static_cast<uint32_t>(data[offset + 2]) << 16 | static_cast<uint32_t>(data[offset + 3]) << 24
                   : 0;
    }
    int32_t s32(size_t offset) const { return static_cast<int32_t>(u32(offset)); }
    // The bytes from `offset` on, `count` of them (fewer when the view ends first).
    W97Bytes sub(size_t offset, size_t count) const
    {
        if (offset >= size) {
            return {};
        }
        return {data + offset, count < size - offset ? count : size - offset};
    }
};

namespace w97 {

// A sprm's group (sgc): 1 paragraph, 2 character, 3 picture, 4 section, 5 table.
inline int SprmGroup(uint16_t opcode) { return (opcode >> 10) & 7; }
inline int SprmKind(uint16_t opcode) { return opcode >> 13; }

// The size of the operand that starts at `offset` of `bytes`: the fixed sizes by spra, the
// count byte plus the counted bytes for spra 6 (the table definitions count 16 bits, + 1);
// -1 when the operand runs past the bytes.
int getSpraOperandSize(uint16_t opcode, const W97Bytes& bytes, size_t offset);

// Calls `apply(opcode, operand)` for each whole sprm of the grpprl, in order; a sprm whose
// operand would pass the grpprl's end is not applied and ends the walk.
template <typename Apply>
void WalkSprms(const W97Bytes& grpprl, Apply&& apply)
{
    size_t at = 0;
    while (grpprl.holds(at, 2)) {
        const uint16_t opcode = grpprl.u16(at);
        const int size = getSpraOperandSize(opcode, grpprl, at + 2);
        if (size < 0) {
            return;
        }
        apply(opcode, grpprl.sub(at + 2, static_cast<size_t>(size)));
        at += 2 + static_cast<size_t>(size);
    }
}

// The 17-entry colour table of the index colours (ico), as 0x00BBGGRR; 0 (automatic) is
// black; an index past the table is automatic.
uint32_t IcoColour(int ico);
// The index colour nearest to `colour` (0x00BBGGRR): 1 to 16, never automatic.
uint8_t ConvertColor(uint32_t colour);

// A toggle operand applied to a flag: 0 and 1 set it, 0x81 inverts it (a value other than
// 0 or 1 becoming 0), any other value leaves it.
uint16_t Toggle(uint16_t current, uint8_t operand);

}  // namespace w97
