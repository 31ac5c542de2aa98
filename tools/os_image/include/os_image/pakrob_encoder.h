// An encoder for the compressed blocks the boot loader's image reader decompresses:
// each 16-byte group becomes a repeat run, a literal group (or run of them), or a coded
// group whose halfwords are copies at a distance, copies XORed with a difference from
// the reader's table, or literals. Distances come from a simple LZ77 match finder over
// pairs of halfwords.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace os_image {

// The compressed block of `data`, or nothing when the format cannot hold it smaller
// than the data itself (then the data is stored as it is).
std::vector<uint8_t> compress_block(std::span<const uint8_t> data);

}  // namespace os_image
