// Shape templates on a page: their ink against cairo masks of the shapes' geometry at three
// zooms (alone, in groups, with a shadow, under a clip record), page backgrounds stretched to
// the document and taken from the master page, the composer's rules (master groups, the
// plain-drawing skips, text boxes in the reflow view), hostile templates and refused memory,
// and the reading order of a sheet page's pictures.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/tq_dc.h"
#include "model/kdw_page.h"
#include "model/kdw_sheet.h"
#include "model/kdw_template.h"
#include "page_frame_fixture.h"
#include "painter/document_globals.h"
#include "painter/draw_objects.h"
#include "painter/draw_templates.h"
#include "painter/page_composition.h"
#include "painter/screen_buffers.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"
#include "shapes/kdw_shape.h"

namespace {

using painter_testing::HexWords;
using painter_testing::PageFrameTest;
using painter_testing::Px;

constexpr uint32_t kInk = 0x000000;
constexpr uint16_t kWhite565 = 0xFFFF;

std::string TemplateBox(int32_t l, int32_t t, int32_t r, int32_t b)
{
    return "[" + std::to_string(l) + ", " + std::to_string(t) + ", " + std::to_string(r) + ", " + std::to_string(b) +
           "]";
}

// A twips rectangle as the judge's device rectangle at zoom z less the origin.
std::string DeviceOp(const char* figure, int32_t x, int32_t y, int32_t w, int32_t h, int z, BPoint origin,
                     const std::string& clip = "")
{
    std::string op =
        std::string("{\"") + figure + "\": " +
        TemplateBox(Px(x, z) - origin.x, Px(y, z) - origin.y, Px(x + w, z) - origin.x, Px(y + h, z) - origin.y);
    return op + (clip.empty() ? "" : ", \"clip\": " + clip) + "}";
}

class PageTemplates : public PageFrameTest {
protected:
    void SetUp() override
    {
        PageFrameTest::SetUp();
        InstallKDWShapeHooks();
    }

    // A template of the shape type; not yet on a page.
    static KDWTemplate* MakeTemplate(int16_t type, int32_t x, int32_t y, int32_t w, int32_t h)
    {
        auto* tmpl = KDWNew<KDWTemplate>();
        tmpl->shapeType = type;
        tmpl->x = x;
        tmpl->y = y;
        tmpl->width = w;
        tmpl->height = h;
        return tmpl;
    }
    KDWTemplate* AddTemplate(int16_t type, int32_t x, int32_t y, int32_t w, int32_t h)
    {
        return static_cast<KDWTemplate*>(AddObject(MakeTemplate(type, x, y, w, h)));
    }
    static KDWTemplate* Fill(KDWTemplate* tmpl, uint32_t colour, int16_t kind = 1)
    {
        static_cast<KDWTmplPropFillType*>(tmpl->AddTmplProp(2))->value = kind;
        static_cast<KDWTmplPropFillColor*>(tmpl->AddTmplProp(3))->value = static_cast<int32_t>(colour);
        return tmpl;
    }
    static KDWTemplate* Line(KDWTemplate* tmpl, uint32_t colour, uint16_t width)
    {
        tmpl->AddTmplProp(11);
        tmpl->AddTmplProp(12);
        static_cast<KDWTmplPropLineFColor*>(tmpl->AddTmplProp(13))->value = static_cast<int32_t>(colour);
        static_cast<KDWTmplPropLineWidth*>(tmpl->AddTmplProp(15))->value = width;
        return tmpl;
    }
    static KDWTemplate* Shadow(KDWTemplate* tmpl, int32_t dx, int32_t dy, uint32_t colour)
    {
        auto* shadow = static_cast<KDWTmplPropShadow*>(tmpl->AddTmplProp(7));
        shadow->on = 1;
        shadow->values[0] = static_cast<int32_t>(colour);
        shadow->values[2] = dx;
        shadow->values[3] = dy;
        return tmpl;
    }

    // A white target of the size bound to the Painter's context, without drawing the page.
    _tBITMAPINFOHEADER* BoundTarget(int32_t width, int32_t height)
    {
        _tBITMAPINFOHEADER* dib = MakeDeviceDIB(width, height, 16);
        made.push_back(dib);
        FillColorDDB(dib, 0xFFFFFF, 255);
        EXPECT_EQ(bindContext(paintContext_Painter(&painter), dib), 1);
        painter.paintRect = BRect(0, 0, width, height);
        return dib;
    }

    static int InkCount(const _tBITMAPINFOHEADER* dib)
    {
        int n = 0;
        for (uint16_t w : dib_testing::Pixels16(dib)) {
            n += w != kWhite565 ? 1 : 0;
        }
        return n;
    }
};

// Each group alone on its page at zooms 50, 100 and 200 with the view origin away from the
// page's corner: the ink must be cairo's mask of the shapes at the converted positions.
TEST_F(PageTemplates, InkMatchesCairoMasksOfTheShapesAtEachZoom)
{
    const BPoint origin(30, 20);
    const auto clipAt = [&](int z) {
        return "[[" + std::to_string(Px(1440, z) - origin.x) + ", " + std::to_string(Px(1440, z) - origin.y) + "], [" +
               std::to_string(Px(5040, z) - origin.x) + ", " + std::to_string(Px(1440, z) - origin.y) + "], [" +
               std::to_string(Px(1440, z) - origin.x) + ", " + std::to_string(Px(4320, z) - origin.y) + "]]";
    };
    const std::vector<InkGroup> groups = {
        {"a rectangle and an ellipse",
         [this] {
             Fill(AddTemplate(1, 720, 720, 2160, 1440), kInk);
             Fill(AddTemplate(3, 3600, 720, 1800, 1440), kInk);
         },
         [&](int z) {
             return DeviceOp("rect", 720, 720, 2160, 1440, z, origin) + ", " +
                    DeviceOp("ellipse", 3600, 720, 1800, 1440, z, origin);
         }},
        {"a group of two rectangles",
         [this] {
             auto* group = KDWNew<KDWTemplateGroup>();
             group->AddTemplate(Fill(MakeTemplate(1, 720, 2880, 1440, 720), kInk));
             group->AddTemplate(Fill(MakeTemplate(1, 2880, 3600, 1080, 1440), kInk));
             group->x = 720;  // the group's box holds its members
             group->y = 2880;
             group->width = 3240;
             group->height = 2160;
             AddObject(group);
         },
         [&](int z) {
             return DeviceOp("rect", 720, 2880, 1440, 720, z, origin) + ", " +
                    DeviceOp("rect", 2880, 3600, 1080, 1440, z, origin);
         }},
        {"a rectangle with its shadow below and right",
         [this] { Shadow(Fill(AddTemplate(1, 1440, 1440, 1440, 1080), kInk), 360, 288, kInk); },
         [&](int z) {
             return DeviceOp("rect", 1440, 1440, 1440, 1080, z, origin) + ", " +
                    DeviceOp("rect", 1800, 1728, 1440, 1080, z, origin);
         }},
        {"save, clip, a rectangle template, restore, then a template unclipped",
         [this] {
             const int16_t f = AddFormat(-1, 0);
             AddPoly(2, f, {});
             AddPoly(1, f, {{{1440, 1440}, {5040, 1440}, {1440, 4320}}});
             Fill(AddTemplate(1, 2160, 2160, 2160, 1440), kInk);
             AddPoly(3, f, {});
             Fill(AddTemplate(1, 720, 4680, 2160, 720), kInk);
         },
         [&](int z) {
             return DeviceOp("rect", 2160, 2160, 2160, 1440, z, origin, clipAt(z)) + ", " +
                    DeviceOp("rect", 720, 4680, 2160, 720, z, origin);
         }},
    };
    ExpectInkMatchesAtEachZoom(groups, origin);
}

// The page background (401) is drawn first, by the background step, over the whole page;
// without one of its own the page shows its master page's, only where its flag byte says so.
TEST_F(PageTemplates, PageBackgroundsComeFirstAndFromTheMaster)
{
    SetPage(4320, 2880);
    constexpr uint32_t kRed = 0x0000FF;
    const uint16_t red = ColorWordTo565(kRed);
    struct Case {
        const char* why;
        int16_t type;
        bool onMaster;
        int8_t masterFlags;
        bool shown;
    };
    const Case cases[] = {
        {"the page's own background", kPageBackgroundTemplate, false, 7, true},
        {"a rectangle of the page's size, drawn in order", 1, false, 7, true},
        {"the master page's background", kPageBackgroundTemplate, true, 7, true},
        {"the master's, on a page that hides its master", kPageBackgroundTemplate, true, 6, false},
    };
    for (const Case& c : cases) {
        painter.page->Clear();
        painter.page->property.masterFlags = c.masterFlags;
        painter.page->property.masterNumber = 3;
        KDWPage* master = KDWNew<KDWPage>();
        master->property.masterNumber = 3;
        ASSERT_EQ(addMasterPage_Painter(&painter, master), 1);
        KDWTemplate* tmpl = Fill(MakeTemplate(c.type, 0, 0, 4320, 2880), kRed);
        // An object before the background in the page's order is still drawn over it.
        Fill(AddTemplate(1, 720, 720, 720, 720), kInk);
        if (c.onMaster) {
            master->DataReSize(1);
            master->dataObjects[0] = tmpl;
        } else {
            AddObject(tmpl);
        }
        _tBITMAPINFOHEADER* dib = DrawAt(100, BPoint(0, 0), Px(4320, 100) + 20, Px(2880, 100));
        EXPECT_EQ(At(dib, Px(1080, 100), Px(1080, 100)) == 0x0000, c.type == kPageBackgroundTemplate)
            << c.why << ": the object on top";
        EXPECT_EQ(At(dib, Px(3600, 100), Px(1440, 100)) == red, c.shown) << c.why;
        EXPECT_EQ(At(dib, Px(4320, 100) + 10, Px(1440, 100)), kWhite565) << c.why << ": beyond the page";
        // The next case's master takes this number's place.
        TqFree(painter.masterPages);
        painter.masterPages = nullptr;
        painter.masterPageCount = 0;
        KDWDelete(master);
    }
}

// A shape of the page's size is stretched to the document's size at the lowest zoom: in a
// sheet view, whose document is wider than its page, it covers the document.
TEST_F(PageTemplates, PageSizedShapesAreStretchedToTheDocument)
{
    setDocType(10);
    SetPage(4320, 2880);
    painter.docWidthTwips = 7200;
    painter.docHeightTwips = 4320;
    for (int16_t type : {kPageBackgroundTemplate, int16_t{1}}) {
        painter.page->Clear();
        KDWTemplate* tmpl = Fill(AddTemplate(type, 0, 0, 4320, 2880), kInk);
        _tBITMAPINFOHEADER* dib = BoundTarget(Px(7200, 100) + 20, Px(4320, 100) + 20);
        drawTemplate(&painter, tmpl, painter.doc, painter.page, painter.ptView);
        EXPECT_EQ(At(dib, Px(7200, 100) - 3, Px(4320, 100) - 3), 0x0000) << type << ": the document's corner";
        EXPECT_EQ(At(dib, Px(7200, 100) + 10, Px(2160, 100)), kWhite565) << type << ": beyond the document";
    }
    // A smaller shape keeps its box.
    painter.page->Clear();
    KDWTemplate* small = Fill(AddTemplate(1, 0, 0, 4320, 2000), kInk);
    _tBITMAPINFOHEADER* dib = BoundTarget(Px(7200, 100) + 20, Px(4320, 100) + 20);
    drawTemplate(&painter, small, painter.doc, painter.page, painter.ptView);
    EXPECT_EQ(At(dib, Px(5760, 100), Px(1000, 100)), kWhite565);
}

// A master page's template group shows only on pages whose flag byte has bit 0 set; with
// the clip-failure flag set a template is drawn unclipped.
TEST_F(PageTemplates, MasterGroupsAndAFailedClip)
{
    KDWPage master;
    auto* group = KDWNew<KDWTemplateGroup>();
    group->AddTemplate(Fill(MakeTemplate(1, 720, 720, 720, 720), kInk));
    master.DataReSize(1);
    master.dataObjects[0] = group;
    for (int8_t flags : {int8_t{7}, int8_t{6}}) {
        painter.page->property.masterFlags = flags;
        _tBITMAPINFOHEADER* dib = DrawAt(100, BPoint(0, 0), 200, 200);
        EXPECT_EQ(InkCount(dib), 0) << "nothing before the master is drawn";
        drawKDWData_Painter(&painter, &master, 1, 1, 1);
        EXPECT_EQ(InkCount(dib) > 0, flags == 7) << "flags " << int{flags};
    }

    painter.page->Clear();
    const int16_t f = AddFormat(-1, 0);
    AddPoly(1, f, {{{0, 0}, {144, 0}, {0, 144}}});
    Fill(AddTemplate(1, 720, 720, 720, 720), kInk);
    painter.clipFailed = 1;  // the polygon records are off: the template draws unclipped
    struct KeepStack {
        Painter* p;
        ~KeepStack() { p->clipFailed = 0; }
    } keep{&painter};
    drawPolyData_Painter(&painter, painter.page, static_cast<KDWPolyData*>(painter.page->dataObjects[0]));
    _tBITMAPINFOHEADER* dib = BoundTarget(200, 200);
    drawTemplate_Painter(&painter, painter.page, static_cast<KDWTemplate*>(painter.page->dataObjects[1]), 0);
    EXPECT_EQ(InkCount(dib), Px(720, 100) * Px(720, 100));
}

// With the plain-drawing flag set a solid shape is drawn, patterns, pictures, picture frames
// and templates without a shape are skipped.
TEST_F(PageTemplates, PlainDrawingSkipsWhatItCannotDraw)
{
    struct Case {
        const char* why;
        int16_t type;
        int16_t fillKind;
        bool drawn;
    };
    const Case cases[] = {
        {"solid rectangle", 1, 1, true},
        {"pattern", 1, 2, false},
        {"gradient", 1, 3, true},
        {"picture fill", 1, 4, false},
        {"tiled picture", 1, 5, false},
        {"picture frame", 75, 1, false},
        {"a type without a shape", 250, 1, false},
    };
    for (const Case& c : cases) {
        painter.page->Clear();
        KDWTemplate* tmpl = Fill(AddTemplate(c.type, 0, 0, 720, 720), kInk, c.fillKind);
        _tBITMAPINFOHEADER* dib = DrawAt(100, BPoint(0, 0), 100, 100);
        painter.dc->plainDrawing = 1;
        EXPECT_EQ(skipDrawInVirtualMode(&painter, tmpl), c.drawn ? 0 : 1) << c.why;
        painter.dc->plainDrawing = 0;
        EXPECT_EQ(skipDrawInVirtualMode(&painter, tmpl), 0) << c.why << ": a full context draws all";
        (void)dib;
    }
    auto* picture = AddPicture(0, 0, 720, 720, -1);
    painter.dc->plainDrawing = 1;
    EXPECT_EQ(skipDrawInVirtualMode(&painter, picture), 1);
    painter.dc->plainDrawing = 0;
}

// A text box shows in the reflow view only when its box fills or strokes; the page
// background is never drawn by the object walk.
TEST_F(PageTemplates, TextBoxesInTheReflowViewAndTheWalkSkipsTheBackground)
{
    struct Case {
        const char* why;
        int16_t type;
        bool fill;
        bool line;
        bool drawable;
    };
    const Case cases[] = {
        {"empty text box", 202, false, false, false},        {"filled text box", 202, true, false, true},
        {"outlined text box", 202, false, true, true},       {"rectangle without fill or line", 1, false, false, true},
        {"a type without a shape", 203, false, false, true},
    };
    for (const Case& c : cases) {
        KDWTemplate* tmpl = MakeTemplate(c.type, 0, 0, 720, 720);
        if (c.fill) {
            Fill(tmpl, kInk);
        }
        if (c.line) {
            Line(tmpl, kInk, 20);
        }
        EXPECT_EQ(IsDrawableTextBox(tmpl), c.drawable) << c.why;
        KDWDelete(tmpl);
    }
    EXPECT_TRUE(IsDrawableTextBox(nullptr));

    // In the reflow view a filled text box draws at its reflow rectangle; an empty one with
    // a fill given to its shape afterwards would draw, so the skip is the template's test.
    painter.viewFlags |= kViewReflow;
    KDWTemplate* shown = Fill(AddTemplate(202, 0, 0, 720, 720), kInk);
    shown->AddReflowData(1440, 0, 720, 720);
    _tBITMAPINFOHEADER* dib = DrawAt(100, BPoint(0, 0), 300, 120);
    EXPECT_EQ(At(dib, Px(1800, 100), Px(360, 100)), 0x0000) << "at its reflow place";
    EXPECT_EQ(At(dib, Px(360, 100), Px(360, 100)), kWhite565) << "not at its page place";
    painter.viewFlags &= static_cast<uint16_t>(~kViewReflow);

    painter.page->Clear();
    KDWTemplate* background = Fill(AddTemplate(kPageBackgroundTemplate, 0, 0, 720, 720), kInk);
    dib = BoundTarget(100, 100);
    drawTemplate_Painter(&painter, painter.page, background, 0);
    EXPECT_EQ(InkCount(dib), 0);
}

// Templates a page cannot be trusted with: sizes below a pixel, negative and huge boxes and
// line widths, image indexes past the page's images or negative; a picture frame's picture
// drawn from a valid index.
TEST_F(PageTemplates, HostileTemplatesDrawOnlyWhatExists)
{
    constexpr int16_t kPagePicture = -3;  // the page's one picture, added after the clear
    struct Case {
        const char* why;
        int16_t type;
        int32_t x, y, w, h;
        int16_t image;  // -2: no picture record
        uint16_t lineWidth;
        bool ink;
    };
    const Case cases[] = {
        {"negative box", 1, 720, 720, -2880, -2880, -2, 0, false},
        {"zero box, no line", 1, 720, 720, 0, 0, -2, 0, true},  // e = 2 pixels: drawn, shows a point at most
        {"huge box", 1, INT32_MAX - 10, INT32_MAX - 10, INT32_MAX, INT32_MAX, -2, 0, false},
        {"huge line width", 1, 720, 720, 720, 720, -2, 65535, true},
        {"fill image past the page's images", 1, 720, 720, 720, 720, 9, 0, true},
        {"negative fill image", 1, 720, 720, 720, 720, -7, 0, true},
        {"picture frame past the page's images", 75, 720, 720, 720, 720, 9, 0, false},
        {"picture frame with its picture", 75, 720, 720, 720, 720, kPagePicture, 0, true},
    };
    for (const Case& c : cases) {
        painter.page->Clear();
        KDWTemplate* tmpl = AddTemplate(c.type, c.x, c.y, c.w, c.h);
        if (c.type != 75) {
            Fill(tmpl, kInk);
        }
        if (c.lineWidth != 0) {
            Line(tmpl, kInk, c.lineWidth);
        }
        if (c.image != -2) {
            auto* picture = static_cast<KDWTmplPropImageInfo*>(tmpl->AddTmplProp(5));
            picture->imageId = c.image == kPagePicture ? AddBareDib(4, 4, 0xFF0000) : c.image;
            picture->isFill = c.type == 75 ? 0 : 1;
        }
        _tBITMAPINFOHEADER* dib = DrawAt(100, BPoint(0, 0), 200, 200);
        if (!c.ink) {
            EXPECT_EQ(InkCount(dib), 0) << c.why;
        }
        if (c.image == kPagePicture) {
            EXPECT_EQ(At(dib, Px(1080, 100), Px(1080, 100)), ColorWordTo565(0xFF0000)) << c.why;
        }
    }
}

// Every heap-pool request of a page of templates (a shadowed one, a group, one under a clip)
// refused in turn: nothing is left behind, the clip stack ends empty and the context's clip
// rectangle and region are what they were.
TEST_F(PageTemplates, EveryRefusedRequestOfATemplatePageLeavesTheContextAsItWas)
{
    const int16_t f = AddFormat(-1, 0);
    Shadow(Fill(AddTemplate(1, 720, 720, 1440, 1440), kInk), 144, 144, 0x808080);
    auto* group = KDWNew<KDWTemplateGroup>();
    group->AddTemplate(Fill(MakeTemplate(3, 2880, 720, 1440, 720), 0x00FF00));
    AddObject(group);
    AddPoly(2, f, {});
    AddPoly(1, f, {{{0, 0}, {4000, 0}, {0, 4000}}});
    Line(Fill(AddTemplate(1, 1440, 2880, 1440, 720), 0x0000FF), kInk, 40);
    AddPoly(3, f, {});
    BoundTarget(300, 300);
    TqDC* dc = painter.dc;
    const _TqRect clip{5, 6, 250, 260};
    dc->setClipRect(&clip);
    _TqRect before{};
    dc->getClipRect(&before);
    BRgn2* regionBefore = dc->clipRegion;
    // The shapes are made once and kept by their templates: made before the sweep.
    drawKDWData_Painter(&painter, painter.page, 0, 1, 1);
    clearClipRegionState(&painter);
    bool refused = true;
    long n = 1;
    for (; refused && n < 600; ++n) {
        const long blocks = rt::HeapPoolBlocksInUse();
        rt::RefuseHeapPoolRequest(n);
        FennikEscapePoint(0, [&] {
            drawKDWData_Painter(&painter, painter.page, 0, 1, 1);
            return 1;
        });
        refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        g_FennikThreadAtom.errorCode = 0;
        Tqcontext.fatalErrorPending = 0;
        clearClipRegionState(&painter);
        _TqRect after{};
        dc->getClipRect(&after);
        EXPECT_TRUE(after.left == before.left && after.top == before.top && after.right == before.right &&
                    after.bottom == before.bottom)
            << "request " << n << " refused";
        EXPECT_EQ(dc->clipRegion, regionBefore) << "request " << n << " refused";
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), blocks) << "request " << n << " refused";
    }
    EXPECT_FALSE(refused) << "the page still asked for memory after " << n << " requests";
    EXPECT_GT(n, 4);
}

// Pictures of a sheet page stored bottom-first come out top-first (then left to right);
// other objects keep their slots; other documents and pages without a sheet are left alone.
TEST_F(PageTemplates, SortByPositionPutsSheetPicturesInReadingOrder)
{
    setDocType(10);
    auto* sheet = KDWNew<KDWSheet>();
    AddObject(sheet);
    KDWTemplate* low = AddTemplate(75, 100, 900, 10, 10);
    KDWTemplate* rectangle = AddTemplate(1, 0, 0, 10, 10);
    KDWTemplate* highRight = AddTemplate(211, 500, 100, 10, 10);
    KDWTemplate* highLeft = AddTemplate(75, 50, 100, 10, 10);
    const auto order = [&] {
        std::vector<KDWData*> now;
        for (uint32_t i = 0; i < painter.page->dataObjects.count(); ++i) {
            now.push_back(painter.page->dataObjects[i]);
        }
        return now;
    };
    const std::vector<KDWData*> stored = order();

    setDocType(3);
    SortByPosition(painter.page);
    EXPECT_EQ(order(), stored) << "not a sheet document";

    setDocType(10);
    rt::RefuseHeapPoolRequest(1);
    SortByPosition(painter.page);
    rt::RefuseHeapPoolRequest(0);
    EXPECT_EQ(order(), stored) << "the slot list refused";

    SortByPosition(painter.page);
    EXPECT_EQ(order(), (std::vector<KDWData*>{sheet, highLeft, rectangle, highRight, low}));

    // Equal positions compare as -1 both ways.
    KDWTemplate* a = MakeTemplate(75, 10, 10, 1, 1);
    KDWTemplate* b = MakeTemplate(75, 10, 10, 1, 1);
    EXPECT_EQ(compareTemplate(&a, &b), -1);
    EXPECT_EQ(compareTemplate(&b, &a), -1);
    KDWDelete(a);
    KDWDelete(b);

    painter.page->Clear();
    AddTemplate(75, 0, 900, 1, 1);
    KDWTemplate* first = AddTemplate(75, 0, 100, 1, 1);
    SortByPosition(painter.page);
    EXPECT_NE(painter.page->dataObjects[0], first) << "no sheet on the page";
}

// A request refused while a template's shape is still being made (its box, its property
// records, its outline) must not leave a half-made shape that every later frame shows: the
// page drawn again once memory is back is the page drawn with nothing refused.
TEST_F(PageTemplates, ARefusedRequestWhileAShapeIsMadeLeavesNoHalfMadeShape)
{
    SetPage(2880, 2880);
    const auto build = [this] {
        painter.page->Clear();
        Fill(AddTemplate(kPageBackgroundTemplate, 0, 0, 2880, 2880), 0xC0C0C0);
        Line(Fill(AddTemplate(1, 288, 288, 1440, 720), 0x0000FF), kInk, 40);
        Shadow(Fill(AddTemplate(3, 1440, 1440, 1080, 720), 0x00FF00), 144, 144, 0x808080);
        auto* group = KDWNew<KDWTemplateGroup>();
        group->AddTemplate(Fill(MakeTemplate(1, 288, 2016, 720, 576), 0xFF0000));
        group->AddTemplate(Line(MakeTemplate(3, 1152, 2016, 720, 576), 0x00FFFF, 30));
        group->x = 288;
        group->y = 2016;
        group->width = 1584;
        group->height = 576;
        AddObject(group);
    };
    const int32_t side = Px(2880, 50);
    const auto draw = [&](_tBITMAPINFOHEADER* dib, bool refuse, long n) {
        FillColorDDB(dib, 0xFFFFFF, 255);
        EXPECT_EQ(bindContext(paintContext_Painter(&painter), dib), 1);
        painter.paintRect = BRect(0, 0, side, side);
        rt::RefuseHeapPoolRequest(refuse ? n : 0);
        FennikEscapePoint(0, [&] {
            makePagePixmap_Painter2(&painter, dib);
            return 1;
        });
    };
    painter.zoom = 50;
    painter.ptView = BPoint(0, 0);
    _tBITMAPINFOHEADER* dib = MakeDeviceDIB(side, side, 16);
    made.push_back(dib);
    build();
    draw(dib, false, 0);
    const std::vector<uint16_t> expected = dib_testing::Pixels16(dib);
    bool refused = true;
    long n = 1;
    for (; refused && n < 2000; ++n) {
        build();
        draw(dib, true, n);
        refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        g_FennikThreadAtom.errorCode = 0;
        Tqcontext.fatalErrorPending = 0;
        clearClipRegionState(&painter);
        draw(dib, false, 0);
        EXPECT_TRUE(dib_testing::Pixels16(dib) == expected) << "request " << n << " refused";
    }
    EXPECT_FALSE(refused) << "the page still asked for memory after " << n << " requests";
    EXPECT_GT(n, 20) << "the shapes were made before the sweep";
}

// What the ink masks cannot see: which shape lies on top. A shadow lies under its shape,
// group members and page templates in their order, the master page's objects under the
// page's own.
TEST_F(PageTemplates, LaterShapesCoverEarlierOnesAndShadowsLieUnder)
{
    constexpr uint32_t kRed = 0x0000FF;
    constexpr uint32_t kBlue = 0xFF0000;
    constexpr uint32_t kGrey = 0x808080;
    const uint16_t red = ColorWordTo565(kRed);
    const uint16_t blue = ColorWordTo565(kBlue);
    const uint16_t grey = ColorWordTo565(kGrey);
    // A shape over (720, 720) to (1440, 1440), another from (1080, 1080): the overlap is at
    // (1260, 1260), the first alone at (900, 900), the second alone at (1620, 1620).
    const auto at = [](const _tBITMAPINFOHEADER* dib, int32_t twips) {
        return PageFrameTest::At(dib, Px(twips, 100), Px(twips, 100));
    };

    Shadow(Fill(AddTemplate(1, 720, 720, 720, 720), kBlue), 360, 360, kGrey);
    _tBITMAPINFOHEADER* dib = DrawAt(100, BPoint(0, 0), 300, 300);
    EXPECT_EQ(at(dib, 1260), blue) << "the shape over its shadow";
    EXPECT_EQ(at(dib, 1620), grey) << "the shadow beyond the shape";
    EXPECT_EQ(at(dib, 900), blue);
    // The shadow's edges to the pixel, with the view origin away from the page's corner:
    // (1080, 1080) to (1800, 1800) less (30, 20), where the ink masks pass a pixel's slip.
    dib = DrawAt(100, BPoint(30, 20), 300, 300);
    const int32_t left = Px(1080, 100) - 30;
    const int32_t right = Px(1800, 100) - 30;
    const int32_t top = Px(1080, 100) - 20;
    const int32_t bottom = Px(1800, 100) - 20;
    const int32_t belowShape = Px(1620, 100) - 20;
    EXPECT_EQ(At(dib, left - 1, belowShape), kWhite565);
    EXPECT_EQ(At(dib, left, belowShape), grey);
    EXPECT_EQ(At(dib, right - 1, belowShape), grey);
    EXPECT_EQ(At(dib, right, belowShape), kWhite565);
    EXPECT_EQ(At(dib, Px(1620, 100) - 30, top - 1), kWhite565);
    EXPECT_EQ(At(dib, Px(1620, 100) - 30, top), grey);
    EXPECT_EQ(At(dib, Px(1620, 100) - 30, bottom - 1), grey);
    EXPECT_EQ(At(dib, Px(1620, 100) - 30, bottom), kWhite565);

    painter.page->Clear();
    auto* group = KDWNew<KDWTemplateGroup>();
    group->AddTemplate(Fill(MakeTemplate(1, 720, 720, 720, 720), kRed));
    group->AddTemplate(Fill(MakeTemplate(1, 1080, 1080, 720, 720), kBlue));
    group->x = 720;
    group->y = 720;
    group->width = 1080;
    group->height = 1080;
    AddObject(group);
    dib = DrawAt(100, BPoint(0, 0), 300, 300);
    EXPECT_EQ(at(dib, 900), red);
    EXPECT_EQ(at(dib, 1260), blue) << "the group's second member over its first";

    painter.page->Clear();
    Fill(AddTemplate(1, 1080, 1080, 720, 720), kRed);
    Fill(AddTemplate(1, 720, 720, 720, 720), kBlue);
    dib = DrawAt(100, BPoint(0, 0), 300, 300);
    EXPECT_EQ(at(dib, 1620), red);
    EXPECT_EQ(at(dib, 1260), blue) << "the page's second template over its first";

    painter.page->Clear();
    painter.page->property.masterFlags = 1;
    painter.page->property.masterNumber = 4;
    KDWPage master;
    master.property.masterNumber = 4;
    auto* masterGroup = KDWNew<KDWTemplateGroup>();
    masterGroup->AddTemplate(Fill(MakeTemplate(1, 1080, 1080, 720, 720), kRed));
    masterGroup->x = 1080;
    masterGroup->y = 1080;
    masterGroup->width = 720;
    masterGroup->height = 720;
    master.DataReSize(1);
    master.dataObjects[0] = masterGroup;
    ASSERT_EQ(addMasterPage_Painter(&painter, &master), 1);
    Fill(AddTemplate(1, 720, 720, 720, 720), kBlue);
    dib = DrawAt(100, BPoint(0, 0), 300, 300);
    TqFree(painter.masterPages);
    painter.masterPages = nullptr;
    painter.masterPageCount = 0;
    EXPECT_EQ(at(dib, 1620), red) << "the master's group";
    EXPECT_EQ(at(dib, 1260), blue) << "the page's template over the master's";
}

// Boxes, line widths and shadow offsets at the ends of their fields, drawn by the composer
// and, past its culling, by drawTemplate itself: nothing overflows, nothing lands outside
// the target, and a box that covers the target fills it.
TEST_F(PageTemplates, TemplatesAtTheLimitsOfTheirFields)
{
    constexpr int32_t kMax = INT32_MAX;
    constexpr int32_t kMin = INT32_MIN;
    struct Case {
        const char* why;
        int32_t x, y, w, h;
        uint16_t lineWidth;
        int32_t shadowX, shadowY;
        bool fillsTheTarget;
    };
    const Case cases[] = {
        {"a box from the page's corner to the field's end", 0, 0, kMax, kMax, 0, 0, 0, true},
        {"a box whose far edge passes the field's end", 100, 100, kMax, kMax, 0, 0, 0, false},
        {"a box from the field's start", kMin, kMin, kMax, kMax, 0, 0, 0, false},
        {"a box across the whole field", kMin / 2, kMin / 2, kMax, kMax, 0, 0, 0, true},
        {"a box at the field's end", kMax, kMax, kMax, kMax, 0, 0, 0, false},
        {"the most negative size", 720, 720, kMin, kMin, 0, 0, 0, false},
        {"the widest line round a huge box", kMin / 2, kMin / 2, kMax, kMax, 65535, 0, 0, true},
        {"shadow offsets at the field's ends", 720, 720, 720, 720, 0, kMax, kMin, false},
        {"shadow offsets at the field's starts", 720, 720, 720, 720, 0, kMin, kMax, false},
    };
    for (const Case& c : cases) {
        for (int zoom : {50, 200}) {
            painter.page->Clear();
            KDWTemplate* tmpl = Fill(AddTemplate(1, c.x, c.y, c.w, c.h), kInk);
            if (c.lineWidth != 0) {
                Line(tmpl, kInk, c.lineWidth);
            }
            if (c.shadowX != 0 || c.shadowY != 0) {
                Shadow(tmpl, c.shadowX, c.shadowY, kInk);
            }
            DrawAt(static_cast<int16_t>(zoom), BPoint(0, 0), 60, 60);
            _tBITMAPINFOHEADER* dib = BoundTarget(60, 60);
            painter.zoom = static_cast<int16_t>(zoom);
            drawTemplate(&painter, tmpl, painter.doc, painter.page, painter.ptView);
            if (c.fillsTheTarget) {
                EXPECT_EQ(InkCount(dib), 60 * 60) << c.why << " at zoom " << zoom;
            }
        }
    }
}

// A group that holds itself, or another group, draws its templates and only those; a page
// that is its own master page is drawn once as the page and once as its master, no deeper.
TEST_F(PageTemplates, GroupsAndMastersThatNameThemselves)
{
    KDWTemplateGroup group;
    KDWTemplateGroup inner;
    ASSERT_EQ(inner.AddTemplate(Fill(MakeTemplate(1, 0, 0, 720, 720), kInk)), 1);
    ASSERT_EQ(group.AddTemplate(Fill(MakeTemplate(1, 720, 0, 720, 720), kInk)), 1);
    ASSERT_NE(group.templates.Add(&group), nullptr);
    ASSERT_NE(group.templates.Add(&inner), nullptr);
    _tBITMAPINFOHEADER* dib = BoundTarget(200, 100);
    EXPECT_EQ(drawTemplateGroup(&painter, &group, painter.doc, painter.page, painter.ptView), 1);
    EXPECT_EQ(InkCount(dib), Px(720, 100) * Px(720, 100));
    EXPECT_EQ(At(dib, Px(1080, 100), Px(360, 100)), 0x0000);
    group.templates[1] = nullptr;
    group.templates[2] = nullptr;

    painter.page->property.masterFlags = 1;
    painter.page->property.masterNumber = 9;
    ASSERT_EQ(addMasterPage_Painter(&painter, painter.page), 1);
    auto* own = KDWNew<KDWTemplateGroup>();
    own->AddTemplate(Fill(MakeTemplate(1, 0, 0, 720, 720), kInk));
    own->width = 720;
    own->height = 720;
    AddObject(own);
    dib = DrawAt(100, BPoint(0, 0), 200, 100);
    TqFree(painter.masterPages);
    painter.masterPages = nullptr;
    painter.masterPageCount = 0;
    EXPECT_EQ(InkCount(dib), Px(720, 100) * Px(720, 100));
}

// A page-sized shape's outline is made again for the document's box; a request refused
// while it is remade must not leave the new box with the old outline for later frames.
TEST_F(PageTemplates, ARefusedRequestWhileAShapeIsStretchedIsMadeGoodNextTime)
{
    setDocType(10);
    SetPage(4320, 2880);
    painter.docWidthTwips = 7200;
    painter.docHeightTwips = 4320;
    _tBITMAPINFOHEADER* dib = BoundTarget(Px(7200, 50) + 10, Px(4320, 50) + 10);
    painter.zoom = 50;
    const auto draw = [&](KDWTemplate* tmpl) {
        FillColorDDB(dib, 0xFFFFFF, 255);
        drawTemplate(&painter, tmpl, painter.doc, painter.page, painter.ptView);
        return dib_testing::Pixels16(dib);
    };
    for (int16_t type : {kPageBackgroundTemplate, int16_t{3}}) {
        painter.page->Clear();
        const std::vector<uint16_t> expected = draw(Fill(AddTemplate(type, 0, 0, 4320, 2880), kInk));
        bool refused = true;
        long n = 1;
        for (; refused && n < 200; ++n) {
            painter.page->Clear();
            KDWTemplate* tmpl = Fill(AddTemplate(type, 0, 0, 4320, 2880), kInk);
            rt::RefuseHeapPoolRequest(n);
            FennikEscapePoint(0, [&] {
                draw(tmpl);
                return 1;
            });
            refused = !rt::HeapPoolRefusalPending();
            rt::RefuseHeapPoolRequest(0);
            g_FennikThreadAtom.errorCode = 0;
            Tqcontext.fatalErrorPending = 0;
            EXPECT_TRUE(draw(tmpl) == expected) << "type " << type << ", request " << n << " refused";
        }
        EXPECT_FALSE(refused) << "type " << type << " still asked for memory after " << n << " requests";
    }
}

}  // namespace
