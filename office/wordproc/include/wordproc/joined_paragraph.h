// The settings of a paragraph whose mark before it was taken out: what a removal over marks
// joins to the first paragraph, kept so that putting the text back gives them back.
#pragma once

#include <cstdint>

struct CJoinedParagraph {
    int32_t paraAttrId;
    int32_t styleId;
};
