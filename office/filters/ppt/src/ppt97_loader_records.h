// What the slide editor reader's walks share: records found at an offset of the document
// stream and bodies read from it, never past its end.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ebase/sv_stream.h"
#include "ppt/qrecord.h"

namespace ppt97_loader {

// The first step's share of the progress.
constexpr int32_t kFirstStepPercent = 5;

inline bool HeaderFits(uint32_t offset, uint32_t size) { return uint64_t{offset} + kRecordHeaderSize <= size; }

// At most `length` bytes from the stream's position, never past its end.
inline std::vector<uint8_t> ReadBytes(SvStream& stream, uint32_t length)
{
    const uint32_t left = stream.Size() - std::min(stream.Tell(), stream.Size());
    std::vector<uint8_t> bytes(std::min(length, left));
    bytes.resize(stream.Read(bytes.data(), static_cast<uint32_t>(bytes.size())));
    return bytes;
}

}  // namespace ppt97_loader
