// What a partial redraw left on the engine's screen, judged against the page drawn whole:
// for the tests of edits that redraw only what they changed.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/dib.h"
#include "painter/painter.h"
#include "painter/word_editor_rendering.h"

namespace word_editor_testing {

// The screen's pixels as they stand.
inline std::vector<uint8_t> Screen()
{
    DibLayout drawn;
    EXPECT_TRUE(ReadDibLayout(gpPaint->drawBitmap, &drawn));
    return std::vector<uint8_t>(drawn.pixels, drawn.pixels + drawn.rowSize * static_cast<size_t>(drawn.height));
}

// The pixels of the screen that the page drawn whole again draws otherwise (the screen is
// then the whole redraw's).
inline int DifferingFromAWholeRedraw()
{
    const std::vector<uint8_t> shown = Screen();
    makePagePixmap_Painter_ZAD(gpPaint, 0, 1, nullptr, 1, 0, 0);
    const std::vector<uint8_t> whole = Screen();
    if (shown.size() != whole.size()) {
        return -1;
    }
    int differing = 0;
    for (size_t i = 0; i + 1 < whole.size(); i += 2) {
        differing += std::memcmp(&shown[i], &whole[i], 2) != 0 ? 1 : 0;
    }
    return differing;
}

}  // namespace word_editor_testing
