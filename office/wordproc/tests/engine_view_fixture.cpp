#include "engine_view_fixture.h"

#include <algorithm>
#include <random>

#include "ebase/tq_units.h"
#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"

namespace wordproc_testing {

namespace {

constexpr int32_t kScreenWidth = 480;
constexpr int32_t kScreenHeight = 800;

}  // namespace

ScriptedPainter::ScriptedPainter()
{
    init_TqBitmap(&bitmap);
    dc = &context;
    bitmapWidth = kScreenWidth;
    bitmapHeight = kScreenHeight;
}

void ScriptedPainter::Bind()
{
    Release();
    if (createBitmap_TqBitmap(&bitmap, kScreenWidth, kScreenHeight) == 1) {
        context.setBitmapDC(&bitmap);
    }
}

void ScriptedPainter::Release()
{
    context.clearBitmapDC();
    free_TqBitmap(&bitmap);
}

BPoint ScriptedPainter::scrollByOffset_Painter(int32_t dx, int32_t dy)
{
    const int32_t x = std::clamp(offsetX + dx, 0, std::max(0, workWidth - kScreenWidth));
    const int32_t y = std::clamp(offsetY + dy, 0, std::max(0, workHeight - kScreenHeight));
    const BPoint moved(x - offsetX, y - offsetY);
    offsetX = x;
    offsetY = y;
    scrolls.push_back(moved);
    return moved;
}

std::vector<uint16_t> ScriptedPainter::Pixels() const
{
    std::vector<uint16_t> out;
    for (int32_t y = 0; y < context.height; ++y) {
        for (int32_t x = 0; x < context.width; ++x) {
            out.push_back(context.getPixel16(x, y));
        }
    }
    return out;
}

void ScriptedPainter::Paint()
{
    context.clear(0xFFFFFFu);
    for (int32_t x = 0; x < kScreenWidth; x += 7) {
        context.fillSolidRect(x, 0, x + 3, kScreenHeight, static_cast<unsigned long>(0x204060 + x));
    }
}

void EngineView::SetUp()
{
    Typing::SetUp();
    savedScreen = BPoint(gnLCDWidth, gnLCDHeight);
    gnLCDWidth = kScreenWidth;
    gnLCDHeight = kScreenHeight;
    e().painter = &painter;
    painter.Bind();
}

void EngineView::TearDown()
{
    e().painter = nullptr;
    painter.Release();
    gnLCDWidth = savedScreen.x;
    gnLCDHeight = savedScreen.y;
    AppStatic().hitToleranceTwips = AppStatic().hitTolerancePixels = 0;
    AppStatic().pressPoint = AppStatic().markPoint = BPoint(0, 0);
    Typing::TearDown();
}

void EngineView::Show(const std::vector<std::u16string>& paragraphs, int32_t dpi, int32_t zoom)
{
    Start(paragraphs);
    e().dpiX = e().dpiY = dpi;
    e().zoom = zoom;
    e().pageMode = 1;
    e().editMode = CCmdEngine::kTextEditMode;
    doc->editMode = 1;  // the document edited on screen, as the editor opens it
    Relayout();
}

void EngineView::Relayout()
{
    e().setWorkOrgCoord(doc->getEditingPageArray(), 1);
    e().setDocEndCoord();
    e().startPage = 1;
    e().endPage = doc->getEditingTotalPage();
    painter.zoom = e().zoom;
    painter.workWidth = e().distanceDoc2LogicalX(e().docEndX);
    painter.workHeight = e().distanceDoc2LogicalY(e().docEndY);
}

BPoint EngineView::Screen(const CFrame* frame, int32_t x, int32_t y)
{
    BPoint p(x, y);
    e().frame2Logical(frame, p);
    return p;
}

BPoint EngineView::OnLine(const CLine* line, int32_t x)
{
    return Screen(line->getFrame(), x, line->m_nBase - line->m_nAscent / 2);
}

CFrame* EngineView::Floating(const BRect& rect)
{
    auto* frame = new CFrame();
    frame->m_nType = CFrame::kRect;
    frame->m_pPage = doc->getEditingPage(1);
    frame->m_nPageNum = 1;
    frame->m_rcFrame = rect;
    EXPECT_NE(doc->assignFrameId(frame), 0u);
    doc->frameList.insertAtTail(frame);
    return frame;
}

std::vector<CLine*> EngineView::AllLines()
{
    std::vector<CLine*> lines;
    for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
        lines.push_back(l);
    }
    return lines;
}

std::vector<std::u16string> EngineView::RandomParagraphs(unsigned seed, int n, int wordsEach)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> letters(1, 9);
    std::uniform_int_distribution<int> letter('a', 'z');
    std::vector<std::u16string> out;
    for (int p = 0; p < n; ++p) {
        std::u16string text;
        for (int w = 0; w < wordsEach; ++w) {
            if (w > 0) {
                text += u' ';
            }
            const int length = letters(random);
            for (int i = 0; i < length; ++i) {
                text += static_cast<char16_t>(letter(random));
            }
        }
        out.push_back(text);
    }
    return out;
}

}  // namespace wordproc_testing
