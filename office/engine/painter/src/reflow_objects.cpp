#include "painter/reflow_objects.h"

#include <algorithm>
#include <vector>

#include "ebase/tq_chars.h"
#include "ebase/tq_units.h"
#include "fonts/bfont.h"
#include "model/kdw_data.h"
#include "model/kdw_doc.h"
#include "model/kdw_image.h"
#include "model/kdw_link.h"
#include "model/kdw_page.h"
#include "model/kdw_text.h"
#include "model/script_widths.h"
#include "painter/document_globals.h"
#include "painter/page_layout.h"
#include "painter/painter.h"
#include "painter/reflow_page.h"
#include "painter/reflow_rows.h"
#include "painter/reflow_sheet.h"
#include "painter/text_lines.h"
#include "reflow_measure.h"

namespace {

constexpr int kLineGraph = 20;
constexpr int kReflowSheetDocument = 10;

void PlaceFreePicture(Painter* painter, KDWData* object, int32_t* y, bool widthOnly)
{
    const int32_t m3 = ReflowTwips(painter, 3);
    const BSize screen = ReflowScreen(painter);
    const BSize fitted = FitReflowPicture({object->width, object->height}, ReflowTwips(painter, screen.width) - 2 * m3,
                                          widthOnly ? 0 : ReflowTwips(painter, screen.height) - 2 * m3);
    object->AddReflowData(m3, *y, fitted.width, fitted.height);
    *y += fitted.height + ReflowTwips(painter, 5);
}

struct GroupState {
    bool open = false;
    int32_t dx = 0;
    int32_t dy = 0;
};

void PlaceGroupMember(KDWData* object, const GroupState& group, int32_t* rightEdge, int32_t* y)
{
    object->AddReflowData(object->x + group.dx, object->y + group.dy, object->width, object->height);
    *rightEdge = std::max(*rightEdge, object->x + group.dx + object->width);
    *y = std::max(*y, object->y + group.dy + object->height);
}

// An open paragraph: its objects are laid out together when it closes.
struct ParagraphState {
    bool open = false;
    const KDWParagraph* record = nullptr;
    int32_t first = 0;
    int32_t savedY = 0;
    int32_t box[4] = {-1, -1, -1, -1};
    int32_t lines = 0;
    int32_t largestFont = 0;
    bool allScript = true;

    void Widen(Painter* painter, KDWData* object)
    {
        const int32_t r[4] = {object->x, object->y, object->x + object->width, object->y + object->height};
        for (int k = 0; k < 2; ++k) {
            box[k] = box[k] == -1 ? r[k] : std::min(box[k], r[k]);
            box[k + 2] = box[k + 2] == -1 ? r[k + 2] : std::max(box[k + 2], r[k + 2]);
        }
        if (object->GetType() != kKDWTextLine || painter->doc == nullptr) {
            return;
        }
        ++lines;
        const auto* line = static_cast<KDWTextLine*>(object);
        for (int i = 0; i < line->GetTextSize(); ++i) {
            const KDWText* run = line->GetText(i);
            const KDWFont* font = run != nullptr && run->fontId >= 0
                                      ? painter->doc->GetKDWFont(static_cast<uint32_t>(run->fontId))
                                      : nullptr;
            if (font != nullptr) {
                largestFont = std::max<int32_t>(largestFont, font->size);
                allScript = allScript && font->position != 0;
            }
        }
    }
};

}  // namespace

void ChangeTextPosition(Painter* painter, KDWPage*, KDWTextLine* line, int32_t* rightEdge, double, int32_t* y, int32_t,
                        int32_t dx, int32_t dy, bool inGroup, int)
{
    const int32_t m3 = ReflowTwips(painter, 3);
    line->reflowCount = 0;
    if (inGroup) {
        line->AddReflowData(line->x + dx, line->y + dy, line->width, line->height);
        line->SetReflowPos(0, line->x + dx, line->x + dx + line->width, line->height, 0, 0);
        line->reflowCount = 1;
        *rightEdge = std::max(*rightEdge, line->x + dx + line->width);
        *y = std::max(*y, line->y + dy);
        return;
    }
    if (line->GetTextSize() == 0) {
        return;
    }
    std::vector<ReflowChar> chars;
    std::vector<MeasuredChar> where;
    MeasureLine(painter, line, &chars, &where);
    const int32_t width = ReflowTwips(painter, ReflowScreen(painter).width - 6);
    const auto count = static_cast<int32_t>(chars.size());
    std::vector<ReflowRow> rows(chars.size() + 1);
    const int32_t made =
        BreakReflowRows(chars.data(), count, width, width, rows.data(), static_cast<int32_t>(rows.size()));
    int32_t total = 0;
    int32_t lastHeight = 0;
    for (int32_t j = 0; j < made && j < static_cast<int32_t>(rows.size()); ++j) {
        const ReflowRow& row = rows[static_cast<size_t>(j)];
        int32_t height = 0;
        for (int32_t k = row.first; k < row.first + row.count; ++k) {
            height = std::max(height, where[static_cast<size_t>(k)].pieceHeight);
        }
        const int32_t next = row.first + row.count;
        const MeasuredChar resume = next < count ? where[static_cast<size_t>(next)] : MeasuredChar{0, 0, 0};
        line->SetReflowPos(j, m3, m3 + row.width, height, resume.run, resume.index);
        total += height;
        lastHeight = height;
    }
    line->reflowCount = made;
    if (made == 0) {
        line->SetReflowPos(0, m3, m3, lastHeight, 0, 0);
        line->reflowCount = 1;
    }
    *y += total;
    line->AddReflowData(m3, *y, width, total);
}

void ChangeGraphPosition(Painter*, KDWPage*, KDWGraph* graph, int32_t* rightEdge, double, int32_t* y, int32_t dx,
                         int32_t dy, bool inGroup)
{
    if (!inGroup) {
        graph->AddReflowData(0, 0, 0, 0);  // not shown
        return;
    }
    if (graph->kind == kLineGraph) {
        // A line's width and height hold its end point.
        graph->AddReflowData(graph->x + dx, graph->y + dy, graph->width + dx, graph->height + dy);
        *rightEdge = std::max(*rightEdge, graph->width + dx);
        *y = std::max(*y, graph->height + dy);
        return;
    }
    GroupState group{true, dx, dy};
    PlaceGroupMember(graph, group, rightEdge, y);
}

void ChangePositionInfo(Painter* painter, KDWPage* page, int32_t* rightEdge, int32_t* yInOut, void* positions, int)
{
    const int32_t m3 = ReflowTwips(painter, 3);
    const int32_t g5 = ReflowTwips(painter, 5);
    int32_t y = *yInOut;
    int32_t right = *rightEdge;
    GroupState group;
    ParagraphState paragraph;
    for (int32_t i = 0; i < page->GetDataSize(); ++i) {
        KDWData* object = page->GetKDWData(static_cast<uint32_t>(i));
        if (object == nullptr) {
            continue;
        }
        if (paragraph.open && object->GetType() != kKDWTag) {
            paragraph.Widen(painter, object);
            continue;
        }
        switch (object->GetType()) {
            case kKDWTextLine:
                ChangeTextPosition(painter, page, static_cast<KDWTextLine*>(object), &right, 1.0, &y, i, group.dx,
                                   group.dy, group.open, 0);
                if (!group.open) {
                    y += g5;
                }
                break;
            case kKDWImageInfo:
                if (static_cast<KDWImageInfo*>(object)->imageId == -1) {
                    break;
                }
                if (group.open) {
                    PlaceGroupMember(object, group, &right, &y);
                } else {
                    PlaceFreePicture(painter, object, &y, false);
                }
                break;
            case kKDWGraph:
                ChangeGraphPosition(painter, page, static_cast<KDWGraph*>(object), &right, 1.0, &y, group.dx, group.dy,
                                    group.open);
                break;
            case kKDWBookMark:
                object->AddReflowData(m3, y, 0, 0);
                y += g5;
                break;
            case kKDWTemplate:
                if (group.open) {
                    PlaceGroupMember(object, group, &right, &y);
                } else {
                    object->AddReflowData(0, 0, 0, 0);
                }
                break;
            case kKDWTag: {
                const uint32_t kind = static_cast<KDWTag*>(object)->tagKind;
                if (kind == 0 || kind == 2) {
                    group = {true, m3 - object->x, y - object->y};
                } else if ((kind == 1 || kind == 3) && group.open) {
                    *rightEdge = std::max(*rightEdge, right + 2 * m3);
                    right = m3;
                    group = {};
                } else if (kind == 4 && !group.open) {
                    paragraph = ParagraphState{};
                    paragraph.open = true;
                    paragraph.record = static_cast<KDWTag*>(object)->paragraph;
                    paragraph.first = i + 1;
                    paragraph.savedY = y;
                } else if (kind == 5 && paragraph.open) {
                    const int32_t largest = paragraph.allScript && paragraph.largestFont > 0
                                                ? paragraph.largestFont * 3 / 2
                                                : paragraph.largestFont;
                    ChangeParagraphPosition(painter, page, paragraph.record, &right, 1.0, &y, group.dx, group.dy,
                                            group.open, paragraph.first, i - 1, paragraph.box, largest, positions,
                                            paragraph.lines);
                    y = std::max(y, paragraph.savedY);
                    paragraph = ParagraphState{};
                }
                break;
            }
            default: break;
        }
    }
    *rightEdge = std::max(*rightEdge, right);
    *yInOut = y;
}

void changeObjectsToFixedmode_Painter(Painter* painter, void* positions, int flag)
{
    KDWPage* page = painter->page;
    if (page == nullptr) {
        return;
    }
    painter->zoom = static_cast<int16_t>(std::max<int32_t>(painter->zoom, painter->minZoom));
    if (getDocType() == kReflowSheetDocument) {
        ConvertSheetPageForReflow(painter, page);
    }
    const int32_t m3 = ReflowTwips(painter, 3);
    int32_t y = m3;
    int32_t right = 0;
    ChangePositionInfo(painter, page, &right, &y, positions, flag);
    const BSize size = ReflowPageSize(ReflowScreen(painter), painter->zoom, painter->dpiX, right, y, m3);
    page->property.width = size.width;
    page->property.height = size.height;
    if (painter->layout != nullptr && painter->layout->displayMode == kContinuousMode) {
        const BSize pixels(ZoomedPixels(size.width, painter->zoom, painter->dpiX),
                           ZoomedPixels(size.height, painter->zoom, painter->dpiY));
        painter->layout->ChangePageSizeForFixedMode(painter->zoom, pixels, page);
    }
}
