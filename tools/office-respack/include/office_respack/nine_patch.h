// A nine-patch picture: a PNG whose one-pixel border marks, in opaque black on its top row
// and left column, the part that stretches; cut into its nine pieces, each a PNG of its own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vorn::respack {

using Bytes = std::vector<uint8_t>;

// The nine pieces in row order (top-left, top, top-right, left, centre, right, bottom-left,
// bottom, bottom-right); false with `error` set when the picture does not decode, has no
// marks, or its marks leave a piece empty.
bool cut_nine_patch(const Bytes& png, std::array<Bytes, 9>* pieces, std::string* error);

}  // namespace vorn::respack
