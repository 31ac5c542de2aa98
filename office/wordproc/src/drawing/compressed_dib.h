// The compressed block of a large bitmap: its 16-byte header, little-endian, and the
// deflate stream of the whole DIB behind it.
#pragma once

#include <cstdint>

#include "wordproc/fennik_image.h"

// The header's fields; false when the block's own offset is not 16.
bool ReadCompressedHeader(const uint8_t* block, CCompressedDIBHeader& header);
// Header and data together; 0 for no block.
uint32_t CompressedBlockLength(const uint8_t* block);
