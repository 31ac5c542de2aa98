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

namespace {

constexpr int kLineGraph = 20;
constexpr int kReflowSheetDocument = 10;

int32_t Twips(const Painter* painter, int32_t pixels) { return Device2twips(pixels, painter->zoom, painter->dpiX); }

BSize RotatedScreen(const Painter* painter)
{
    return {getRotateDeviceScreenWidth(1, painter->rotation), getRotateDeviceScreenHeight(1, painter->rotation)};
}

// A character of the line with the run it belongs to and the height of its run's piece.
struct MeasuredChar {
    int32_t run;
    int32_t index;  // within the run
    int32_t pieceHeight;
};

// The line's characters measured in the run fonts, in line order.
void MeasureLine(Painter* painter, KDWTextLine* line, std::vector<ReflowChar>* chars, std::vector<MeasuredChar>* where)
{
    BFont font;
    font.setFontCoordinateType(2, painter->zoom, painter->dpiX, painter->dpiY);
    for (int r = 0; r < line->GetTextSize(); ++r) {
        const KDWText* run = line->GetText(r);
        const KDWFont* record = run != nullptr && run->fontId >= 0 && painter->doc != nullptr
                                    ? painter->doc->GetKDWFont(static_cast<uint32_t>(run->fontId))
                                    : nullptr;
        if (run == nullptr) {
            continue;
        }
        int32_t pieceHeight = 0;
        if (record != nullptr) {
            SetFontFace(&font, *record);
            font.setFontInfo(record->size, static_cast<uint8_t>(record->bold), 0, 0,
                             static_cast<uint8_t>(record->italic), -1, 0, 0);
            int32_t h = font.getCharHeight();
            if (record->position != 0) {  // superscript and subscript runs stand taller
                h = h * 3 / 2;
            }
            pieceHeight = h + h / 3;
        }
        uint16_t previous = 0;
        for (uint32_t i = 0; i < run->chars.count(); ++i) {
            const uint16_t c = run->chars[i];
            const int32_t w = record != nullptr ? getCharWidthToDisplay(&font, previous, c, 0) : 0;
            chars->push_back({w, TqIsWSpace(c) != 0});
            where->push_back({r, static_cast<int32_t>(i), pieceHeight});
            previous = c;
        }
    }
}

void PlaceFreePicture(Painter* painter, KDWData* object, int32_t* y, bool widthOnly)
{
    const int32_t m3 = Twips(painter, 3);
    const BSize screen = RotatedScreen(painter);
    const BSize fitted = FitReflowPicture({object->width, object->height}, Twips(painter, screen.width) - 2 * m3,
                                          widthOnly ? 0 : Twips(painter, screen.height) - 2 * m3);
    object->AddReflowData(m3, *y, fitted.width, fitted.height);
    *y += fitted.height + Twips(painter, 5);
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

}  // namespace

void ChangeTextPosition(Painter* painter, KDWPage*, KDWTextLine* line, int32_t* rightEdge, double, int32_t* y, int32_t,
                        int32_t dx, int32_t dy, bool inGroup, int)
{
    const int32_t m3 = Twips(painter, 3);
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
    const int32_t width = Twips(painter, RotatedScreen(painter).width - 6);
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

void ChangePositionInfo(Painter* painter, KDWPage* page, int32_t* rightEdge, int32_t* yInOut, void*, int)
{
    const int32_t m3 = Twips(painter, 3);
    const int32_t g5 = Twips(painter, 5);
    int32_t y = *yInOut;
    int32_t right = *rightEdge;
    GroupState group;
    for (int32_t i = 0; i < page->GetDataSize(); ++i) {
        KDWData* object = page->GetKDWData(static_cast<uint32_t>(i));
        if (object == nullptr) {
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
    const int32_t m3 = Twips(painter, 3);
    int32_t y = m3;
    int32_t right = 0;
    ChangePositionInfo(painter, page, &right, &y, positions, flag);
    const BSize size = ReflowPageSize(RotatedScreen(painter), painter->zoom, painter->dpiX, right, y, m3);
    page->property.width = size.width;
    page->property.height = size.height;
    if (painter->layout != nullptr && painter->layout->displayMode == kContinuousMode) {
        const BSize pixels(ZoomedPixels(size.width, painter->zoom, painter->dpiX),
                           ZoomedPixels(size.height, painter->zoom, painter->dpiY));
        painter->layout->ChangePageSizeForFixedMode(painter->zoom, pixels, page);
    }
}
