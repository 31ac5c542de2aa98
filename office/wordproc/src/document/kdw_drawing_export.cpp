// Drawing objects of a page: plain lines, rectangles and ellipses as graph records, shaped
// objects, lines with arrow heads and filled or curved polygons as shape templates, and
// whatever else as the frame rendered into a picture.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <utility>

#include "ebase/euckrcodec.h"
#include "ebase/tq_image_loading.h"
#include "kdw_template_records.h"
#include "model/kdw_image.h"
#include "model/kdw_page.h"
#include "rt/mem_pool.h"
#include "shapes/kdw_shape.h"
#include "wordproc/draw_unit.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/draw_poly.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/kdw_export.h"
#include "wordproc/text_proc.h"

namespace {

// Label modes of a box that show its label centred in it.
constexpr int16_t kLabelCentred = 5;
constexpr int16_t kLabelBoxed = 6;

// The viewer's pen type is the pen's dash style (0 draws nothing), its line style the
// pen's single or compound kind, as for table lines.
int8_t PenTypeOf(const CPenObj& pen) { return static_cast<int8_t>(pen.m_nLineStyle); }
int8_t LineStyleOf(const CPenObj& pen) { return static_cast<int8_t>(pen.m_nLineKind); }
uint16_t WidthOf(const CPenObj& pen) { return static_cast<uint16_t>(pen.m_nWidth); }
int32_t ColourOf(const CPenObj& pen) { return static_cast<int32_t>(pen.m_nColor); }

// Only an open figure shows its heads; as separate graph lines it would lose them.
bool CarriesHeads(const CDrawPoly& poly) { return poly.m_bClosed == 0 && poly.m_Pen.hasArrowHead(); }

// Flip pair A of a drawing object: its horizontal and vertical flags.
int FlipPairA(const CGrapAtt& object) { return kdw_records::FlipOf(object.m_bFlip2 != 0, object.m_bFlip1 != 0); }

void AddRotate(CKDWExport& out, KDWTemplate* tmpl, int32_t rotation)
{
    if (rotation != 0) {
        kdw_records::AddValue<KDWTmplPropRotate>(out, tmpl, rotation);
    }
}

// The points record of n points, or null when it or its points could not be made.
KDWTmplLinePoints* AddPointsRecord(CKDWExport& out, KDWTemplate* tmpl, const BPoint* points, int n)
{
    auto* record = kdw_records::Add<KDWTmplLinePoints>(out, tmpl, 18);
    if (record != nullptr && record->PointsReSize(n) != 0) {
        for (int i = 0; i < n; ++i) {
            record->SetPoint(tagBPoint{points[i].x, points[i].y}, i);
        }
        return record;
    }
    if (record != nullptr && n > 0) {
        ++out.templateRecordsLost;
    }
    return nullptr;
}

// A rounded box's outline, in page twips: from the top side's left end, each side a line and
// each corner the cubic of its quarter ellipse, clockwise on the page; the right and bottom
// sides a twip inside the frame, as the editor's outline stands. A corner given as points a
// few twips apart would have each of them rounded to whole device pixels, and the pen's
// joins at every zigzag so made would widen the corner's stroke.
BPointArray RoundedOutline(const BRect& r, const BSize& corner)
{
    const double rx = corner.width / 2.0;
    const double ry = corner.height / 2.0;
    const double l = r.left;
    const double t = r.top;
    const double rt = r.right - 1.0;
    const double b = r.bottom - 1.0;
    const double kx = rx * kQuarterCubic;
    const double ky = ry * kQuarterCubic;
    const double path[][2] = {
        {l + rx, t},       {rt - rx, t},      {rt - rx + kx, t}, {rt, t + ry - ky}, {rt, t + ry},     {rt, b - ry},
        {rt, b - ry + ky}, {rt - rx + kx, b}, {rt - rx, b},      {l + rx, b},       {l + rx - kx, b}, {l, b - ry + ky},
        {l, b - ry},       {l, t + ry},       {l, t + ry - ky},  {l + rx - kx, t},  {l + rx, t},
    };
    BPointArray outline;
    for (const auto& p : path) {
        if (outline.Add(BPoint(static_cast<int32_t>(std::lround(p[0])), static_cast<int32_t>(std::lround(p[1])))) ==
            nullptr) {
            return BPointArray();
        }
    }
    return outline;
}

// The geometry record of a template's path, its segments taken from `path` less the line
// and cubic runs without points. The record takes the list before it is filled, so that an
// unwinding failure frees both with the template.
void AddPathRecord(CKDWExport& out, KDWTemplate* tmpl, const _tagShapeSegment* path, size_t n)
{
    auto* record = kdw_records::Add<KDWGeometryAtts>(out, tmpl, 23);
    if (record == nullptr) {
        return;
    }
    record->segments = KDWNew<BArray<_tagShapeSegment>>();
    if (record->segments == nullptr) {
        kdw_records::CountLost(out);
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        const _tagShapeSegment& segment = path[i];
        if ((segment.kind == 2 || segment.kind == 1) && segment.count == 0) {
            continue;
        }
        if (record->segments->Add(segment) == nullptr) {
            kdw_records::CountLost(out);
            return;
        }
    }
}

// The path of a polygon's n points (the first again at the end when closed): a curve's cubic
// chain from the first point, straight edges through what is left over, closed when the
// polygon is. The viewer draws a template's path only from a geometry record's segments (and
// puts the pen's heads only on a path's ends); the line segments record does not reach it.
void AddPathSegments(CKDWExport& out, KDWTemplate* tmpl, const CDrawPoly& poly, int n)
{
    const int cubics = poly.m_bCurve != 0 ? (poly.m_nCount - 1) / 3 : 0;
    const int lines = n - 1 - 3 * cubics;
    const _tagShapeSegment path[] = {
        {4, 1, 0}, {2, static_cast<uint16_t>(cubics), 0}, {1, static_cast<uint16_t>(lines), 0}, {16, 0, 0}, {17, 0, 0}};
    if (poly.m_bClosed != 0) {
        AddPathRecord(out, tmpl, path, std::size(path));
        return;
    }
    const _tagShapeSegment open[] = {path[0], path[1], path[2], path[4]};
    AddPathRecord(out, tmpl, open, std::size(open));
}

void AddLinePoints(CKDWExport& out, KDWTemplate* tmpl, const CDrawPoly& poly, const BRect& rect, bool segments)
{
    // Freed also when a refused record request unwinds past it.
    const std::unique_ptr<BPoint, void (*)(BPoint*)> held(poly.getDrawablePoints(rect), [](BPoint* p) { TqFree(p); });
    BPoint* points = held.get();
    if (points == nullptr) {
        // Points that could not be made leave the template without an outline to draw:
        // refused as a lost record. A polygon without points has none to lose.
        if (poly.m_nCount > 0 && poly.m_pPoints != nullptr) {
            kdw_records::CountLost(out);
        }
        return;
    }
    const int n = poly.m_nCount + (poly.m_bClosed != 0 ? 1 : 0);
    KDWTmplLinePoints* record = AddPointsRecord(out, tmpl, points, n);
    if (record != nullptr && !segments) {
        record->closed = static_cast<int8_t>(poly.m_bClosed);
    }
    if ((poly.m_bCurve != 0 || CarriesHeads(poly)) && poly.m_nCount > 0) {
        AddPathSegments(out, tmpl, poly, n);
    }
    if (!segments) {
        return;
    }
    auto* values = kdw_records::Add<KDWTmplLinePointsSegments>(out, tmpl, 20);
    const auto count = static_cast<int>(poly.m_values.count());
    if (values == nullptr || (count > 0 && values->SegmentsReSize(count) == 0)) {
        out.templateRecordsLost += values != nullptr ? 1 : 0;
        return;
    }
    for (int i = 0; i < count; ++i) {
        values->segments.SetAt(static_cast<uint32_t>(i), static_cast<uint32_t>(poly.m_values[i]));
    }
}

}  // namespace

void CKDWExport::SetPictureBorder(KDWPage* viewerPage, const CFrame* frame)
{
    const CDrawObj* border = frame != nullptr ? frame->getDrawObj() : nullptr;
    if (viewerPage == nullptr || border == nullptr || border->m_Pen.m_nWidth <= 0) {
        return;
    }
    const CPenObj& pen = border->m_Pen;
    // Within the picture's box, as web pages draw a border the box's size includes: the pen
    // stands on a line half its width inside each edge.
    const int32_t half = std::min({pen.m_nWidth / 2, frame->width() / 2, frame->height() / 2});
    const BRect& r = frame->m_rcFrame;
    SetDrawRect(viewerPage, r.left + half, r.top + half, r.right - half, r.bottom - half, WidthOf(pen),
                LineStyleOf(pen), PenTypeOf(pen), ColourOf(pen), -1);
}

int CKDWExport::SetImageFrame(KDWPage* viewerPage, CPage* page, CFrame* frame, int border)
{
    if (frame == nullptr) {
        return 0;
    }
    CDrawObj* object = frame->getDrawObj();
    const BRect& r = frame->m_rcFrame;
    if (object != nullptr) {
        const CPenObj& pen = object->m_Pen;
        const int brush = object->m_Brush.m_nFillType;
        const bool plainFill = brush == 0 || brush == 1;
        const int32_t fill = brush == 1 ? static_cast<int32_t>(object->m_Brush.m_nForeColor) : -1;
        switch (frame->m_nType) {
            case CFrame::kLine: {
                if (pen.hasArrowHead()) {
                    return AddKDWLineTemlpate(viewerPage, page, frame);
                }
                auto* line = static_cast<CDrawLine*>(object);
                BPoint from = line->m_ptStart;
                BPoint to = line->m_ptEnd;
                CDrawUnit::frame2Page(frame, from);
                CDrawUnit::frame2Page(frame, to);
                SetDrawLine(viewerPage, from.x, from.y, to.x, to.y, ColourOf(pen), WidthOf(pen), LineStyleOf(pen),
                            PenTypeOf(pen));
                return 1;
            }
            case CFrame::kRect:
                if (plainFill && !frame->isPictureFrame() && kdw_records::ShapeOf(frame) == nullptr) {
                    const auto* box = dynamic_cast<const CDrawRoundRect*>(object);
                    if (box != nullptr && box->m_nRound >= 1 && AddRoundRectTemplate(viewerPage, frame, *box) != 0) {
                        SetRectLabel(viewerPage, r, *box);
                        return 1;
                    }
                    SetDrawRect(viewerPage, r.left, r.top, r.right, r.bottom, WidthOf(pen), LineStyleOf(pen),
                                PenTypeOf(pen), ColourOf(pen), fill);
                    if (box != nullptr) {
                        SetRectLabel(viewerPage, r, *box);
                    }
                    return 1;
                }
                break;
            case CFrame::kEllipse:
                if (plainFill && kdw_records::ShapeOf(frame) == nullptr) {
                    SetDrawEllipse(viewerPage, r.left, r.top, r.right, r.bottom, WidthOf(pen), LineStyleOf(pen),
                                   PenTypeOf(pen), ColourOf(pen), fill);
                    return 1;
                }
                break;
            case CFrame::kPoly: {
                auto* poly = static_cast<CDrawPoly*>(object);
                if (brush != 0 || poly->m_bCurve != 0 || CarriesHeads(*poly)) {
                    return AddKDWPolyTemlpate(viewerPage, page, frame);
                }
                BPoint* points = poly->getDrawablePoints(r);
                if (points == nullptr) {
                    return 0;
                }
                // The drawable points repeat the first at the end of a closed polygon.
                const int n = poly->m_nCount + (poly->m_bClosed != 0 ? 1 : 0);
                for (int i = 1; i < n; ++i) {
                    SetDrawLine(viewerPage, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, ColourOf(pen),
                                WidthOf(pen), LineStyleOf(pen), PenTypeOf(pen));
                }
                TqFree(points);
                return 1;
            }
            default: break;
        }
    }
    if (kdw_records::ShapeOf(frame) != nullptr && AddKDWTemlpate(viewerPage, page, frame, border) != 0) {
        return 1;
    }
    if (frame->isPictureFrame() && AddKDWImageByMemory(viewerPage, frame, nullptr) != 0) {
        return 1;
    }
    return SetFramePicture(viewerPage, frame, border);
}

void CKDWExport::SetRectLabel(KDWPage* viewerPage, const BRect& r, const CDrawRoundRect& box)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || box.m_strings.count() == 0 ||
        (box.m_nValue != kLabelCentred && box.m_nValue != kLabelBoxed)) {
        return;
    }
    const CHString& label = box.m_strings[0];
    if (label.GetLength() <= 0) {
        return;
    }
    const CTextAtt& att = doc->textAttArray.defaultAttr;
    const int32_t height = att.hanSize;
    const int32_t width = CTextProc::getStringWidth(doc, label, att.hanFontId, att.hanSize, 0, 100, 0);
    auto* line = static_cast<KDWTextLine*>(AddRecord(viewerPage, kKDWTextLine));
    if (line == nullptr) {
        return;
    }
    line->x = r.left + ((r.right - r.left) - width) / 2;
    line->y = r.bottom - ((r.bottom - r.top) - height) / 2;
    line->width = width;
    line->height = height;
    line->align = 2;
    KDWText* run = AddRun(line);
    if (run == nullptr) {
        return;
    }
    run->fontId = GetFontIndex(&att, 0);
    run->linkId = -1;
    const BString text = toUnicode(label, label.GetLength());
    for (uint32_t i = 0; i < text.length() && AddChar(run, text.at(i).unicode); ++i) {
    }
}

int CKDWExport::SetFramePicture(KDWPage* viewerPage, CFrame* frame, int border)
{
    if (viewerPage == nullptr) {
        return 0;
    }
    unsigned long size = 0;
    // The engine's painter lends its context to the rendering; without it nothing is made.
    uint8_t* png = frame->FrameToPNG(getPainter(), static_cast<char>(border), &size);
    if (png == nullptr || size == 0 || size > 0x7FFFFFFF) {
        TqFree(png);
        return 0;
    }
    KDWImage* image = composer_.AddImage(viewerPage);
    const int stored =
        image != nullptr ? image->SetData(reinterpret_cast<const char*>(png), static_cast<int32_t>(size)) : 0;
    TqFree(png);
    if (stored == 0) {
        RecordLost();
        return 0;
    }
    // Keyed out when painted: the page shows through around the object.
    image->transparentColor = CFrame::kPngBackground;
    auto* placement = static_cast<KDWImageInfo*>(AddRecord(viewerPage, kKDWImageInfo));
    if (placement == nullptr) {
        return 0;
    }
    const int index = viewerPage->GetImageSize() - 1;
    BRect bounds;
    frame->getPictureBoundary(bounds);
    placement->imageId = static_cast<int16_t>(index);
    placement->x = bounds.left;
    placement->y = bounds.top;
    placement->width = bounds.right - bounds.left;
    placement->height = bounds.bottom - bounds.top;
    placement->linkId = static_cast<int16_t>(GetHyperLinkIndex(frame));
    if (const CShape* shape = kdw_records::ShapeOf(frame); shape != nullptr) {
        placement->flipV = static_cast<int8_t>(shape->flipVertical);
        placement->flipH = static_cast<int8_t>(shape->flipHorizontal);
    }
    return 1;
}

void CKDWExport::SetBorder(KDWPage* viewerPage, CPage* page, CFrame* frame)
{
    if (frame == nullptr || kdw_records::ShapeOf(frame) == nullptr) {
        return;
    }
    if (AddKDWTemlpate(viewerPage, page, frame, 1) == 0) {
        SetImageFrame(viewerPage, page, frame, 1);
    }
}

int CKDWExport::AddKDWTemlpate(KDWPage* viewerPage, CPage*, CFrame* frame, int)
{
    CShape* shape = frame != nullptr ? kdw_records::ShapeOf(frame) : nullptr;
    if (shape == nullptr) {
        return 0;
    }
    if (viewerPage == nullptr) {
        kdw_records::DropFrameTemplate(frame);
    }
    const uint32_t lostBefore = templateRecordsLost;
    kdw_records::HeldTemplate held =
        kdw_records::NewTemplate(*this, shape->shapeType, frame->m_rcFrame, static_cast<int8_t>(shape->groupMode1),
                                 static_cast<int8_t>(shape->groupMode2));
    KDWTemplate* tmpl = held.get();
    if (tmpl == nullptr) {
        return 0;
    }
    AddRotate(*this, tmpl, shape->m_nRotation + shape->textRotation);
    const int flip = shape->groupMode2 != 0 ? FlipPairA(*shape)
                                            : kdw_records::FlipOf(shape->flipHorizontal != 0, shape->flipVertical != 0);
    kdw_records::AddFlip(*this, tmpl, flip != 0 && shape->flipsAfterTurn != 0 ? flip | kTmplFlipAfterTurn : flip);
    SetKDWFillInfo(viewerPage, frame, &shape->m_Brush, tmpl);
    AddKDWShadow(shape, tmpl);
    SetKDWAdjust(shape, tmpl);
    if (shape->geometryAtts.count() > 0) {
        AddGeometryRecord(*shape, tmpl);
    }
    const CPenObj& pen = shape->m_Pen;
    kdw_records::AddLineRecords(*this, tmpl, PenTypeOf(pen), LineStyleOf(pen), ColourOf(pen), WidthOf(pen));
    if (pen.hasArrowHead()) {
        SetKDWArrowInfo(shape, tmpl);
    }
    if (shape->isWordArt() != 0 && shape->wordartInfo != nullptr) {
        AddWordArtRecord(*shape->wordartInfo, tmpl);
    }
    return kdw_records::Place(*this, viewerPage, frame, std::move(held), lostBefore) ? 1 : 0;
}

int CKDWExport::AddKDWLineTemlpate(KDWPage* viewerPage, CPage*, CFrame* frame)
{
    auto* line =
        frame != nullptr && frame->m_nType == CFrame::kLine ? static_cast<CDrawLine*>(frame->getDrawObj()) : nullptr;
    if (line == nullptr) {
        return 0;
    }
    if (viewerPage == nullptr) {
        kdw_records::DropFrameTemplate(frame);
    }
    BPoint from = line->m_ptStart;
    BPoint to = line->m_ptEnd;
    CDrawUnit::frame2Page(frame, from);
    CDrawUnit::frame2Page(frame, to);
    const BRect span(std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x), std::max(from.y, to.y));
    const uint32_t lostBefore = templateRecordsLost;
    // A straight line has no mode bytes of its own: both 0.
    kdw_records::HeldTemplate held = kdw_records::NewTemplate(*this, 20, span, 0, 0);
    KDWTemplate* tmpl = held.get();
    if (tmpl == nullptr) {
        return 0;
    }
    const bool left = to.x < from.x;
    const bool up = to.y < from.y;
    if (left || up) {
        kdw_records::AddFlip(*this, tmpl, left && up ? 3 : (left ? 2 : 1));
    }
    AddRotate(*this, tmpl, line->m_nRotation);
    const CPenObj& pen = line->m_Pen;
    kdw_records::AddLineRecords(*this, tmpl, PenTypeOf(pen), LineStyleOf(pen), ColourOf(pen), WidthOf(pen));
    SetKDWArrowInfo(line, tmpl);
    return kdw_records::Place(*this, viewerPage, frame, std::move(held), lostBefore) ? 1 : 0;
}

int CKDWExport::AddKDWPolyTemlpate(KDWPage* viewerPage, CPage*, CFrame* frame)
{
    auto* poly =
        frame != nullptr && frame->m_nType == CFrame::kPoly ? static_cast<CDrawPoly*>(frame->getDrawObj()) : nullptr;
    if (poly == nullptr) {
        return 0;
    }
    if (viewerPage == nullptr) {
        kdw_records::DropFrameTemplate(frame);
    }
    const uint32_t lostBefore = templateRecordsLost;
    kdw_records::HeldTemplate held = kdw_records::NewTemplate(*this, 206, frame->m_rcFrame, 0, 0);
    KDWTemplate* tmpl = held.get();
    if (tmpl == nullptr) {
        return 0;
    }
    AddRotate(*this, tmpl, poly->m_nRotation);
    kdw_records::AddFlip(*this, tmpl, FlipPairA(*poly));
    SetKDWFillInfo(viewerPage, frame, &poly->m_Brush, tmpl);
    const CPenObj& pen = poly->m_Pen;
    kdw_records::AddValue<KDWTmplPropDashStyle>(*this, tmpl, PenTypeOf(pen));
    kdw_records::AddValue<KDWTmplPropLineStyle>(*this, tmpl, LineStyleOf(pen));
    kdw_records::AddValue<KDWTmplPropLineFColor>(*this, tmpl, GetQColor(ColourOf(pen)));
    AddLinePoints(*this, tmpl, *poly, frame->m_rcFrame, docType == 3);
    kdw_records::AddValue<KDWTmplPropLineWidth>(*this, tmpl, WidthOf(pen));
    SetKDWArrowInfo(poly, tmpl);
    return kdw_records::Place(*this, viewerPage, frame, std::move(held), lostBefore) ? 1 : 0;
}

int CKDWExport::AddRoundRectTemplate(KDWPage* viewerPage, CFrame* frame, const CDrawRoundRect& box)
{
    const BRect& r = frame->m_rcFrame;
    // The box's own outline: the graph box has no rounding to carry it.
    const BPointArray outline = RoundedOutline(
        r, CDrawRoundRect::cornerEllipse(r.right - r.left, r.bottom - r.top, box.m_nRound, box.m_nRound));
    if (outline.count() == 0) {
        return 0;
    }
    if (viewerPage == nullptr) {
        kdw_records::DropFrameTemplate(frame);
    }
    const uint32_t lostBefore = templateRecordsLost;
    kdw_records::HeldTemplate held = kdw_records::NewTemplate(*this, 206, r, 0, 0);
    KDWTemplate* tmpl = held.get();
    if (tmpl == nullptr) {
        return 0;
    }
    SetKDWFillInfo(viewerPage, frame, &box.m_Brush, tmpl);
    const CPenObj& pen = box.m_Pen;
    kdw_records::AddValue<KDWTmplPropDashStyle>(*this, tmpl, PenTypeOf(pen));
    kdw_records::AddValue<KDWTmplPropLineStyle>(*this, tmpl, LineStyleOf(pen));
    kdw_records::AddValue<KDWTmplPropLineFColor>(*this, tmpl, GetQColor(ColourOf(pen)));
    if (KDWTmplLinePoints* points = AddPointsRecord(*this, tmpl, outline.at(0), static_cast<int>(outline.count()));
        points != nullptr) {
        points->closed = 1;
        const _tagShapeSegment path[] = {{4, 1, 0}, {1, 1, 0}, {2, 1, 0}, {1, 1, 0},  {2, 1, 0}, {1, 1, 0},
                                         {2, 1, 0}, {1, 1, 0}, {2, 1, 0}, {16, 0, 0}, {17, 0, 0}};
        AddPathRecord(*this, tmpl, path, std::size(path));
    }
    kdw_records::AddValue<KDWTmplPropLineWidth>(*this, tmpl, WidthOf(pen));
    return kdw_records::Place(*this, viewerPage, frame, std::move(held), lostBefore) ? 1 : 0;
}
