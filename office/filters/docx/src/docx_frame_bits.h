// The bits and codes of a frame that the drawing converters (VML and DrawingML) set alike.
#pragma once

#include <cstdint>

namespace docx_frame {

constexpr uint8_t kAnchorBits = 0x03;  // m_flags[1]: how the frame is anchored
constexpr uint8_t kInline = 1;
constexpr uint8_t kBehindTextBit = 0x02;  // m_flags[0]
constexpr uint32_t kOverlapBit = 0x10;    // m_flags2
constexpr int kRectangle = 1;
// The layout's references: page, margin, paragraph, line, column.
constexpr uint8_t kReferenceOfHorizontalBase[] = {0, 1, 4, 3};
constexpr uint8_t kReferenceOfVerticalBase[] = {0, 1, 2, 3};

}  // namespace docx_frame
