// A typed document shown through the command engine on a 480 x 800 screen, with a
// scripted painter: its page bitmap is a real drawing context target, its scroll moves the
// pixel offset within the work area and reports what it moved, and it counts renders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/tq_bitmap.h"
#include "graphics/tq_dc.h"
#include "typing_fixture.h"
#include "wordproc/edit_painter.h"

namespace wordproc_testing {

class ScriptedPainter : public CEditorPainter {
public:
    ScriptedPainter();
    ~ScriptedPainter() override { Release(); }
    ScriptedPainter(const ScriptedPainter&) = delete;
    ScriptedPainter& operator=(const ScriptedPainter&) = delete;

    BPoint scrollByOffset_Painter(int32_t dx, int32_t dy) override;
    void makePagePixmap_Painter_ZAD() override { ++renders; }

    // The page bitmap made and bound (the engine's heap must be up) and given back.
    void Bind();
    void Release();
    std::vector<uint16_t> Pixels() const;
    // A fixed pattern of stripes, so that inverting shows wherever it lands.
    void Paint();

    // The work area in pixels the offset stays within.
    int32_t workWidth = 0;
    int32_t workHeight = 0;
    int renders = 0;
    std::vector<BPoint> scrolls;
    _TqBitmap bitmap{};
    TqDC context;
};

class EngineView : public Typing {
protected:
    void SetUp() override;
    void TearDown() override;
    CCmdEngine& e() { return doc->cmdEngine; }
    // The paragraphs laid out, the view at (dpi, zoom) in page layout mode, pages 1 to the
    // last on screen, and the painter's work area matching the engine's.
    void Show(const std::vector<std::u16string>& paragraphs, int32_t dpi, int32_t zoom);
    // The view's geometry recomputed after a change of zoom, resolution or pagination.
    void Relayout();
    // The screen pixel of a frame point (twips); and back to the frame twip the engine
    // reads there.
    BPoint Screen(const CFrame* frame, int32_t x, int32_t y);
    // A point inside the line's height, on screen, at frame x.
    BPoint OnLine(const CLine* line, int32_t x);
    std::vector<CLine*> AllLines();
    // A rectangle object floating on page 1, at the tail of the document's frame list.
    CFrame* Floating(const BRect& rect);
    // Seeded random words over n paragraphs.
    static std::vector<std::u16string> RandomParagraphs(unsigned seed, int n, int wordsEach);

    ScriptedPainter painter;
    BPoint savedScreen{0, 0};
};

}  // namespace wordproc_testing
