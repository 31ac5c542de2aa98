// Frames resized by their handles and rotated by the pen: the rectangle and turn each drag
// gives (judged by a Python model of the pixel conversions), the exported template, the
// outline drawn by exclusive or, the apply steps by kind, the page limit, and the undo
// records, which give back the saved page stream byte for byte; a refused heap request
// leaves the document and the history as they were.
#include <functional>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "engine_view_fixture.h"
#include "floating_frame_maker.h"
#include "model/kdw_composer.h"
#include "model/kdw_page.h"
#include "model/kdw_template.h"
#include "rt/engine_context.h"
#include "scratch_folder.h"
#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/draw_unit.h"
#include "wordproc/drawing/draw_ellipse.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/kdw_export.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_engine.h"
#include "wordproc/undo_frame_records.h"

namespace wordproc_testing {
namespace {

// The Python model of the view's conversions and of a drag on an unturned frame.
constexpr const char* kDragModel = R"PY(
import math, struct
def f32(x): return struct.unpack('f', struct.pack('f', x))[0]
def fround(x):
    x = f32(x)
    return int(f32(x + 0.5)) if x > 0 else -int(f32(-x + 0.5))
def lround(v): return int(math.floor(abs(v) + 0.5)) * (1 if v >= 0 else -1)
SCALE = 144000
def px(t, zoom, o): return fround((t + o) * (96 * zoom) / SCALE)
def px2(t, zoom, o): return fround(f32((t + o) * (96 * zoom)) / f32(SCALE))
def tw(p, zoom, o): return fround(p * SCALE / (96 * zoom)) - o
OPP = {2: 3, 3: 2, 4: 5, 5: 4, 6: 8, 7: 9, 8: 6, 9: 7}
def dirx(o): return 1 if o in (2, 6, 9) else (-1 if o in (3, 7, 8) else 0)
def diry(o): return 1 if o in (4, 6, 7) else (-1 if o in (5, 8, 9) else 0)
def origin_pt(o, l, t, r, b):
    return {2: (l, b), 9: (l, b), 3: (r, t), 7: (r, t), 4: (l, t), 6: (l, t), 5: (r, b), 8: (r, b)}[o]
def target_pt(o, l, t, r, b):
    x, y = origin_pt(o, l, t, r, b)
    return (r if x == l else l, b if y == t else t)
def handle_pt(h, l, t, r, b):
    mx, my = (l + r) // 2, (t + b) // 2
    return {2: (l, my), 3: (r, my), 4: (mx, t), 5: (mx, b), 6: (l, t), 7: (r, t), 8: (r, b), 9: (l, b)}[h]
def resize(rect, h, dx, dy, zoom, ox, oy, pw, ph):
    l, t, r, b = rect
    o = OPP[h]
    hx, hy = handle_pt(h, l, t, r, b)
    press = (px(hx, zoom, ox), px(hy, zoom, oy))
    pen = (tw(press[0] + dx, zoom, ox), tw(press[1] + dy, zoom, oy))
    fx = l if dirx(o) > 0 else (r if dirx(o) < 0 else (l + r) // 2)
    fy = t if diry(o) > 0 else (b if diry(o) < 0 else (t + b) // 2)
    w, hh = r - l, b - t
    if dirx(o):
        w = abs(pen[0] - fx)
        if (dirx(o) > 0 and pen[0] < l) or (dirx(o) < 0 and pen[0] > r): w = -w
    if diry(o):
        hh = abs(pen[1] - fy)
        if (diry(o) > 0 and pen[1] < t) or (diry(o) < 0 and pen[1] > b): hh = -hh
    O = origin_pt(o, l, t, r, b)
    T = target_pt(o, l, t, r, b)
    tn = (O[0] + dirx(o) * w if dirx(o) else T[0], O[1] + diry(o) * hh if diry(o) else T[1])
    opx = (px(O[0], zoom, ox), px(O[1], zoom, oy))
    ref = press if o >= 6 else (px(T[0], zoom, ox), px(T[1], zoom, oy))
    tnpx = (px(tn[0], zoom, ox), px(tn[1], zoom, oy))
    ex, ey = ref[0] - opx[0], ref[1] - opx[1]
    sx = (tnpx[0] - opx[0]) / ex if (o >= 6 or dirx(o)) else 1
    sy = (tnpx[1] - opx[1]) / ey if (o >= 6 or diry(o)) else 1
    x2 = O[0] + lround(sx * (T[0] - O[0]))
    y2 = O[1] + lround(sy * (T[1] - O[1]))
    box = [min(O[0], x2), min(O[1], y2), max(O[0], x2), max(O[1], y2)]
    box[0] = min(max(box[0], 1), pw - 1); box[2] = min(max(box[2], 1), pw - 1)
    box[1] = min(max(box[1], 1), ph - 1); box[3] = min(max(box[3], 1), ph - 1)
    if box[2] - box[0] < 10 or box[3] - box[1] < 10: return [l, t, r, b]
    return box
def turned(angle, cx, cy, x, y):
    q = angle / 90.0
    if q == math.floor(q):
        c, s = [(1, 0), (0, 1), (-1, 0), (0, -1)][int(q) % 4]
    else:
        a = angle * math.pi / 180.0
        c, s = math.cos(a), math.sin(a)
    dx, dy = x - cx, y - cy
    return (lround(cx + dx * c - dy * s), lround(cy + dy * c + dx * s))
def get_angle(p1, p2):
    dx, dy = p2[0] - p1[0], p1[1] - p2[1]
    if dx == 0 and dy == 0: return 0
    if dx == 0: return 90 if dy > 0 else 270
    if dy == 0: return 0 if dx > 0 else 180
    a = math.atan(dy / dx) * 57.29577951308
    if dx < 0: return 180 + a
    return a + 360 if dy < 0 else a
def rotate(rect, dx, dy, zoom, ox, oy, pw, ph, shown):
    l, t, r, b = rect
    L, T, R, B = px(l, zoom, ox), px(t, zoom, oy), px2(r, zoom, ox), px2(b, zoom, oy)
    c = ((L + R) // 2, (T + B) // 2)
    pen = (c[0] + dx, c[1] + dy)
    a = (int(get_angle(c, (c[0], T))) - int(get_angle(c, pen))) % 360
    lim = (px(0, zoom, ox), px(0, zoom, oy), px2(pw, zoom, ox), px2(ph, zoom, oy))
    for x, y in ((L, T), (R, T), (L, B), (R, B)):
        X, Y = turned(a, c[0], c[1], x, y)
        if X < lim[0] or X > lim[2] or Y < lim[1] or Y > lim[3]: return shown
    return a
)PY";

class ObjectResizing : public EngineView {
protected:
    CPage* Page1() { return doc->getEditingPage(1); }
    // A floating box with a rectangle preset (so its export carries its rectangle and turn),
    // or a drawing of another kind, on page 1; a group gets no member.
    CFrame* Floating(int type, const BRect& rect, CFrame* group = nullptr)
    {
        return NewFloatingFrame(doc, type, Page1(), rect, group, [&rect](CFrame* frame) {
            if (frame->m_nType == CFrame::kRect) {
                frame->setDrawObj(new CDrawRoundRect());
                frame->setShape(CShape::createShape(1, rect, false, false));
            } else if (frame->m_nType == CFrame::kEllipse) {
                frame->setDrawObj(new CDrawEllipse());
            }
        });
    }
    void Select(std::initializer_list<CFrame*> frames)
    {
        e().selFrames->removeAll(0);
        for (CFrame* f : frames) {
            ASSERT_EQ(e().selFrames->insertAtTail(f), 1);
        }
    }
    // The arrow mode over page 1 at the zoom, nothing selected, the history empty.
    void View(int32_t zoom)
    {
        e().zoom = zoom;
        Relayout();
        e().editMode = CCmdEngine::kArrowMode;
        e().penOp = 0;
    }
    BPoint OnPage(const BPoint& twips)
    {
        BPoint p = twips;
        e().page2Logical(Page1(), p);
        return p;
    }
    // The handle's point on the frame, as the handle detection snaps the press to it.
    static BPoint HandlePoint(int handle, const BRect& r)
    {
        const int32_t mx = (r.left + r.right) / 2;
        const int32_t my = (r.top + r.bottom) / 2;
        switch (handle) {
            case 2: return BPoint(r.left, my);
            case 3: return BPoint(r.right, my);
            case 4: return BPoint(mx, r.top);
            case 5: return BPoint(mx, r.bottom);
            case 6: return BPoint(r.left, r.top);
            case 7: return BPoint(r.right, r.top);
            case 8: return BPoint(r.right, r.bottom);
            default: return BPoint(r.left, r.bottom);
        }
    }
    CMouse& Press(CFrame* frame, int handle, const BPoint& at)
    {
        CMouse& m = e().mouse;
        m.frame = frame;
        m.page = frame->m_pPage;
        m.ctrlPoint = handle;
        m.point = at;
        m.message = CMouse::kMessagePress;
        return m;
    }
    void Move(const BPoint& to, bool rotating)
    {
        CMouse& m = e().mouse;
        m.point = to;
        m.message = CMouse::kMessageMove;
        EXPECT_EQ(rotating ? e().eventDuringRotateObject(&painter, painter.dc, m)
                           : e().eventDuringResizeObject(&painter, painter.dc, m),
                  1);
    }
    void Release(bool rotating)
    {
        CMouse& m = e().mouse;
        m.message = CMouse::kMessageRelease;
        EXPECT_EQ(rotating ? e().eventDuringRotateObject(&painter, painter.dc, m)
                           : e().eventDuringResizeObject(&painter, painter.dc, m),
                  1);
        EXPECT_EQ(e().penOp, 0);
    }
    // A resize drag of (dx, dy) pixels from the handle, through a midway point: by the pen
    // dispatch (the press on the selected frame's handle finds it), or by the gesture's
    // own events.
    void ResizeDrag(CFrame* frame, int handle, int32_t dx, int32_t dy, bool byPen = true)
    {
        const BPoint at = OnPage(HandlePoint(handle, frame->m_rcFrame));
        const BPoint mid(at.x + dx / 2, at.y + dy / 3);
        const BPoint to(at.x + dx, at.y + dy);
        if (byPen) {
            auto px = [](int32_t v) { return static_cast<int16_t>(v); };
            e().OnLButtonDown(&painter, painter.dc, 0, 0, px(at.x), px(at.y));
            ASSERT_EQ(e().penOp, 7) << "the press on handle " << handle << " starts a resize";
            EXPECT_EQ(e().mouse.ctrlPoint, handle);
            e().OnMouseMove(&painter, painter.dc, 0, px(mid.x), px(mid.y));
            e().OnMouseMove(&painter, painter.dc, 0, px(to.x), px(to.y));
            e().OnLButtonUp(&painter, painter.dc, 0, px(to.x), px(to.y));
            EXPECT_EQ(e().penOp, 0);
            return;
        }
        ASSERT_EQ(e().eventResizeObject(&painter, painter.dc, Press(frame, handle, at)), 1);
        EXPECT_EQ(e().penOp, 7);
        Move(mid, false);
        Move(to, false);
        Release(false);
    }
    // A rotation drag to (dx, dy) pixels from the frame's centre on screen, through a first
    // point (from the centre too): started as the user interface's rotation handle starts it, the moves and the release
    // by the pen dispatch or by the gesture's own events.
    void RotateDrag(CFrame* frame, int32_t dx, int32_t dy, bool byPen, const BPoint& through)
    {
        BRect r = frame->m_rcFrame;
        e().page2Logical(Page1(), r);
        const BPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        const BPoint top(centre.x, r.top);
        ASSERT_EQ(e().eventRotateObject(&painter, painter.dc, Press(frame, 4, top)), 1);
        EXPECT_EQ(e().penOp, 18);
        const BPoint first(centre.x + through.x, centre.y + through.y);
        const BPoint to(centre.x + dx, centre.y + dy);
        if (byPen) {
            auto px = [](int32_t v) { return static_cast<int16_t>(v); };
            e().penDown = 1;
            e().OnMouseMove(&painter, painter.dc, 0, px(first.x), px(first.y));
            e().OnMouseMove(&painter, painter.dc, 0, px(to.x), px(to.y));
            e().OnLButtonUp(&painter, painter.dc, 0, px(to.x), px(to.y));
            EXPECT_EQ(e().penOp, 0);
            return;
        }
        Move(first, true);
        Move(to, true);
        Release(true);
    }
    // The frame exported alone: its template's rectangle and turn.
    std::string Exported(CFrame* frame)
    {
        CKDWExport exporter;
        KDWComposer composer;
        KDWPage* page = composer.AddPage();
        EXPECT_NE(page, nullptr);
        exporter.SetAFrame(page, nullptr, frame);
        std::ostringstream out;
        for (uint32_t i = 0; i < page->dataObjects.count(); ++i) {
            if (page->dataObjects[i]->GetType() != kKDWTemplate) {
                continue;
            }
            const auto* tmpl = static_cast<const KDWTemplate*>(page->dataObjects[i]);
            int turn = 0;
            for (uint32_t k = 0; k < tmpl->props.count(); ++k) {
                if (tmpl->props[k]->kind == 0) {
                    turn = static_cast<const KDWTmplPropRotate*>(tmpl->props[k])->value;
                }
            }
            out << tmpl->x << ' ' << tmpl->y << ' ' << tmpl->x + tmpl->width << ' ' << tmpl->y + tmpl->height << ' '
                << turn;
        }
        for (uint32_t i = 0; i < page->dataObjects.count(); ++i) {
            KDWDelete(page->dataObjects[i]);
        }
        page->dataObjects.resize(0);
        return out.str();
    }
    std::string Geometry()
    {
        std::ostringstream out;
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            const BRect& r = f->m_rcFrame;
            out << f->m_nID << ": " << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << " turn "
                << f->GetRotation() << '\n';
            if (CFrameList* members = f->getChildList(); members != nullptr) {
                for (CFrame* m = members->getFirst(); m != nullptr; m = members->getNext(m)) {
                    const BRect& c = m->m_rcFrame;
                    out << "  " << m->m_nID << ": " << c.left << ',' << c.top << ',' << c.right << ',' << c.bottom
                        << " turn " << m->GetRotation() << '\n';
                }
            }
        }
        return out.str();
    }
    std::string WorkOffsets()
    {
        const BPoint w = e().getWorkOrg(1);
        std::ostringstream out;
        out << w.x - e().scrOffsetX << ", " << w.y - e().scrOffsetY;
        return out.str();
    }
    std::string PaperArgs()
    {
        std::ostringstream out;
        out << Page1()->m_paper.m_nWidth << ", " << Page1()->m_paper.m_nHeight;
        return out.str();
    }
    // Undo gives back the page stream before the drag, redo the one after it; the drag is
    // then undone again, so the next case starts from the same frame.
    void RoundTrip(const std::string& before)
    {
        const std::string after = Stream();
        ASSERT_EQ(e().OnUndo(nullptr), 1);
        EXPECT_EQ(Stream(), before) << "undo gives the stream back byte for byte";
        ASSERT_EQ(e().OnRedo(nullptr), 1);
        EXPECT_EQ(Stream(), after) << "redo the resized one";
        ASSERT_EQ(e().OnUndo(nullptr), 1);
    }
};

struct HandleDrag {
    int handle;
    int32_t dx;
    int32_t dy;
};

// Each handle dragged by the pen outwards, inwards, across the fixed side or corner
// (mirroring) and onto it (below the 10-twip minimum: refused), at 50, 100 and 200 %: the
// frame and its exported template take the rectangle the model computes from the pixels,
// and undo and redo give the page streams back.
TEST_F(ObjectResizing, EachHandleDragResizesAsTheModelOfItsPixelsSaysAtEachZoom)
{
    Show({u"Text under the box"}, 96, 100);
    // Away from the screen's edges at every zoom, where the pen would scroll the view.
    // Large enough that its sides' middles lie beyond the corners' handles at 50 %.
    const BRect start(1200, 1500, 3000, 3300);
    CFrame* box = Floating(CFrame::kRect, start);
    Arrange();
    const HandleDrag drags[] = {{2, -17, 5}, {3, 23, -9}, {4, 4, -13}, {5, -6, 19},   {6, -11, -7}, {7, 13, 9},
                                {8, 29, 21}, {9, -9, 14}, {3, -60, 0}, {8, -70, -50}, {5, 0, -40},  {2, 15, -3}};
    const std::string before = Stream();
    std::ostringstream program;
    program << kDragModel << "for row in [\n";
    std::ostringstream got;
    for (const int32_t zoom : {50, 100, 200}) {
        View(zoom);
        for (const HandleDrag& d : drags) {
            SCOPED_TRACE(::testing::Message() << zoom << " %, handle " << d.handle << " by " << d.dx << ',' << d.dy);
            Select({box});
            ResizeDrag(box, d.handle, d.dx, d.dy);
            const BRect& r = box->m_rcFrame;
            got << r.left << ' ' << r.top << ' ' << r.right << ' ' << r.bottom << '\n';
            EXPECT_EQ(Exported(box), std::to_string(r.left) + ' ' + std::to_string(r.top) + ' ' +
                                         std::to_string(r.right) + ' ' + std::to_string(r.bottom) + " 0");
            program << "  ((" << start.left << ", " << start.top << ", " << start.right << ", " << start.bottom << "), "
                    << d.handle << ", " << d.dx << ", " << d.dy << ", " << zoom << ", " << WorkOffsets() << ", "
                    << PaperArgs() << "),\n";
            if (zoom == 100) {
                RoundTrip(before);
            } else {
                ASSERT_EQ(e().OnUndo(nullptr), 1);
            }
            ASSERT_EQ(box->m_rcFrame.right, start.right) << "undone";
        }
    }
    program << "]:\n    print(*resize(*row))\n";
    EXPECT_EQ(got.str(), RunPython(program.str()));
}

// Resizes by several handles and turns of several selected frames (a group among them), at
// 50 and 200 %: undo all gives back, step by step, the page stream, the frames and the
// UTF-16 text export byte for byte; redo all the edited ones.
TEST_F(ObjectResizing, UndoAllAndRedoAllOfSeveralFramesGiveEachStateBackAtEachZoom)
{
    Show({u"Text under the boxes", u"and a second paragraph"}, 96, 100);
    base_testing::ScratchFolder folder;
    const std::string target = folder.path() + "/doc.txt";
    CFrame* box = Floating(CFrame::kRect, BRect(1200, 1500, 3000, 3300));
    CFrame* other = Floating(CFrame::kRect, BRect(4000, 1500, 5500, 2500));
    CFrame* group = Floating(CFrame::kGroup, BRect(1500, 5010, 3510, 6000));
    Floating(CFrame::kEllipse, BRect(1500, 5010, 2505, 6000), group);
    Floating(CFrame::kEllipse, BRect(2505, 5505, 3510, 6000), group);
    Arrange();
    // Laid out first, as the view is after each command.
    auto state = [&]() {
        Arrange();
        EXPECT_EQ(doc->doExportText(BString::fromLatin1(target.c_str())), 1);
        return Stream() + Geometry() + folder.Read("doc.txt");
    };
    for (const int32_t zoom : {50, 200}) {
        SCOPED_TRACE(::testing::Message() << zoom << " %");
        View(zoom);
        std::vector<std::string> states{state()};
        auto all = [&]() { Select({box, other, group}); };
        all();
        ResizeDrag(box, 8, 24, 18);
        states.push_back(state());
        all();
        ResizeDrag(box, 2, -12, 0);
        states.push_back(state());
        all();
        ResizeDrag(box, 5, 0, 14);
        states.push_back(state());
        all();
        RotateDrag(box, 40, 10, true, BPoint(40, -30));
        states.push_back(state());
        for (size_t i = 1; i < states.size(); ++i) {
            EXPECT_NE(states[i], states[i - 1]) << "step " << i << " changed the document";
        }
        for (size_t i = states.size() - 1; i > 0; --i) {
            ASSERT_EQ(e().OnUndo(nullptr), 1);
            EXPECT_EQ(state(), states[i - 1]) << "undone to step " << i - 1;
        }
        for (size_t i = 1; i < states.size(); ++i) {
            ASSERT_EQ(e().OnRedo(nullptr), 1);
            EXPECT_EQ(state(), states[i]) << "redone to step " << i;
        }
        for (size_t i = 1; i < states.size(); ++i) {
            ASSERT_EQ(e().OnUndo(nullptr), 1);
        }
        EXPECT_EQ(state(), states[0]);
    }
}

// A box the text flows around, resized by its handles and turned: each undo and redo lays
// out the text it changed, so that the stream written right after it is the one that one
// more layout pass writes, and the steps give back each state byte for byte.
TEST_F(ObjectResizing, EachUndoAndRedoOfAResizeOrATurnLeavesTheTextAroundItLaidOut)
{
    std::vector<std::u16string> text;
    for (int i = 0; i < 6; ++i) {
        text.push_back(u"Words that flow around the box on the first page, paragraph " +
                       std::u16string(1, static_cast<char16_t>(u'a' + i)));
    }
    Show(text, 96, 100);
    CFrame* box = Floating(CFrame::kRect, BRect(1200, 1500, 3000, 3300));
    box->m_flags[0] = static_cast<uint8_t>(box->m_flags[0] | 0x10);  // the text flows around it
    box->makeAnchorNode();
    CTextProc::updateRunAroundArea(doc, Page1(), 0);
    View(100);
    auto settled = [&](const std::string& what) {
        const std::string written = Stream() + Geometry() + LayoutDump();
        FreshLayout();
        EXPECT_TRUE(Stream() + Geometry() + LayoutDump() == written) << what << ": a fresh layout changed the stream";
        return written;
    };
    std::vector<std::string> states{settled("before")};
    const std::string lines = LayoutDump();
    Select({box});
    ResizeDrag(box, 8, 60, 45);
    states.push_back(settled("resized outwards"));
    ASSERT_NE(LayoutDump(), lines) << "the text flows around the box";
    Select({box});
    ResizeDrag(box, 2, 30, 0);
    states.push_back(settled("resized inwards"));
    Select({box});
    RotateDrag(box, 40, 10, true, BPoint(40, -30));
    states.push_back(settled("turned"));
    for (size_t i = 1; i < states.size(); ++i) {
        EXPECT_NE(states[i], states[i - 1]) << "step " << i << " changed the document";
    }
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (size_t i = states.size() - 1; i > 0; --i) {
            ASSERT_EQ(e().OnUndo(nullptr), 1);
            EXPECT_EQ(settled("undone to step " + std::to_string(i - 1)), states[i - 1]);
        }
        for (size_t i = 1; i < states.size(); ++i) {
            ASSERT_EQ(e().OnRedo(nullptr), 1);
            EXPECT_EQ(settled("redone to step " + std::to_string(i)), states[i]);
        }
    }
}

// A box the text flows around, grown until the text runs onto a new page: the painter is
// shown the box's page and the engine context the new page count.
TEST_F(ObjectResizing, AResizeThatAddsAPageTellsThePainterAndTheEngine)
{
    std::vector<std::u16string> text(30, u"A line of text that flows below the box");
    Show(text, 96, 100);
    ASSERT_EQ(doc->getEditingTotalPage(), 1);
    CFrame* box = Floating(CFrame::kRect, BRect(100, 1500, 11000, 3000));
    box->m_flags[0] = static_cast<uint8_t>(box->m_flags[0] | 0x10);
    box->makeAnchorNode();
    CTextProc::updateRunAroundArea(doc, Page1(), 0);
    View(100);
    painter.curPage = 7;
    Tqcontext.config.totalPages = 1;
    Select({box});
    ResizeDrag(box, 5, 0, 500);
    ASSERT_GT(doc->getEditingTotalPage(), 1) << "the text ran onto a new page";
    EXPECT_EQ(painter.curPage, 1) << "the box's page";
    EXPECT_EQ(Tqcontext.config.totalPages, doc->getEditingTotalPage());
}

// Rotation drags around the frame's centre: the clockwise angle from 12 o'clock of the
// pen, whole degrees, exported as the template's turn; a turn that would take a corner
// off the paper keeps the angle shown before.
TEST_F(ObjectResizing, ARotationDragTurnsByTheClockwiseAngleOfThePenAtEachZoom)
{
    Show({u"Text under the box"}, 96, 100);
    const BRect start(900, 1200, 2100, 2100);
    CFrame* box = Floating(CFrame::kRect, start);
    // Tall and near the paper's left edge: most turns take a corner off the paper.
    CFrame* edge = Floating(CFrame::kRect, BRect(30, 3000, 430, 4500));
    Arrange();
    const std::string before = Stream();
    struct Turn {
        int32_t dx;
        int32_t dy;
        BPoint first;
    };
    // The last: upside down first (the tall frame may turn so), then a turn it may not.
    const Turn turns[] = {{40, 0, {40, -30}},     {25, 25, {25, -30}}, {0, 40, {0, -30}}, {-30, 10, {-30, -30}},
                          {-20, -41, {-20, -30}}, {7, -50, {7, -30}},  {0, 10, {12, 30}}, {-30, 10, {0, 30}}};
    std::ostringstream program;
    program << kDragModel << "for row in [\n";
    std::ostringstream got;
    for (const int32_t zoom : {50, 100, 200}) {
        View(zoom);
        for (CFrame* frame : {box, edge}) {
            for (const Turn& t : turns) {
                SCOPED_TRACE(::testing::Message() << zoom << " %, to " << t.dx << ',' << t.dy);
                Select({frame});
                const BRect was = frame->m_rcFrame;
                RotateDrag(frame, t.dx, t.dy, true, t.first);
                got << frame->GetRotation() << ' ' << (frame->m_rcFrame == was) << '\n';
                const BRect& r = frame->m_rcFrame;
                EXPECT_EQ(Exported(frame), std::to_string(r.left) + ' ' + std::to_string(r.top) + ' ' +
                                               std::to_string(r.right) + ' ' + std::to_string(r.bottom) + ' ' +
                                               std::to_string(frame->GetRotation()));
                program << "  ((" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "), " << t.dx
                        << ", " << t.dy << ", " << t.first.x << ", " << t.first.y << ", " << zoom << ", "
                        << WorkOffsets() << ", " << PaperArgs() << "),\n";
                if (zoom == 100 && frame == box) {
                    RoundTrip(before);
                } else {
                    ASSERT_EQ(e().OnUndo(nullptr), 1);
                }
                ASSERT_EQ(frame->GetRotation(), 0) << "undone";
            }
        }
    }
    // The first move decides the angle shown when the last one would leave the paper.
    program << "]:\n"
               "    r, dx, dy, fdx, fdy, zoom, ox, oy, pw, ph = row\n"
               "    first = rotate(r, fdx, fdy, zoom, ox, oy, pw, ph, 0)\n"
               "    print(rotate(r, dx, dy, zoom, ox, oy, pw, ph, first), 1)\n";
    EXPECT_EQ(got.str(), RunPython(program.str()));
}

// The fixed corner of a turned frame stays where it is drawn, and a size that passes the
// paper by more than 50 twips is refused: a box keeps only the dimension that passes, a
// picture both.
TEST_F(ObjectResizing, ATurnedFrameKeepsItsFixedCornerAndThePaperLimitsItPerDimension)
{
    Show({u"Limits"}, 96, 100);
    View(100);
    const int32_t pw = Page1()->m_paper.m_nWidth;
    CFrame* box = Floating(CFrame::kRect, BRect(pw - 3000, 3000, pw - 1000, 4000));
    box->SetRotation(30);
    auto fixedCorner = [&](const BRect& r) {
        BPoint p;
        CDrawUnit::rotatePoint(30, (r.left + r.right) / 2, (r.top + r.bottom) / 2, r.left, r.top, p.x, p.y);
        return p;
    };
    const BPoint corner = fixedCorner(box->m_rcFrame);
    for (const bool picture : {false, true}) {
        SCOPED_TRACE(picture ? "picture" : "box");
        box->m_flags[1] = static_cast<uint8_t>(picture ? box->m_flags[1] | 0x80 : box->m_flags[1] & ~0x80);
        e().objPage = Page1();
        e().objCell = nullptr;
        e().orgWidth = box->width();
        e().orgHeight = box->height();
        // Inside the paper: both dimensions follow the pen, the fixed corner stays put.
        BPoint inside(pw - 1500, 4600);
        BRect r = e().decideResizingObject(box, inside.x, inside.y, 6);
        EXPECT_NE(r.GetWidth(), 2000);
        EXPECT_NE(r.GetHeight(), 1000);
        EXPECT_LE(std::abs(fixedCorner(r).x - corner.x), 1);
        EXPECT_LE(std::abs(fixedCorner(r).y - corner.y), 1);
        const int32_t acceptedWidth = r.GetWidth();
        const int32_t acceptedHeight = r.GetHeight();
        // Far beyond the right edge: the width passes the paper, the height alone would not.
        BPoint beyond(pw + 3000, 9000);
        r = e().decideResizingObject(box, beyond.x, beyond.y, 6);
        EXPECT_EQ(r.GetWidth(), acceptedWidth) << "the width keeps its last accepted value";
        if (picture) {
            EXPECT_EQ(r.GetHeight(), acceptedHeight) << "a picture stops both ways";
        } else {
            EXPECT_NE(r.GetHeight(), acceptedHeight) << "a box's height goes on following the pen";
        }
        EXPECT_LE(std::abs(fixedCorner(r).x - corner.x), 1);
    }
    // The collision test on its own: each candidate against the fixed corner.
    EXPECT_EQ(e().detectPageCollision(Page1(), box->m_rcFrame, 0, 6, 2000, 1000), 0);
    EXPECT_EQ(e().detectPageCollision(Page1(), box->m_rcFrame, 0, 6, 3050, 1000), 0) << "50 twips are let pass";
    EXPECT_EQ(e().detectPageCollision(Page1(), box->m_rcFrame, 0, 6, 3051, 1000), 1);
    EXPECT_EQ(e().detectPageCollision(Page1(), box->m_rcFrame, 0, 6, 100, -3051), 2) << "above the paper";
    EXPECT_EQ(e().detectPageCollision(Page1(), box->m_rcFrame, 0, 6, 3100, -3100), 3);
    EXPECT_EQ(e().detectPageCollision(Page1(), box->m_rcFrame, 0, 2, 3051, 1000), 1) << "a side, centred on it";
    // Turned by 45 degrees about its centre, a size whose sides each stay on the paper can
    // still take the far corner off it: both count.
    const int32_t ph = Page1()->m_paper.m_nHeight;
    const BRect corner45(3000, ph - 2000, 4000, ph - 1000);
    EXPECT_EQ(e().detectPageCollision(Page1(), corner45, 45, 6, 1600, 1), 0);
    EXPECT_EQ(e().detectPageCollision(Page1(), corner45, 45, 6, 1, 1600), 0);
    EXPECT_EQ(e().detectPageCollision(Page1(), corner45, 45, 6, 1600, 1600), 3) << "its far corner passes";
    EXPECT_EQ(e().detectPageCollision(Page1(), corner45, 45, 6, 1500, 1500), 0);
    // Anchored in a table cell, the cell is the limit instead of the paper.
    CFrame cell;
    cell.m_nType = CFrame::kCell;
    cell.m_rcFrame = BRect(2500, 2500, 5000, 4500);
    e().objCell = &cell;
    const BRect inCell(3000, 3000, 4000, 4000);
    EXPECT_EQ(e().detectPageCollision(Page1(), inCell, 0, 6, 2050, 1000), 0);
    EXPECT_EQ(e().detectPageCollision(Page1(), inCell, 0, 6, 2051, 1000), 1);
    EXPECT_EQ(e().detectPageCollision(Page1(), inCell, 0, 8, 1000, 1551), 2) << "above the cell";
    BRect pixels = inCell;
    e().page2Logical(Page1(), pixels);
    EXPECT_EQ(e().decideRotatingObject4PageCollision(Page1(), pixels.left, pixels.top, pixels.right, pixels.bottom, 0),
              0);
    EXPECT_EQ(e().decideRotatingObject4PageCollision(Page1(), pixels.left, pixels.top, pixels.right, pixels.bottom, 45),
              0);
    cell.m_rcFrame = BRect(2900, 2900, 4100, 4100);
    EXPECT_EQ(e().decideRotatingObject4PageCollision(Page1(), pixels.left, pixels.top, pixels.right, pixels.bottom, 45),
              1)
        << "a turned corner leaves the cell";
    e().objCell = nullptr;
}

// A turned frame resized by the pen at a corner and at a side ends where its outline showed
// it, its fixed corner (as drawn) in place: within a pixel, which the scale is taken in.
TEST_F(ObjectResizing, ATurnedFrameResizedByThePenEndsWhereItsOutlineShowed)
{
    Show(std::vector<std::u16string>(12, u"Turned, over text that runs paragraph after paragraph"), 96, 100);
    View(100);
    CFrame* box = Floating(CFrame::kRect, BRect(3000, 4000, 5000, 5000));
    box->SetRotation(30);
    box->makeAnchorNode();  // floating, tied to the text under it
    ASSERT_NE(box->m_pAnchorLine, nullptr);
    Arrange();
    auto drawn = [&](const BRect& r, const BPoint& p) {
        BPoint out;
        CDrawUnit::rotatePoint(30, (r.left + r.right) / 2, (r.top + r.bottom) / 2, p.x, p.y, out.x, out.y);
        return out;
    };
    struct Case {
        int handle;
        BPoint fixed;  // of the unturned rectangle before the drag: 0 left/top, 1 right/bottom
        int32_t dx;
        int32_t dy;
    };
    const Case cases[] = {{8, {0, 0}, 20, 25}, {6, {1, 1}, -15, -10}, {3, {0, 1}, 30, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "handle " << c.handle);
        const BRect before = box->m_rcFrame;
        const std::string stream = Stream();
        const BPoint corner(c.fixed.x != 0 ? before.right : before.left, c.fixed.y != 0 ? before.bottom : before.top);
        const BPoint fixedDrawn = drawn(before, corner);
        // The press on the handle as drawn, turned with the frame.
        BPoint handle = drawn(before, HandlePoint(c.handle, before));
        e().page2Logical(Page1(), handle);
        Select({box});
        auto px = [](int32_t v) { return static_cast<int16_t>(v); };
        e().OnLButtonDown(&painter, painter.dc, 0, 0, px(handle.x), px(handle.y));
        ASSERT_EQ(e().penOp, 7);
        ASSERT_EQ(e().mouse.ctrlPoint, c.handle);
        e().OnMouseMove(&painter, painter.dc, 0, px(handle.x + c.dx), px(handle.y + c.dy));
        const BRect outline = e().objRect;
        e().OnLButtonUp(&painter, painter.dc, 0, px(handle.x + c.dx), px(handle.y + c.dy));
        const BRect& r = box->m_rcFrame;
        EXPECT_NE(r, before);
        EXPECT_NEAR(r.left, outline.left, 16);
        EXPECT_NEAR(r.top, outline.top, 16);
        EXPECT_NEAR(r.right, outline.right, 16);
        EXPECT_NEAR(r.bottom, outline.bottom, 16);
        const BPoint stays = drawn(r, BPoint(c.fixed.x != 0 ? r.right : r.left, c.fixed.y != 0 ? r.bottom : r.top));
        EXPECT_NEAR(stays.x, fixedDrawn.x, 2) << "the fixed corner stays where it was drawn";
        EXPECT_NEAR(stays.y, fixedDrawn.y, 2);
        EXPECT_EQ(box->GetRotation(), 30);
        EXPECT_NE(box->m_pAnchorLine, nullptr) << "the anchor follows";
        ASSERT_EQ(e().OnUndo(nullptr), 1);
        EXPECT_EQ(box->m_rcFrame, before);
        EXPECT_EQ(Stream(), stream) << "the anchor and the text back as they were";
    }
}

// A picture's corner drag keeps its proportions about the origin; side handles and points
// on the origin's lines are left alone or put on them.
TEST_F(ObjectResizing, APictureCornerDragKeepsItsProportions)
{
    AppStatic().resizeOriginPoint = BPoint(100, 100);
    struct Case {
        int origin;
        BPoint reference;
        BPoint point;
        BPoint expected;
    };
    const Case cases[] = {
        {3, {300, 200}, {400, 150}, {400, 150}},  // a side: unchanged
        {6, {300, 200}, {400, 150}, {400, 250}},  // wider than tall: the height follows
        {6, {300, 200}, {150, 300}, {500, 300}},  // taller: the width follows
        {8, {300, 200}, {-100, 0}, {-100, 0}},    // across the origin both ways, in proportion
        {6, {100, 200}, {400, 150}, {400, 150}},  // no reference width
        {6, {300, 200}, {100, 150}, {100, 150}},  // the point on the origin's column
        {6, {300, 100}, {400, 150}, {400, 100}},  // no reference height: onto the origin's row
        {6, {300, 200}, {400, 100}, {400, 100}}, {6, {301, 200}, {400, 250}, {401, 250}},  // 100 + 1.5 x 201, truncated
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.origin << " (" << c.point.x << ", " << c.point.y << ")");
        BPoint p = c.point;
        CCmdEngine::chkSameRatioKey(c.origin, c.reference.x, c.reference.y, p);
        EXPECT_EQ(p, c.expected);
    }
}

// The apply step by kind: a group scaled about its fixed side with its members, a line
// mirrored by a negative scale, a drawing refused below 10 twips, a text box grown from
// nothing and onto the paper's edge, a picture moved back onto the paper in proportion.
TEST_F(ObjectResizing, EachKindTakesItsNewSizeByItsOwnRules)
{
    Show({u"Kinds"}, 96, 100);
    View(100);
    const int32_t pw = Page1()->m_paper.m_nWidth;
    CFrame* group = Floating(CFrame::kGroup, BRect(2010, 2010, 4020, 3000));
    CFrame* left = Floating(CFrame::kEllipse, BRect(2010, 2010, 3000, 3000), group);
    CFrame* right = Floating(CFrame::kEllipse, BRect(3000, 2505, 4020, 3000), group);
    CFrame* line = Floating(CFrame::kLine, BRect(5010, 5010, 7020, 6000));
    CFrame* ellipse = Floating(CFrame::kEllipse, BRect(2010, 7005, 4020, 8010));
    CFrame* text = Floating(CFrame::kTextBox, BRect(3000, 9000, 4005, 9000));
    CFrame* picture = Floating(CFrame::kRect, BRect(-300, 10005, 1500, 10905));
    picture->m_flags[1] |= 0x80;
    auto resize = [&](CFrame* f, int origin, double sx, double sy) {
        AppStatic().resizeOrigin = origin;
        Select({f});
        return e().resizeSelectedFrame(Page1(), e().selFrames, sx, sy, 100, 100, 0, 1);
    };
    ASSERT_EQ(resize(group, 2, 2.0, 1.0), 1);
    EXPECT_EQ(group->m_rcFrame, BRect(2010, 2010, 6030, 3000)) << "twice as wide from its fixed left side";
    EXPECT_EQ(left->m_rcFrame, BRect(2010, 2010, 3990, 3000));
    EXPECT_EQ(right->m_rcFrame, BRect(3990, 2505, 6030, 3000));
    ASSERT_EQ(resize(group, 2, 0.001, 1.0), 1);
    EXPECT_EQ(group->m_rcFrame, BRect(2010, 2010, 6030, 3000)) << "a group of 9 twips or less is refused";
    EXPECT_EQ(right->m_rcFrame, BRect(3990, 2505, 6030, 3000)) << "with its members";

    ASSERT_EQ(resize(line, 2, -0.5, 1.0), 1);
    EXPECT_EQ(line->m_rcFrame, BRect(4005, 5010, 5010, 6000)) << "across its fixed side";
    const auto* drawn = static_cast<const CDrawLine*>(line->getDrawObj());
    EXPECT_EQ(drawn->m_ptStart, BPoint(1005, 0)) << "mirrored: it now falls from right to left";
    EXPECT_EQ(drawn->m_ptEnd, BPoint(0, 990));

    EXPECT_EQ(resize(ellipse, 6, 0.004, 1.0), 0) << "below 10 twips wide";
    EXPECT_EQ(ellipse->m_rcFrame, BRect(2010, 7005, 4020, 8010));
    const double pastPaper = static_cast<double>(pw + 1000 - 2010) / 2010;
    ASSERT_EQ(resize(ellipse, 6, pastPaper, 1.0), 1);
    EXPECT_EQ(ellipse->m_rcFrame.right, pw - 1) << "kept a twip inside the paper";
    doc->stateFlags |= FennikDoc::kWebLayout;
    ASSERT_EQ(resize(ellipse, 6, static_cast<double>(pw + 1000 - 2010) / (pw - 1 - 2010), 1.0), 1);
    doc->stateFlags = static_cast<uint8_t>(doc->stateFlags & ~FennikDoc::kWebLayout);
    EXPECT_EQ(ellipse->m_rcFrame.right, pw + 1000) << "the reflowed web page has no paper edge";

    text->m_flags[2] |= 0x80;  // placed by a paste
    ASSERT_EQ(resize(text, 6, 1.0, 1.0), 1);
    EXPECT_EQ(text->m_rcFrame.bottom - text->m_rcFrame.top, 10) << "no height grows by 10";
    EXPECT_EQ(text->m_flags[2] & 0x80, 0) << "no longer where the paste put it";
    ASSERT_EQ(resize(text, 6, static_cast<double>(pw - 3000 - 20) / 1005, 1.0), 1);
    EXPECT_EQ(text->m_rcFrame.right, pw) << "within 24 twips of the paper's edge: onto it";

    ASSERT_EQ(resize(picture, 6, 1.0, 1.0), 1);
    EXPECT_EQ(picture->m_rcFrame, BRect(1, 10005, 1801, 10905)) << "moved back onto the paper, its size kept";
    ASSERT_EQ(resize(picture, 6, 2.0 * pw / 1800, 1.0), 1);
    EXPECT_EQ(picture->m_rcFrame.right, pw - 1) << "twice the paper's width, shrunk onto it";
    EXPECT_NEAR(picture->m_rcFrame.bottom - picture->m_rcFrame.top, 900.0 * (pw - 2) / (2 * pw), 1)
        << "its height shrunk in proportion";
}

// A group taken across its fixed side turns its member lines over: a negative x scale
// swaps their ends' x values, a negative y scale their y values; a table given an angle
// with other frames keeps its own.
TEST_F(ObjectResizing, AGroupTakenAcrossItsFixedSideTurnsItsLinesOver)
{
    Show({u"Group lines"}, 96, 100);
    View(100);
    struct Case {
        const char* what;
        int origin;
        double sx;
        double sy;
        BRect wantGroup;
        BPoint wantStart;
        BPoint wantEnd;
    };
    const Case cases[] = {
        {"across the left side", 2, -1.0, 1.0, BRect(0, 2010, 2010, 3000), BPoint(2010, 0), BPoint(0, 990)},
        {"across the top side", 4, 1.0, -1.0, BRect(2010, 1020, 4020, 2010), BPoint(0, 990), BPoint(2010, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFrame* group = Floating(CFrame::kGroup, BRect(2010, 2010, 4020, 3000));
        CFrame* line = Floating(CFrame::kLine, BRect(2010, 2010, 4020, 3000), group);
        static_cast<CDrawLine*>(line->getDrawObj())->setCoordinate(BPoint(0, 0), BPoint(2010, 990));
        AppStatic().resizeOrigin = c.origin;
        Select({group});
        ASSERT_EQ(e().resizeSelectedFrame(Page1(), e().selFrames, c.sx, c.sy, 100, 100, 0, 1), 1);
        EXPECT_EQ(group->m_rcFrame, c.wantGroup);
        EXPECT_EQ(line->m_rcFrame, c.wantGroup);
        const auto* drawn = static_cast<const CDrawLine*>(line->getDrawObj());
        EXPECT_EQ(drawn->m_ptStart, c.wantStart);
        EXPECT_EQ(drawn->m_ptEnd, c.wantEnd);
    }
    CFrame* table = Floating(CFrame::kTable, BRect(2000, 6000, 5000, 7000));
    CFrame* box = Floating(CFrame::kRect, BRect(6000, 6000, 7000, 7000));
    Select({table, box});
    e().rotateSelectedFrames(Page1(), e().selFrames, 30);
    EXPECT_EQ(table->GetRotation(), 0) << "a table keeps its rotation";
    EXPECT_EQ(box->GetRotation(), 30);
}

// A flat line dragged by its end: its box has no height, so the pen's own offset gives the
// height, and the line keeps running from its start toward the pen; undo gives back its
// box and its ends.
TEST_F(ObjectResizing, AFlatLineDraggedByItsEndTakesThePensOffset)
{
    Show({u"Lines"}, 96, 100);
    View(100);
    CFrame* line = Floating(CFrame::kLine, BRect(2010, 5010, 4020, 5010));
    auto* drawn = static_cast<CDrawLine*>(line->getDrawObj());
    drawn->setCoordinate(BPoint(0, 0), BPoint(2010, 0));
    Arrange();
    Select({line});
    const std::string before = Geometry() + Stream();
    const BPoint end = OnPage(BPoint(4020, 5010));
    auto px = [](int32_t v) { return static_cast<int16_t>(v); };
    e().OnLButtonDown(&painter, painter.dc, 0, 0, px(end.x), px(end.y));
    ASSERT_EQ(e().penOp, 7);
    ASSERT_EQ(e().mouse.ctrlPoint, 7) << "a line's end is its handle 7";
    e().OnMouseMove(&painter, painter.dc, 0, px(end.x + 10), px(end.y + 20));
    e().OnLButtonUp(&painter, painter.dc, 0, px(end.x + 10), px(end.y + 20));
    const BRect& r = line->m_rcFrame;
    EXPECT_EQ(r.top, 5010);
    EXPECT_EQ(r.bottom, 5010 + 300) << "20 pixels at 15 twips each";
    EXPECT_NEAR(r.right, 4020 + 150, 15);
    drawn = static_cast<CDrawLine*>(line->getDrawObj());
    EXPECT_EQ(drawn->m_ptStart, BPoint(0, 0));
    EXPECT_EQ(drawn->m_ptEnd, BPoint(r.right - r.left, 300)) << "down to the right, toward the pen";
    ASSERT_EQ(e().OnUndo(nullptr), 1);
    EXPECT_EQ(Geometry() + Stream(), before);
    EXPECT_EQ(static_cast<const CDrawLine*>(line->getDrawObj())->m_ptEnd, BPoint(2010, 0));
}

// A line too short to tell its direction by the pen (an extent of 0 on one axis and within
// the pen's tolerance on the other) is mirrored when it stands and flipped when it lies,
// never the other way; its ends then run along its new box. The handle is given: at
// 8 pixels both ends' handles overlap.
TEST_F(ObjectResizing, AShortLineDraggedByItsEndIsMirroredStandingAndFlippedLying)
{
    Show({u"Short lines"}, 96, 100);
    View(100);
    struct Case {
        const char* what;
        BRect box;
        BPoint end;
        BPoint pressed;
        BPoint drag;  // pixels
        BRect wantBox;
        BPoint wantStart;
        BPoint wantEnd;
    };
    // 8 pixels (120 twips) long at 100 %, inside the 10-pixel tolerance; pressed on the
    // bottom-right handle, so the top-left stays. Lying, the raw 20-pixel offset gives the
    // height and the flip keeps the line running toward the pen; standing, the positive x
    // offset from the top-left and the short line each ask for the one mirror; drawn to the
    // left, the short line alone asks for it.
    const Case cases[] = {
        {"lying, flipped", BRect(2010, 5010, 2130, 5010), BPoint(120, 0), BPoint(2130, 5010), BPoint(10, 20),
         BRect(2010, 5010, 2280, 5310), BPoint(0, 0), BPoint(270, 300)},
        {"standing, mirrored", BRect(2010, 5010, 2010, 5130), BPoint(0, 120), BPoint(2010, 5130), BPoint(20, 10),
         BRect(2010, 5010, 2310, 5280), BPoint(300, 0), BPoint(0, 270)},
        {"standing, drawn left, mirrored", BRect(2010, 5010, 2010, 5130), BPoint(0, 120), BPoint(2010, 5130),
         BPoint(-20, 10), BRect(1710, 5010, 2010, 5280), BPoint(300, 0), BPoint(0, 270)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFrame* line = Floating(CFrame::kLine, c.box);
        static_cast<CDrawLine*>(line->getDrawObj())->setCoordinate(BPoint(0, 0), c.end);
        Arrange();
        Select({line});
        const std::string before = Geometry();
        const BPoint at = OnPage(c.pressed);
        // As the hit test leaves it at 96 dpi.
        AppStatic().hitTolerancePixels = 150 * 96 / 1440;
        CMouse& press = e().mouse;
        press.page = Page1();
        press.frame = line;
        press.ctrlPoint = 8;
        press.point = at;
        ASSERT_EQ(e().eventResizeObject(&painter, painter.dc, press), 1);
        e().penDown = 1;
        auto px = [](int32_t v) { return static_cast<int16_t>(v); };
        e().OnMouseMove(&painter, painter.dc, 0, px(at.x + c.drag.x), px(at.y + c.drag.y));
        e().OnLButtonUp(&painter, painter.dc, 0, px(at.x + c.drag.x), px(at.y + c.drag.y));
        const auto* drawn = static_cast<const CDrawLine*>(line->getDrawObj());
        EXPECT_EQ(line->m_rcFrame, c.wantBox);
        EXPECT_EQ(drawn->m_ptStart, c.wantStart);
        EXPECT_EQ(drawn->m_ptEnd, c.wantEnd);
        ASSERT_EQ(e().OnUndo(nullptr), 1);
        EXPECT_EQ(Geometry(), before);
    }
}

// Locked, protected and size-fixed frames keep their size and turn while the frames
// selected with them change; a protected frame under the pen is not resized at all.
TEST_F(ObjectResizing, LockedProtectedAndSizeFixedFramesKeepTheirSizeAndTurn)
{
    Show({u"Flags"}, 96, 100);
    View(100);
    struct Case {
        const char* what;
        int byte;
        uint8_t bit;
    };
    const Case cases[] = {{"locked", 0, 0x01}, {"protected", 2, 0x04}, {"size fixed", 2, 0x40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFrame* kept = Floating(CFrame::kRect, BRect(2000, 2000, 3000, 3000));
        CFrame* plain = Floating(CFrame::kRect, BRect(5000, 2000, 6000, 3000));
        kept->m_flags[c.byte] |= c.bit;
        Select({kept, plain});
        AppStatic().resizeOrigin = 6;
        ASSERT_EQ(e().resizeSelectedFrame(Page1(), e().selFrames, 2.0, 2.0, 100, 100, 0, 1), 1);
        EXPECT_EQ(kept->m_rcFrame, BRect(2000, 2000, 3000, 3000));
        EXPECT_EQ(plain->m_rcFrame, BRect(5000, 2000, 7000, 4000));
        e().rotateSelectedFrames(Page1(), e().selFrames, 30);
        EXPECT_EQ(kept->GetRotation(), 0);
        EXPECT_EQ(plain->GetRotation(), 30);
        doc->frameList.removeAll();
    }
    CFrame* guarded = Floating(CFrame::kRect, BRect(2000, 2000, 3000, 3000));
    guarded->m_flags[2] |= 0x04;
    Select({guarded});
    ASSERT_EQ(e().eventResizeObject(&painter, painter.dc, Press(guarded, 8, OnPage(BPoint(3000, 3000)))), 1);
    Move(OnPage(BPoint(3600, 3600)), false);
    Release(false);
    EXPECT_EQ(guarded->m_rcFrame, BRect(2000, 2000, 3000, 3000));
    EXPECT_EQ(undo().isUndoAvailable(), 0) << "nothing recorded for a protected frame";
    guarded->m_flags[2] = 0;
    ASSERT_EQ(e().eventResizeObject(&painter, painter.dc, Press(guarded, 8, OnPage(BPoint(3000, 3000)))), 1);
    Move(OnPage(BPoint(3600, 3600)), false);
    Release(false);
    EXPECT_NE(guarded->m_rcFrame, BRect(2000, 2000, 3000, 3000));
    EXPECT_NE(guarded->m_flags2 & CFrame::kModifiedSize, 0u) << "marked as resized";
}

// A group turned: its members' centres go round the group's centre and each member takes
// the angle; undo gives every rectangle and turn back exactly, redo the turned ones.
TEST_F(ObjectResizing, AGroupTurnsItsMembersAboutItsCentreAndUndoGivesThemBack)
{
    Show({u"Groups"}, 96, 100);
    View(100);
    CFrame* group = Floating(CFrame::kGroup, BRect(2000, 2000, 4000, 4000));
    CFrame* member = Floating(CFrame::kEllipse, BRect(2000, 2000, 3000, 3000), group);
    CFrame* inner = Floating(CFrame::kGroup, BRect(3000, 3000, 4000, 4000), group);
    CFrame* deep = Floating(CFrame::kEllipse, BRect(3000, 3000, 3500, 3500), inner);
    Arrange();
    Select({group});
    const std::string before = Geometry() + Stream();
    AppStatic().rotationBefore = 0;
    AppStatic().rotationNow = 90;
    e().rotateObject(&painter, painter.dc, 0, 0, 0, 1);
    EXPECT_EQ(group->GetRotation(), 90);
    EXPECT_EQ(member->GetRotation(), 90);
    EXPECT_EQ(member->m_rcFrame, BRect(3000, 2000, 4000, 3000)) << "top-left quarter to top-right";
    EXPECT_EQ(deep->GetRotation(), 90);
    EXPECT_EQ(deep->m_rcFrame, BRect(2500, 3000, 3000, 3500));
    EXPECT_EQ(e().editingContext.active, 0);
    const std::string after = Geometry() + Stream();
    ASSERT_EQ(e().OnUndo(nullptr), 1);
    EXPECT_EQ(Geometry() + Stream(), before);
    ASSERT_EQ(e().OnRedo(nullptr), 1);
    EXPECT_EQ(Geometry() + Stream(), after);
}

// The record keeps the frames it turned: undo with another frame selected turns those
// back and leaves the selected one alone.
TEST_F(ObjectResizing, UndoingARotationTurnsTheFramesItRecordedNotTheSelection)
{
    Show({u"Two boxes"}, 96, 100);
    View(100);
    CFrame* turned = Floating(CFrame::kRect, BRect(2000, 2000, 3000, 3000));
    CFrame* other = Floating(CFrame::kRect, BRect(5000, 2000, 6000, 3000));
    other->SetRotation(10);
    Select({turned});
    AppStatic().rotationBefore = 0;
    AppStatic().rotationNow = 45;
    e().rotateObject(&painter, painter.dc, 0, 0, 0, 1);
    ASSERT_EQ(turned->GetRotation(), 45);
    Select({other});
    ASSERT_EQ(e().OnUndo(nullptr), 1);
    EXPECT_EQ(turned->GetRotation(), 0);
    EXPECT_EQ(other->GetRotation(), 10);
    EXPECT_EQ(e().selFrames->getFirstFrame(), turned) << "the recorded frame is selected";
    ASSERT_EQ(e().OnRedo(nullptr), 1);
    EXPECT_EQ(turned->GetRotation(), 45);
    EXPECT_EQ(other->GetRotation(), 10);
    // A record whose frames are all gone fails and changes nothing.
    CUndoFrameRotate* record = undo().makeUndoRotatedFrames(e().selFrames, Page1(), 45);
    ASSERT_NE(record, nullptr);
    record->frames[0].frameId = 9999;
    const std::string state = Geometry();
    EXPECT_EQ(CUndoEngine::undoRotatedFrame(&e(), record), 0);
    EXPECT_EQ(Geometry(), state);
    delete record;
}

// What a gesture needs: arrow mode, no other pen operation, a handle, a frame and its page.
// A press and release without a move changes nothing and records nothing.
TEST_F(ObjectResizing, GesturesStartOnlyOnAHandleOfAFrameInArrowMode)
{
    Show({u"Refusals"}, 96, 100);
    CFrame* box = Floating(CFrame::kRect, BRect(2000, 2000, 3000, 3000));
    const BPoint at = OnPage(BPoint(3000, 3000));
    struct Case {
        const char* what;
        int editMode;
        int32_t penOp;
        int handle;
        bool frame;
        bool page;
    };
    const Case cases[] = {
        {"text mode", CCmdEngine::kTextEditMode, 0, 8, true, true},
        {"a creation running", 0, 9, 8, true, true},
        {"no handle", 0, 0, -1, true, true},
        {"no frame", 0, 0, 8, false, true},
        {"no page", 0, 0, 8, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool rotating : {false, true}) {
            View(100);
            e().editMode = c.editMode;
            e().penOp = c.penOp;
            CMouse& m = Press(box, c.handle, at);
            m.frame = c.frame ? box : nullptr;
            m.page = c.page ? Page1() : nullptr;
            EXPECT_EQ(rotating ? e().eventRotateObject(&painter, painter.dc, m)
                               : e().eventResizeObject(&painter, painter.dc, m),
                      0);
            EXPECT_EQ(e().penOp, c.penOp);
        }
    }
    EXPECT_EQ(e().eventResizeObject(&painter, painter.dc, Press(box, 1, at)), 0) << "1 is no resize handle";
    View(100);
    EXPECT_EQ(e().eventDuringResizeObject(&painter, painter.dc, e().mouse), 0) << "no resize running";
    EXPECT_EQ(e().eventDuringRotateObject(&painter, painter.dc, e().mouse), 0) << "no rotation running";

    Select({box});
    ASSERT_EQ(e().eventResizeObject(&painter, painter.dc, Press(box, 8, at)), 1);
    Release(false);
    ASSERT_EQ(e().eventRotateObject(&painter, painter.dc, Press(box, 8, at)), 1);
    Release(true);
    EXPECT_EQ(box->m_rcFrame, BRect(2000, 2000, 3000, 3000));
    EXPECT_EQ(undo().isUndoAvailable(), 0) << "nothing recorded without a move";

    e().selFrames->removeAll(0);
    e().rotateObject(&painter, painter.dc, 0, 0, 0, 1);
    EXPECT_EQ(undo().isUndoAvailable(), 0) << "no selection, no rotation";
    EXPECT_EQ(undo().makeUndoRotatedFrames(e().selFrames, Page1(), 0), nullptr);
    Select({box});
    EXPECT_EQ(undo().makeUndoRotatedFrames(e().selFrames, nullptr, 0), nullptr);
    CFrame pageless;
    e().resizeObject(&painter, &pageless, 10, 10, 0, 1);
    EXPECT_EQ(undo().isUndoAvailable(), 0) << "a frame without a page is left alone";
}

// The outline is drawn by exclusive or: each move takes the last one away before drawing
// the new, so the screen holds only the outline at the pen, as if drawn alone; the
// release takes it away. Resize and rotation alike.
TEST_F(ObjectResizing, EachMoveErasesTheOutlineItDrewBefore)
{
    Show({u"Outline"}, 96, 100);
    View(100);
    CFrame* box = Floating(CFrame::kRect, BRect(2000, 2000, 3500, 3000));
    Select({box});
    const BPoint at = OnPage(BPoint(3500, 3000));
    BRect pixels = box->m_rcFrame;
    e().page2Logical(Page1(), pixels);
    const BPoint centre((pixels.left + pixels.right) / 2, (pixels.top + pixels.bottom) / 2);
    for (const bool rotating : {false, true}) {
        SCOPED_TRACE(rotating ? "rotation" : "resize");
        // Turned outlines are drawn at quarter turns (90, then 180 degrees), where their
        // edges stay on whole pixels for exclusive or to take back.
        const BPoint first = rotating ? BPoint(centre.x + 40, centre.y) : BPoint(at.x + 50, at.y - 10);
        const BPoint to = rotating ? BPoint(centre.x, centre.y + 40) : BPoint(at.x + 30, at.y + 20);
        painter.Paint();
        const std::vector<uint16_t> clean = painter.Pixels();
        CMouse& m = Press(box, 8, at);
        ASSERT_EQ(
            rotating ? e().eventRotateObject(&painter, painter.dc, m) : e().eventResizeObject(&painter, painter.dc, m),
            1);
        Move(first, rotating);
        Move(to, rotating);
        EXPECT_EQ(e().editingContext.active, 1) << "the outline is reported";
        const std::vector<uint16_t> moved = painter.Pixels();
        EXPECT_NE(moved, clean);
        // The same outline alone on a fresh screen.
        painter.Paint();
        e().mouse.bandShown = 0;
        e().bandEnd = e().objPoint;
        Move(to, rotating);
        EXPECT_EQ(painter.Pixels(), moved);
        Release(rotating);
        EXPECT_EQ(painter.Pixels(), clean) << "the release erases the outline";
        EXPECT_EQ(e().editingContext.active, 0);
        ASSERT_EQ(e().OnUndo(nullptr), 1);
    }
}

// The handles a press finds: a frame's corners within half the tolerance, turned with the
// frame; a line's ends first; never a cell's text.
TEST_F(ObjectResizing, AFramesHandlesAreItsCornersTurnedWithItAndALinesEnds)
{
    Show({u"Handles"}, 96, 100);
    CFrame* box = Floating(CFrame::kRect, BRect(1000, 1000, 3000, 2000));
    CFrame* line = Floating(CFrame::kLine, BRect(5000, 5000, 7000, 6000));
    struct Case {
        CFrame* frame;
        int32_t turn;
        BPoint point;
        int expected;
    };
    const Case cases[] = {
        {box, 0, {3000, 2000}, 8},  {box, 0, {1000, 1000}, 6},  {box, 0, {3030, 970}, 7},
        {box, 0, {1000, 2000}, 9},  {box, 0, {2000, 1500}, -1}, {box, 0, {1061, 1000}, -1},
        {box, 0, {1060, 1060}, 6},  {box, 90, {2500, 500}, 6},  {box, 90, {1000, 1000}, -1},
        {box, 0, {990, 1500}, 2},   {box, 0, {3000, 1540}, 3},  {box, 0, {2000, 1000}, 4},
        {box, 0, {2000, 2060}, 5},  {box, 0, {1500, 1000}, -1}, {line, 0, {5000, 5000}, 6},
        {line, 0, {7100, 6100}, 7}, {line, 0, {5000, 6000}, 9}, {line, 0, {6000, 5500}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.point.x << ',' << c.point.y << " at " << c.turn);
        c.frame->SetRotation(c.turn);
        EXPECT_EQ(c.frame->detectControl(c.point), c.expected);
    }
    CFrame cell;
    cell.m_nType = CFrame::kCell;
    cell.m_rcFrame = BRect(0, 0, 1000, 1000);
    EXPECT_EQ(cell.detectControl(BPoint(1000, 1000)), -1);
    box->SetRotation(33);
    EXPECT_EQ(box->GetRotation(), 33);
    EXPECT_EQ(box->getDrawObj()->m_nRotation, 33) << "every holder of the turn";
    EXPECT_EQ(box->getShape()->m_nRotation, 33);
}

// Every heap request of a resize's and a rotation's release, of their undo and of their
// redo refused in turn, answered with null and unwound by the engine's escape: the frames
// and the history are as before or wholly changed, and a history kept runs once memory is
// back. The requests are few, so each is refused every time.
TEST_F(ObjectResizing, RefusedRequestsOfAResizeOrRotationChangeAllOrNothing)
{
    Show({u"Sweep text that flows under the objects"}, 96, 100);
    View(100);
    const uint32_t firstId = doc->frameIdCounter;
    CFrame* box = nullptr;
    auto setUp = [&] {
        box = Floating(CFrame::kRect, BRect(2000, 2000, 3500, 3000));
        CFrame* group = Floating(CFrame::kGroup, BRect(5000, 5000, 6000, 6000));
        Floating(CFrame::kEllipse, BRect(5100, 5100, 5500, 5500), group);
        Arrange();
        View(100);
        Select({box, group});
    };
    auto release = [&] {
        undo().resetUndoData();
        e().selFrames->removeAll(0);
        doc->frameList.removeAll();
        doc->frameIdCounter = firstId;
        Arrange();
    };
    auto gesture = [&](bool rotating) {
        if (rotating) {
            RotateDrag(box, 40, 10, false, BPoint(40, -30));
        } else {
            ResizeDrag(box, 8, 25, 15, false);
        }
    };
    for (const bool rotating : {false, true}) {
        for (const int phase : {0, 1, 2}) {
            SCOPED_TRACE(::testing::Message() << (rotating ? "rotation " : "resize ")
                                              << (phase == 0   ? "release"
                                                  : phase == 1 ? "undo"
                                                               : "redo"));
            setUp();
            const std::string before = Geometry() + Dump();
            gesture(rotating);
            const std::string after = Geometry() + Dump();
            ASSERT_NE(before, after);
            release();
            base_testing::FailureSweep sweep;
            sweep.prepare = [&] {
                setUp();
                if (phase > 0) {
                    gesture(rotating);
                }
                if (phase == 2) {
                    ASSERT_EQ(e().OnUndo(nullptr), 1);
                }
            };
            sweep.operation = [&] {
                if (phase == 0) {
                    gesture(rotating);
                } else if (phase == 1) {
                    e().OnUndo(nullptr);
                } else {
                    e().OnRedo(nullptr);
                }
            };
            sweep.check = [&] {
                g_FennikThreadAtom = FennikThreadAtom{};
                Tqcontext.fatalErrorPending = 0;
                e().penOp = 0;
                Arrange();
                const std::string now = Geometry() + Dump();
                const std::string& done = phase == 1 ? before : after;
                const std::string& undone = phase == 1 ? after : before;
                ASSERT_TRUE(now == done || now == undone) << "a partial change:\n" << now;
                if (phase == 0) {
                    EXPECT_EQ(undo().isUndoAvailable() != 0, now == done) << "recorded exactly when made";
                    return;
                }
                const bool kept = phase == 1 ? undo().isUndoAvailable() != 0 : undo().isRedoAvailable() != 0;
                if (now == undone && kept) {
                    ASSERT_EQ(phase == 1 ? e().OnUndo(nullptr) : e().OnRedo(nullptr), 1);
                    EXPECT_EQ(Geometry() + Dump(), done) << "the history kept runs once memory is back";
                }
            };
            sweep.release = release;
            EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
        }
    }
}

}  // namespace
// A resize or a turn clears a text box's width-follows-text bit: undo gives the bit back
// with the size or turn, and redo clears it again.
TEST_F(ObjectResizing, UndoOfAResizeOrATurnGivesATextBoxBackItsWidthFollowingText)
{
    Show({u"Text under the box"}, 96, 100);
    CFrame* box = Floating(CFrame::kTextBox, BRect(1200, 1500, 3000, 3300));
    box->m_flags[1] = static_cast<uint8_t>(box->m_flags[1] | 0x20);
    Arrange();
    View(100);
    const std::function<void()> gestures[] = {
        [&]() { ResizeDrag(box, 3, 20, 0); },
        [&]() { RotateDrag(box, 40, 10, true, BPoint(40, -30)); },
    };
    for (const auto& gesture : gestures) {
        SCOPED_TRACE(&gesture == &gestures[0] ? "resize" : "turn");
        Select({box});
        gesture();
        EXPECT_FALSE(box->widthFollowsText()) << "the gesture fixes the width";
        ASSERT_EQ(e().OnUndo(nullptr), 1);
        EXPECT_TRUE(box->widthFollowsText()) << "undone";
        ASSERT_EQ(e().OnRedo(nullptr), 1);
        EXPECT_FALSE(box->widthFollowsText()) << "redone";
        ASSERT_EQ(e().OnUndo(nullptr), 1);
        EXPECT_TRUE(box->widthFollowsText()) << "undone again";
    }
}

}  // namespace wordproc_testing
