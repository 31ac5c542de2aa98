// A Painter over a document of one page of a given size, on a screen of a given size, with
// the engine context and status record at their start values.
#pragma once

#include <cstdint>

#include "base_fixture.h"
#include "painter/painter.h"

namespace painter_testing {

// A4 portrait in twips.
constexpr int32_t kA4Width = 11906;
constexpr int32_t kA4Height = 16838;

// The document globals, viewer properties and status record at their start values (the
// engine floor's scheduler state is left alone).
void ResetEngineState();

class PainterTest : public base_testing::EngineBase {
protected:
    void SetUp() override;
    void TearDown() override;
    // The screen (gnLCDWidth, gnLCDHeight) and the page of the current document.
    void SetScreen(int32_t width, int32_t height);
    void SetPage(int32_t widthTwips, int32_t heightTwips);

    Painter painter;
    PageLayoutManager layout;
};

}  // namespace painter_testing
