// The placement walk of the reflow view: free text lines, pictures, bookmarks and
// templates stacked in one column, groups kept as they were, paragraphs handed on whole.
#include <algorithm>

#include "ebase/tq_units.h"
#include "model/kdw_doc.h"
#include "model/kdw_image.h"
#include "model/kdw_link.h"
#include "model/kdw_page.h"
#include "model/kdw_template.h"
#include "model/kdw_text.h"
#include "painter/fixed_mode.h"
#include "painter/reflow_page.h"
#include "fixed_mode_kinds.h"

namespace {

enum : uint32_t {
    kTagGroupOpen = 0,
    kTagGroupClose = 1,
    kTagOtherGroupOpen = 2,
    kTagOtherGroupClose = 3,
    kTagParagraphOpen = 4,
    kTagParagraphClose = 5,
};

struct Distances {
    int32_t m3;           // the margin
    int32_t g5;           // the gap between stacked objects
    int32_t screenWidth;  // the rotated screen in twips
    int32_t screenHeight;
};

Distances DistancesOf(const Painter* painter)
{
    const auto twips = [&](int32_t pixels) { return Device2twips(pixels, painter->zoom, painter->dpiX); };
    return {twips(3), twips(5), twips(getRotateDeviceScreenWidth(1, painter->rotation)),
            twips(getRotateDeviceScreenHeight(1, painter->rotation))};
}

struct OpenParagraph {
    bool open = false;
    const KDWParagraph* record = nullptr;
    int first = 0;
    int32_t savedY = 0;
    ReflowBox box;
    int lines = 0;
    int32_t largestFont = 0;
    bool allScript = true;
};

struct PlacementWalk {
    Painter* painter;
    KDWPage* page;
    Distances d;
    int32_t y;
    int32_t rightEdge = 0;
    int32_t dx = 0;
    int32_t dy = 0;
    bool inGroup = false;
    OpenParagraph paragraph;
};

void Widen(ReflowBox& box, KDWData* object)
{
    const int32_t left = object->x;
    const int32_t right = object->x + object->width;
    // A text line's y is its bottom edge.
    const bool line = object->GetType() == kKDWTextLine;
    const int32_t top = line ? object->y - object->height : object->y;
    const int32_t bottom = line ? object->y : object->y + object->height;
    if (box.left == -1) {
        box = {left, top, right, bottom};
        return;
    }
    box.left = std::min(box.left, left);
    box.top = std::min(box.top, top);
    box.right = std::max(box.right, right);
    box.bottom = std::max(box.bottom, bottom);
}

void CountParagraphLine(const Painter* painter, OpenParagraph& p, const KDWTextLine& line)
{
    ++p.lines;
    for (uint32_t r = 0; r < line.runs.count(); ++r) {
        const KDWText* run = line.runs[r];
        const KDWFont* font = run != nullptr && painter->doc != nullptr && run->fontId >= 0
                                  ? painter->doc->GetKDWFont(static_cast<uint32_t>(run->fontId))
                                  : nullptr;
        if (font == nullptr) {
            p.allScript = false;
            continue;
        }
        p.largestFont = std::max<int32_t>(p.largestFont, font->size);
        p.allScript = p.allScript && (font->position == kReflowSuperscript || font->position == kReflowSubscript);
    }
}

// A group member keeps its place in the group: its page rectangle moved by (dx, dy).
void PlaceGroupMember(PlacementWalk& w, KDWData* object)
{
    const int32_t x = object->x + w.dx;
    const int32_t y = object->y + w.dy;
    object->AddReflowData(x, y, object->width, object->height);
    w.rightEdge = std::max(w.rightEdge, x + object->width);
    w.y = std::max(w.y, y + object->height);
}

// A picture at the left margin below y, shrunk to the screen's width and, when asked, its
// height, each time the other side by the same ratio.
void PlacePicture(PlacementWalk& w, KDWData* object, bool boundHeight)
{
    const BSize size = FitReflowPicture({object->width, object->height}, w.d.screenWidth - 2 * w.d.m3,
                                        boundHeight ? w.d.screenHeight - 2 * w.d.m3 : 0);
    object->AddReflowData(w.d.m3, w.y, size.width, size.height);
    w.y += size.height + w.d.g5;
}

// Whether the template's property record of this kind is there and on.
template <class Record>
bool PropertyOn(const KDWTemplate& shape)
{
    for (uint32_t i = 0; i < shape.props.count(); ++i) {
        const auto* record = dynamic_cast<const Record*>(shape.props[i]);
        if (record != nullptr) {
            return record->value != 0;
        }
    }
    return false;
}

void PlaceTemplate(PlacementWalk& w, KDWTemplate* shape)
{
    if (w.inGroup) {
        PlaceGroupMember(w, shape);
    } else if (shape->shapeType == kReflowPictureFrame ||
               (PropertyOn<KDWTmplPropDashStyle>(*shape) && PropertyOn<KDWTmplPropLineStyle>(*shape))) {
        PlacePicture(w, shape, false);
    } else {
        shape->AddReflowData(0, 0, 0, 0);
    }
}

void OpenGroup(PlacementWalk& w, const KDWTag& tag)
{
    w.dx = w.d.m3 - tag.x;
    w.dy = w.y - tag.y;
    w.inGroup = true;
}

void CloseGroup(PlacementWalk& w, int32_t& callerRightEdge)
{
    callerRightEdge = std::max(callerRightEdge, w.rightEdge + 2 * w.d.m3);
    w.rightEdge = w.d.m3;
    w.inGroup = false;
}

void OpenParagraphAt(PlacementWalk& w, KDWTag& tag, int index)
{
    w.paragraph = OpenParagraph{};
    w.paragraph.open = true;
    w.paragraph.record = tag.hasParagraph != 0 ? tag.paragraph : nullptr;
    w.paragraph.first = index + 1;
    w.paragraph.savedY = w.y;
}

void CloseParagraphAt(PlacementWalk& w, int index, ReflowPositions* positions)
{
    OpenParagraph& p = w.paragraph;
    int32_t largest = p.largestFont;
    if (p.allScript) {
        largest = largest * 3 / 2;
    }
    ChangeParagraphPosition(w.painter, w.page, p.record, &w.rightEdge, 1.0f, &w.y, w.dx, w.dy, w.inGroup ? 1 : 0,
                            p.first, index - 1, p.box, largest, positions, p.lines);
    w.y = std::max(w.y, p.savedY);
    p.open = false;
}

void PlaceTag(PlacementWalk& w, KDWTag& tag, int index, int32_t& callerRightEdge, ReflowPositions* positions)
{
    switch (tag.tagKind) {
        case kTagGroupOpen:
        case kTagOtherGroupOpen: OpenGroup(w, tag); break;
        case kTagGroupClose:
        case kTagOtherGroupClose: CloseGroup(w, callerRightEdge); break;
        case kTagParagraphOpen:
            if (!w.inGroup) {
                OpenParagraphAt(w, tag, index);
            }
            break;
        case kTagParagraphClose:
            if (w.paragraph.open) {
                CloseParagraphAt(w, index, positions);
            }
            break;
        default: break;
    }
}

void PlaceObject(PlacementWalk& w, KDWData* object, int index, int32_t& callerRightEdge, ReflowPositions* positions)
{
    switch (object->GetType()) {
        case kKDWTextLine:
            ChangeTextPosition(w.painter, w.page, static_cast<KDWTextLine*>(object), &w.rightEdge, 1.0f, &w.y, index,
                               w.dx, w.dy, w.inGroup ? 1 : 0, 0);
            if (!w.inGroup) {
                w.y += w.d.g5;
            }
            break;
        case kKDWImageInfo:
            if (static_cast<KDWImageInfo*>(object)->imageId == -1) {
                break;
            }
            if (w.inGroup) {
                PlaceGroupMember(w, object);
            } else {
                PlacePicture(w, object, true);
            }
            break;
        case kKDWGraph:
            ChangeGraphPosition(w.painter, w.page, static_cast<KDWGraph*>(object), &w.rightEdge, 1.0f, &w.y, w.dx, w.dy,
                                w.inGroup ? 1 : 0);
            break;
        case kKDWBookMark:
            object->AddReflowData(w.d.m3, w.y, 0, 0);
            w.y += w.d.g5;
            break;
        case kKDWTemplate: PlaceTemplate(w, static_cast<KDWTemplate*>(object)); break;
        case kKDWTag: PlaceTag(w, *static_cast<KDWTag*>(object), index, callerRightEdge, positions); break;
        default: break;
    }
}

}  // namespace

void ChangePositionInfo(Painter* painter, KDWPage* page, int32_t* rightEdge, int32_t* y, ReflowPositions* positions,
                        int)
{
    if (painter == nullptr || page == nullptr || rightEdge == nullptr || y == nullptr) {
        return;
    }
    PlacementWalk w{painter, page, DistancesOf(painter), *y, 0, 0, 0, false, OpenParagraph{}};
    for (int i = 0; i < page->GetDataSize(); ++i) {
        KDWData* object = page->dataObjects[static_cast<uint32_t>(i)];
        if (object == nullptr) {
            continue;
        }
        const int8_t kind = object->GetType();
        if (kind == kKDWTextLine && static_cast<KDWTextLine*>(object)->mergeState == kLineMerged) {
            break;
        }
        if (w.paragraph.open && kind != kKDWTag) {
            Widen(w.paragraph.box, object);
            if (kind == kKDWTextLine) {
                CountParagraphLine(painter, w.paragraph, *static_cast<KDWTextLine*>(object));
            }
            continue;
        }
        PlaceObject(w, object, i, *rightEdge, positions);
    }
    *y = w.y;
}

void ChangeGraphPosition(Painter*, KDWPage*, KDWGraph* graph, int32_t* rightEdge, float, int32_t* y, int32_t dx,
                         int32_t dy, int inGroup)
{
    constexpr int8_t kLineGraph = 20;
    if (graph == nullptr || rightEdge == nullptr || y == nullptr) {
        return;
    }
    if (inGroup == 0) {
        graph->AddReflowData(0, 0, 0, 0);
        return;
    }
    if (graph->kind == kLineGraph) {
        // A line keeps its end point in its width and height.
        const int32_t endX = graph->width + dx;
        const int32_t endY = graph->height + dy;
        graph->AddReflowData(graph->x + dx, graph->y + dy, endX, endY);
        *rightEdge = std::max(*rightEdge, endX);
        *y = std::max(*y, endY);
        return;
    }
    graph->AddReflowData(graph->x + dx, graph->y + dy, graph->width, graph->height);
    *rightEdge = std::max(*rightEdge, graph->x + dx + graph->width);
    *y = std::max(*y, graph->y + dy + graph->height);
}
