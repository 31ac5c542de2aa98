// The drawing record of one character or run of a laid-out line, and the scratch that all
// text drawing shares: the record being prepared, the record whose font and colour the
// drawing context holds now, and the one font set on the context. One line is drawn at a
// time (the engine fiber paints), so one scratch serves every frame.
#pragma once

#include <cstdint>

class BFont;

struct DRAWCHARINFO {
    static constexpr int kMaxText = 256;

    int32_t fontId = 0;
    int32_t size = 0;
    // The attribute's style without underline and strike-out.
    uint16_t style = 0;
    // Percent; 0 is 100.
    uint16_t widthRatio = 0;
    uint16_t text[kMaxText + 1] = {};
    int32_t length = 0;
    // 0, 90 or 270 degrees; vertical text only.
    int32_t rotation = 0;
    uint32_t textColor = 0;
    uint32_t backColor = 0;
};

extern DRAWCHARINFO g_BwpnewDrawCharInfo;
extern DRAWCHARINFO g_BwpoldDrawCharInfo;
extern BFont g_newBFont;
