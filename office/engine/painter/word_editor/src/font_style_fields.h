// The character style bits as the interface's font calls carry them: which field-mask bit
// asks for a style, the font dialog's mask bit that applies it, the bit of the interface's
// value word and the attribute's own bit. The font command reads them one way, the font
// query the other.
#pragma once

#include <cstdint>

#include "wordproc/text_att.h"

struct StyleField {
    uint32_t field;
    uint32_t record;
    uint32_t value;
    uint16_t attribute;
};

inline constexpr StyleField kStyleFields[] = {
    {0x20, 0x20, 0x400, CTextAtt::kBold},          {0x40, 0x40, 0x200, CTextAtt::kItalic},
    {0x80, 0x80, 0x100, CTextAtt::kUnderline},     {0x100, 0x100, 0x80, CTextAtt::kStrikeout},
    {0x1000, 0x4000, 0x2, CTextAtt::kSubscript},   {0x2000, 0x4000, 0x1, CTextAtt::kSuperscript},
    {0x200, 0x200, 0x20, CTextAtt::kOutline},      {0x10000, 0x400000, 0x8, CTextAtt::kEmbossed},
    {0x20000, 0x800000, 0x4, CTextAtt::kEngraved},
};
