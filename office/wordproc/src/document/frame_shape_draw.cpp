// A frame's shape in the editor, drawn by the viewer's preset shape engine from the template
// the exporter builds without a viewer page. The template (and its shape) stays on the frame
// only while a picture of the shape stays with it; a move since the shape was built only
// shifts the drawing, a resize rebuilds the outline once.
#include "frame_shape_draw.h"

#include "kdw_template_records.h"
#include "model/kdw_image.h"
#include "shapes/kdw_shape.h"
#include "wordproc/draw_obj.h"
#include "wordproc/draw_unit.h"
#include "wordproc/drawing/shadow_obj.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/frame.h"
#include "wordproc/kdw_export.h"

namespace {

using kdw_records::kNoPreset;
using kdw_records::kNoShadow;

// The shape of the frame's kept template, made for the frame's rectangle: the template's
// box is where it was built, so a frame moved since then only shifts by the difference.
KDWShape* ShapeFor(CKDWExport& exporter, CFrame& frame, int32_t& dx, int32_t& dy)
{
    auto* tmpl = static_cast<KDWTemplate*>(frame.m_pKdwTemplate);
    if (tmpl == nullptr && exporter.AddKDWTemlpate(nullptr, nullptr, &frame, 0) != 0) {
        tmpl = static_cast<KDWTemplate*>(frame.m_pKdwTemplate);
    }
    if (tmpl == nullptr) {
        return nullptr;
    }
    KDWShape* shape = tmpl->CreateKDWShape(1);
    if (shape == nullptr) {
        return nullptr;
    }
    const BRect& r = frame.m_rcFrame;
    if (tmpl->width == r.right - r.left && tmpl->height == r.bottom - r.top) {
        dx = r.left - tmpl->x;
        dy = r.top - tmpl->y;
        return shape;
    }
    tmpl->x = r.left;
    tmpl->y = r.top;
    tmpl->width = r.right - r.left;
    tmpl->height = r.bottom - r.top;
    shape->setBox(tmpl->x, tmpl->y, tmpl->width, tmpl->height);
    shape->makeUnitShape();
    return shape;
}

// After a drawing: a picture without data goes, and a template without picture with it.
void ApplyCacheRules(CFrame& frame)
{
    auto* image = static_cast<KDWImage*>(frame.m_pKdwImage);
    if (image != nullptr && image->length <= 0 && image->renderer == nullptr) {
        KDWDelete(image);
        frame.m_pKdwImage = nullptr;
    }
    if (frame.m_pKdwImage == nullptr) {
        kdw_records::DropFrameTemplate(&frame);
    }
}

ShapePainterView EditorView(TqDC* dc, const CDrawUnit& unit)
{
    ShapePainterView view;
    view.dc = dc;
    view.dpiX = static_cast<int16_t>(unit.xResolution);
    view.dpiY = static_cast<int16_t>(unit.yResolution);
    view.zoom = static_cast<int16_t>(unit.zoom);
    view.editorMode = 1;
    return view;
}

}  // namespace

bool DrawFrameLine(Painter*, TqDC* dc, CDrawUnit& unit, CFrame& frame)
{
    const CDrawObj* line = frame.m_nType == CFrame::kLine ? frame.getDrawObj() : nullptr;
    CKDWExport* exporter = GetKDWExport_ZAD();
    if (line == nullptr || !line->m_Pen.hasArrowHead() || exporter == nullptr || dc == nullptr ||
        exporter->AddKDWLineTemlpate(nullptr, nullptr, &frame) == 0) {
        return false;
    }
    auto* tmpl = static_cast<KDWTemplate*>(frame.m_pKdwTemplate);
    bool drawn = false;
    if (KDWShape* shape = tmpl != nullptr ? tmpl->CreateKDWShape(1) : nullptr; shape != nullptr) {
        if (shape->lineWidth == 0) {
            shape->lineColour = 0xFFFFFFFFu;
            shape->lineBackColour = 0xFFFFFFFFu;
        }
        ShapePainterView view = EditorView(dc, unit);
        BRect box = shape->GetImageRect();
        auto* picture = static_cast<KDWImage*>(frame.m_pKdwImage);
        shape->drawGraphics(&view, frame.m_bImageByRef != 0 ? nullptr : picture,
                            frame.m_bImageByRef != 0 ? picture : nullptr, box,
                            BPoint(unit.doc2LogicalX(0, 1), unit.doc2LogicalY(0, 1)), 0);
        drawn = true;
    }
    // A line's template serves one drawing: the next one builds it where the line stands.
    KDWDelete(tmpl);
    frame.m_pKdwTemplate = nullptr;
    return drawn;
}

void DrawFrameShape(Painter*, TqDC* dc, CDrawUnit& unit, CFrame& frame)
{
    auto* preset = dynamic_cast<CShape*>(frame.getTemplate());
    CKDWExport* exporter = GetKDWExport_ZAD();
    if (preset == nullptr || preset->shapeType == kNoPreset || exporter == nullptr || dc == nullptr) {
        return;
    }
    const BRect saved = frame.m_rcFrame;
    if (frame.m_bRenderOnly != 0) {
        frame.m_rcFrame = BRect(0, 0, saved.right - saved.left, saved.bottom - saved.top);
    }
    int32_t dx = 0;
    int32_t dy = 0;
    if (KDWShape* shape = ShapeFor(*exporter, frame, dx, dy); shape != nullptr) {
        ShapePainterView view = EditorView(dc, unit);
        BRect box = shape->GetImageRect();
        const BPoint origin(unit.doc2LogicalX(0, 1) + unit.doc2LogicalDX(dx, 0),
                            unit.doc2LogicalY(0, 1) + unit.doc2LogicalDY(dy, 0));
        auto* picture = static_cast<KDWImage*>(frame.m_pKdwImage);
        KDWImage* fill = frame.m_bImageByRef != 0 ? nullptr : picture;
        KDWImage* own = frame.m_bImageByRef != 0 ? picture : nullptr;
        const bool shadowed = preset->m_pShadow != nullptr && preset->m_pShadow->m_nShadowType != kNoShadow;
        if (shadowed && shape->CanApplyShadow()) {
            const BPoint shifted(origin.x + unit.doc2LogicalDX(shape->shadow.offsetX, 0),
                                 origin.y + unit.doc2LogicalDY(shape->shadow.offsetY, 0));
            shape->drawShape(&view, fill, own, box, shifted, 1);
        }
        shape->drawShape(&view, fill, own, box, origin, 0);
    }
    frame.m_rcFrame = saved;
    ApplyCacheRules(frame);
}
