#include "painter/draw_templates.h"

#include <algorithm>

#include "common/tq_qsort.h"
#include "ebase/bgarray.h"
#include "ebase/tq_units.h"
#include "graphics/tq_dc.h"
#include "model/kdw_page.h"
#include "model/kdw_sheet.h"
#include "model/kdw_template.h"
#include "painter/coordinates.h"
#include "painter/document_globals.h"
#include "painter/draw_objects.h"
#include "painter/page_composition.h"
#include "painter/zoom.h"
#include "shapes/kdw_shape.h"

namespace {

constexpr int16_t kPictureFrameTemplate = 75;
constexpr int16_t kSheetPictureTemplate = 211;
constexpr int16_t kTextBoxTemplate = 202;
constexpr int kSheetDocument = 10;

char TemplateReflowFlag(const Painter* painter) { return (painter->viewFlags & kViewReflow) != 0 ? 1 : 0; }

// The page image at a shape's index, when the index names one.
KDWImage* TemplateImage(KDWPage* page, int16_t index)
{
    if (page == nullptr || index == -1 || index < 0 || index >= page->GetImageSize()) {
        return nullptr;
    }
    return page->GetImage(index);
}

int32_t RoundUpToEven(int32_t v) { return v + (v & 1); }

// A shape of the page's size covers the whole document: its box becomes the document's
// size at the lowest zoom, in twips, and its outline is made again for that box.
void StretchToDocument(Painter* painter, KDWShape* shape)
{
    int32_t minimum = 0;
    int32_t maximum = 0;
    getMinMaxZoom_Painter(painter, &minimum, &maximum);
    if (minimum <= 0) {
        return;
    }
    const int32_t width = RoundUpToEven(Device2twips(getDocZoomWidth(painter, minimum, 0), minimum, painter->dpiX));
    const int32_t height = RoundUpToEven(Device2twips(getDocZoomHeight(painter, minimum, 0), minimum, painter->dpiY));
    if (width <= 0 || height <= 0 || (width == shape->sizeInfo.width && height == shape->sizeInfo.height)) {
        return;
    }
    // Until the outline is made again the old box stays: an error unwinding from its making
    // leaves the shape to be stretched anew by the next draw, not a new box round the old
    // outline.
    struct OldBoxUntilMade {
        KDWShape* shape;
        _TqShapeSizeInfo box;
        ~OldBoxUntilMade()
        {
            if (shape != nullptr) {
                shape->sizeInfo = box;
            }
        }
    } keeping{shape, shape->sizeInfo};
    shape->setBox(shape->sizeInfo.origin.x, shape->sizeInfo.origin.y, width, height);
    shape->makeUnitShape();
    keeping.shape = nullptr;
}

bool IsPageSized(const Painter* painter, KDWTemplate* tmpl, const KDWPage* page)
{
    if (tmpl->shapeType == kPageBackgroundTemplate) {
        return true;
    }
    const char reflow = TemplateReflowFlag(painter);
    return page != nullptr && tmpl->GetWidth(reflow) == page->property.width &&
           tmpl->GetHeight(reflow) == page->property.height;
}

// The context's clip rectangle as it was, however the shadow pass ends.
class SavedClipRect {
public:
    explicit SavedClipRect(TqDC* dc) : dc_(dc) { dc_->getClipRect(&rect_); }
    SavedClipRect(const SavedClipRect&) = delete;
    SavedClipRect& operator=(const SavedClipRect&) = delete;
    ~SavedClipRect() { dc_->setClipRect(&rect_); }

private:
    TqDC* dc_;
    _TqRect rect_{};
};

// The shadow first, at the shadow offset. The image records carry no loader, so no crop
// values narrow the shadow: its rectangle is the picture rectangle and the clip stays.
void DrawTemplateShadow(Painter* painter, KDWShape* shape, ShapePainterView& view, KDWImage* fill, BRect box,
                        const BPoint& origin)
{
    const BPoint offset(DeviceX(painter, shape->shadow.offsetX) - origin.x,
                        DeviceY(painter, shape->shadow.offsetY) - origin.y);
    SavedClipRect saved(painter->dc);
    shape->drawShapeYield(&view, fill, nullptr, box, offset, 1);
}

}  // namespace

ShapePainterView ShapeViewOf(const Painter* painter)
{
    ShapePainterView view;
    view.dc = painter->dc;
    view.dpiX = painter->dpiX;
    view.dpiY = painter->dpiY;
    view.zoom = painter->zoom;
    view.editorMode = painter->editorMode;
    return view;
}

int drawTemplate(Painter* painter, KDWTemplate* tmpl, KDWDoc*, KDWPage* page, const BPoint& origin)
{
    if (tmpl == nullptr || painter->dc == nullptr) {
        return 0;
    }
    KDWShape* shape = tmpl->CreateKDWShape(TemplateReflowFlag(painter));
    if (shape == nullptr) {
        return 0;
    }
    if (IsPageSized(painter, tmpl, page)) {
        StretchToDocument(painter, shape);
    }
    BRect box = shape->GetImageRect();
    const int32_t edge = std::max(DeviceX(painter, HeldToInt32(int64_t{2} * shape->lineWidth)), 2);
    const int32_t width = HeldToInt32(int64_t{box.right} - box.left);
    const int32_t height = HeldToInt32(int64_t{box.bottom} - box.top);
    if (int64_t{DeviceX(painter, width)} + edge < 1 || int64_t{DeviceY(painter, height)} + edge < 1) {
        return 0;
    }
    KDWImage* fill = TemplateImage(page, shape->fillPicture.imageId);
    ShapePainterView view = ShapeViewOf(painter);
    const BPoint offset(-origin.x, -origin.y);
    if (KDWTemplate::IsWordArtType(shape->shapeType)) {
        shape->drawShape(&view, fill, nullptr, box, offset, shape->CanApplyShadow() ? 1 : 0);
        return 1;
    }
    KDWImage* own =
        shape->shapeType == kPictureFrameTemplate ? TemplateImage(page, shape->ownPicture.imageId) : nullptr;
    if (shape->CanApplyShadow()) {
        DrawTemplateShadow(painter, shape, view, fill, box, origin);
    }
    shape->drawShapeYield(&view, fill, own, box, offset, 0);
    return 1;
}

int drawTemplateGroup(Painter* painter, KDWTemplateGroup* group, KDWDoc* doc, KDWPage* page, const BPoint& origin)
{
    if (group == nullptr) {
        return 0;
    }
    int drawn = 0;
    for (uint32_t i = 0; i < group->templates.count(); ++i) {
        KDWData* member = group->templates[i];
        if (member != nullptr && member->GetType() == kKDWTemplate) {
            drawn += drawTemplate(painter, static_cast<KDWTemplate*>(member), doc, page, origin);
        }
    }
    return drawn;
}

void drawTemplate_Painter(Painter* painter, KDWPage* page, KDWTemplate* tmpl, int)
{
    if (tmpl == nullptr || tmpl->shapeType == kPageBackgroundTemplate) {
        return;
    }
    if (TemplateReflowFlag(painter) != 0 && !IsDrawableTextBox(tmpl)) {
        return;
    }
    StackClip clip(painter);
    drawTemplate(painter, tmpl, painter->doc, page, painter->ptView);
}

void drawTemplateGroup_Painter(Painter* painter, KDWPage* page, KDWTemplateGroup* group, int master)
{
    if (master != 0) {
        if (painter->page != nullptr && (painter->page->property.masterFlags & 1) != 0) {
            drawTemplateGroup(painter, group, painter->doc, page, painter->ptView);
        }
        return;
    }
    StackClip clip(painter);
    drawTemplateGroup(painter, group, painter->doc, page, painter->ptView);
}

bool IsDrawableTextBox(KDWTemplate* tmpl)
{
    if (tmpl == nullptr || tmpl->shapeType != kTextBoxTemplate) {
        return true;
    }
    const KDWShape* shape = tmpl->CreateKDWShape(1);
    if (shape == nullptr) {
        return false;
    }
    const bool fills = shape->fillType != 0;
    const bool strokes = shape->penStyle != 0 && shape->lineStyle != 0;
    return fills || strokes;
}

void SortByPosition(KDWPage* page)
{
    if (page == nullptr || page->GetSheet() == nullptr || getDocType() != kSheetDocument) {
        return;
    }
    // The slots and their templates, in data-object order; a list the heap refuses leaves
    // the page as it was.
    BArray<uint32_t> slots;
    BArray<KDWTemplate*> pictures;
    const uint32_t count = page->dataObjects.count();
    for (uint32_t i = 0; i < count; ++i) {
        KDWData* object = page->dataObjects[i];
        if (object == nullptr || object->GetType() != kKDWTemplate) {
            continue;
        }
        auto* tmpl = static_cast<KDWTemplate*>(object);
        if (tmpl->shapeType != kPictureFrameTemplate && tmpl->shapeType != kSheetPictureTemplate) {
            continue;
        }
        if (slots.Add(i) == nullptr || pictures.Add(tmpl) == nullptr) {
            return;
        }
    }
    if (pictures.count() < 2) {
        return;
    }
    tq_qsort(&pictures[0], pictures.count(), sizeof(KDWTemplate*), compareTemplate);
    for (uint32_t k = 0; k < slots.count(); ++k) {
        page->dataObjects[slots[k]] = pictures[k];
    }
}
