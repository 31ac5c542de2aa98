// The settings of a paragraph whose mark before it was taken out: what a removal over marks
// joins to the first paragraph, kept so that putting the text back gives them back.
#pragma once

#include <cstdint>

struct CJoinedParagraph {
    int32_t paraAttrId;
    int32_t styleId;
    // Its list: reference, depth, number and status, which its marks stand for.
    int32_t bulletId;
    int32_t bulletDepth;
    int32_t bulletNum;
    uint8_t listStatus;
};
