// A drawing context over a white target with the font manager running, for the WordArt
// renderer's tests: WordArt settings from a string, the pixels a draw changed, and the
// poly-word of a text laid out with a font.
#pragma once

#include <string>
#include <vector>

#include "fonts/bfont.h"
#include "fonts/font_api.h"
#include "graphics/fennik_art_word.h"
#include "graphics/fennik_wa_char.h"
#include "graphics/tq_kdw_pen.h"
#include "graphics/tq_shape_wordart_info.h"
#include "tq_dc_context_fixture.h"

namespace wordart_testing {

struct Outline {
    std::vector<tagBPoint> points;
    std::vector<uint8_t> flags;
};

class WordArtEngine : public dc_testing::DCContext {
protected:
    void SetUp() override;
    void TearDown() override;
    // The manager over these platform fonts (none: the engine's own faces).
    void StartFonts(const std::vector<std::string>& platformFonts = {});
    static TqShapeWordartInfo Info(const std::u16string& text, int16_t fontSize = 20, int32_t shapeType = 0);
    // The poly-word of the text in the font, unwarped unless a shape type is given.
    Outline PolyWord(BFont& font, const std::u16string& text, int32_t alignment = 0, int32_t shapeType = 0);
    // Pixels that are not white, as a count and their box.
    struct Ink {
        int count = 0;
        int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    };
    Ink InkOf(uint16_t background = dc_testing::kWhite565) const;

    _TqFontManager* manager = nullptr;
    TqKdwPen pen{1, 1, 0u};
};

// The manager started (DejaVu Sans listed as a platform font), a 200 x 120 target with a
// black brush and a 1-pixel black pen: one fixture for every drawing test, so that they
// share one process.
class WordArtDrawing : public WordArtEngine {
protected:
    void SetUp() override;
    void TearDown() override;
    // The pixels of one pass of the WordArt into a cleared target.
    std::vector<uint16_t> Pass(FennikArtWord& art, char shadowPass);
    // x offsets of the laid-out lines of the text, tabs taking 20 each.
    std::vector<std::vector<int32_t>> Offsets(const std::u16string& text, int32_t alignment);
    // IoUs of our drawing of the text in the box, stroked when width > 0, by cairo: against
    // its curves, against the whole-pixel records we draw, and of the records against the curves.
    struct Judged {
        double curves = 0;
        double records = 0;
        double recordsToCurves = 0;
    };
    Judged Judge(const std::u16string& text, const _TqRect& box, int32_t width);

    const _TqRect box{30, 20, 149, 89};
};

}  // namespace wordart_testing
