// Code points of the PDF library as the engine's UTF-16 units.
#pragma once

#include <cstdint>

// The units of one code point into `units` (room for two): a surrogate pair beyond the
// BMP, U+FFFD for a value that is no code point; how many were written.
int PdfUtf16Units(uint32_t code, uint16_t* units);
