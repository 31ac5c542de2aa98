#include "painter_fixture.h"

#include "ebase/tq_units.h"
#include "model/kdw_data.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "painter/document_globals.h"
#include "painter/underlines_and_notes.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"

extern int32_t gnLCDWidth;
extern int32_t gnLCDHeight;

namespace painter_testing {

void PainterTest::SetUp()
{
    EngineBase::SetUp();
    ResetEngineState();
    painter = Painter{};
    painter.dpiX = painter.dpiY = 200;
    painter.layout = &layout;
    layout.painter = &painter;
    layout.context = &Tqcontext;
    painter.doc = KDWNew<KDWDoc>(BString());
    gpPaint = &painter;
    SetScreen(480, 800);
}

void ResetEngineState()
{
    Tqcontext.config = ViewerConfig{};
    Tqcontext.viewer = PainterViewerProperties{};
    Tqcontext.documentMinZoom = Tqcontext.documentMaxZoom = 0;
    Tqcontext.previewActive = 0;
    g_FennikThreadAtom = FennikThreadAtom{};
}

void PainterTest::TearDown()
{
    setCacheArray(&painter, 0);
    resetDoc_Painter(&painter);
    freeUnderlinesAndNotes(&painter);
    TqFree(painter.pageMapImage);
    TqFree(painter.pageMapThumb);
    gpPaint = nullptr;
    EngineBase::TearDown();
}

void PainterTest::SetScreen(int32_t width, int32_t height)
{
    gnLCDWidth = width;
    gnLCDHeight = height;
    layout.screenRect = BRect(0, 0, width, height);
}

void PainterTest::SetPage(int32_t widthTwips, int32_t heightTwips)
{
    if (painter.page == nullptr) {
        painter.page = KDWNew<KDWPage>();
    }
    painter.page->property.width = widthTwips;
    painter.page->property.height = heightTwips;
    painter.curPage = 1;
}

}  // namespace painter_testing
