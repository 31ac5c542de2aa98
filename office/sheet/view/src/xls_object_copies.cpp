// Drawing objects copied between sheets for the clipboard: the copies keep their place in
// the sheet's pixels, measured from the corner of the first cell so that sheets whose
// header bands differ agree, and independent of how the window is scrolled or zoomed.
#include <algorithm>
#include <climits>
#include <memory>
#include <unordered_set>
#include <vector>

#include "sheetmodel/xls_copy_info.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_locale.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_view.h"

namespace {

struct SheetRect {
    int32_t edges[4] = {};  // left, top, right, bottom
};

xlsSheetPoint FirstCellCorner(xlsSheet* sheet)
{
    int32_t rect[4];
    sheet->rangeToPos(xlsPosRange(), rect, false);
    return {rect[0], rect[1]};
}

// The anchor's pixels from the first cell's corner.
SheetRect AnchorPixels(xlsSheet* sheet, const xlsPosRange& anchor, bool twipOffsets)
{
    SheetRect made;
    sheet->rangeToPos(anchor, made.edges, twipOffsets);
    xlsSheetPoint corner = FirstCellCorner(sheet);
    made.edges[0] -= corner.x;
    made.edges[2] -= corner.x;
    made.edges[1] -= corner.y;
    made.edges[3] -= corner.y;
    return made;
}

// The anchor of pixels measured from the first cell's corner; places before it clamp to it.
void PlaceAnchor(xlsSheet* sheet, xlsPosRange& anchor, SheetRect rect, bool twipOffsets)
{
    xlsSheetPoint corner = FirstCellCorner(sheet);
    rect.edges[0] += corner.x;
    rect.edges[2] += corner.x;
    rect.edges[1] += corner.y;
    rect.edges[3] += corner.y;
    sheet->posToRange(anchor, rect.edges, twipOffsets);
}

void MoveBy(SheetRect& rect, int32_t dx, int32_t dy)
{
    rect.edges[0] += dx;
    rect.edges[2] += dx;
    rect.edges[1] += dy;
    rect.edges[3] += dy;
}

// The copy `made` of an object of `from` placed on `to` where the source is, moved by (dx,
// dy) unless `byRange`; so are the members a group's copy holds, at every depth, each
// given a new id by the list that takes them.
void PlaceCopy(xlsGRObject& made, xlsSheet* from, xlsSheet* to, bool byRange, int32_t dx, int32_t dy)
{
    // The copy's anchor is its source's, measured on the source's sheet.
    SheetRect rect = AnchorPixels(from, made.getAnchor(), made.isAbsoluteOffsets());
    if (!byRange) {
        MoveBy(rect, dx, dy);
    }
    PlaceAnchor(to, made.getAnchor(), rect, made.isAbsoluteOffsets());
    for (const auto& member : made.getHeldMembers()) {
        member->setID(0);
        PlaceCopy(*member, from, to, byRange, dx, dy);
    }
}

// Whether a group among `objects` holds the object at some depth: the group's copy brings
// the object's, so it is not copied again on its own.
bool InAGroupOf(const xlsGRObject* object, const std::unordered_set<const xlsGRObject*>& objects)
{
    std::unordered_set<const xlsGRObject*> seen{object};
    for (const xlsGRObject* group = object->getParent(); group != nullptr && seen.insert(group).second;
         group = group->getParent()) {
        if (objects.count(group) != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

xlsGRObject* xlsSSController::copy(xlsSheet* sheet, xlsGRObject* object, bool byRange, int32_t dx, int32_t dy,
                                   xlsCopyInfo* info)
{
    if (sheet == nullptr || object == nullptr || object->getSheet() == nullptr) {
        return nullptr;
    }
    std::unique_ptr<xlsGRObject> made(object->clone(sheet, info));
    if (made == nullptr) {
        return nullptr;
    }
    xlsGRObjList* list = sheet->getObjList();
    int id = list->getNextID();
    // A group goes whole or not at all: an id for it and for each of its members.
    if (id == 0 || made->countHeldMembers() >= xlsGRObjList::kMaxObjects - list->getCount()) {
        return nullptr;
    }
    PlaceCopy(*made, object->getSheet(), sheet, byRange, dx, dy);
    made->setID(id);
    xlsGRObject* added = made.release();
    list->add(added);
    sheet->updateObjectLayout();
    sheet->updateObj(added, true, false);
    return added;
}

xlsSheetPoint xlsSSController::getSelectionOffset()
{
    xlsSelection* selection = Selection();
    xlsSheet* sheet = m_view != nullptr ? m_view->getSheet() : nullptr;
    if (selection == nullptr || sheet == nullptr) {
        return {};
    }
    int32_t left = INT32_MAX;
    int32_t top = INT32_MAX;
    auto widen = [&](const SheetRect& rect) {
        left = std::min(left, rect.edges[0]);
        top = std::min(top, rect.edges[1]);
    };
    for (int i = 0; i < selection->getRangeCount(); ++i) {
        const xlsTRange& range = selection->getRange(i);
        xlsPosRange anchor;
        anchor.set(range.getRow1(), range.getCol1(), range.getRow2(), range.getCol2());
        widen(AnchorPixels(sheet, anchor, false));
    }
    for (int i = 0; i < selection->getObjectCount(); ++i) {
        const xlsGRObject* object = selection->getObject(i);
        widen(AnchorPixels(sheet, object->getAnchor(), object->isAbsoluteOffsets()));
    }
    if (left == INT32_MAX) {
        return {};
    }
    return {left, top};
}

void xlsSSController::copySelectedObjectsToSheet(xlsSheet* target)
{
    xlsSelection* selection = Selection();
    if (target == nullptr || selection == nullptr || m_view->getSheet() == nullptr) {
        return;
    }
    xlsSSCopyInfo info(target, m_view->getSheet());
    int32_t left = INT32_MAX;
    int32_t top = INT32_MAX;
    std::unordered_set<const xlsGRObject*> selected;
    for (int i = 0; i < selection->getObjectCount(); ++i) {
        selected.insert(selection->getObject(i));
    }
    for (int i = 0; i < selection->getObjectCount(); ++i) {
        if (InAGroupOf(selection->getObject(i), selected)) {
            continue;
        }
        if (xlsGRObject* made = copy(target, selection->getObject(i), true, 0, 0, &info)) {
            SheetRect rect = AnchorPixels(target, made->getAnchor(), made->isAbsoluteOffsets());
            left = std::min(left, rect.edges[0]);
            top = std::min(top, rect.edges[1]);
        }
    }
    if (left == INT32_MAX) {
        return;
    }
    xlsGRIterator objects(target->getObjList());
    for (xlsGRObject* object = objects.getObj(); object != nullptr; object = objects.next()) {
        SheetRect rect = AnchorPixels(target, object->getAnchor(), object->isAbsoluteOffsets());
        MoveBy(rect, -left, -top);
        PlaceAnchor(target, object->getAnchor(), rect, object->isAbsoluteOffsets());
    }
    target->updateObjectLayout();
}

int xlsSSController::copyAllObjectsFromSheet(xlsSheet* source)
{
    xlsSheet* sheet = m_view != nullptr ? m_view->getSheet() : nullptr;
    xlsSelection* selection = Selection();
    if (source == nullptr || sheet == nullptr || selection == nullptr) {
        return 0;
    }
    // Taken first: a sheet pasting into itself would otherwise meet its own copies.
    std::vector<xlsGRObject*> originals;
    xlsGRIterator objects(source->getObjList());
    for (xlsGRObject* object = objects.getObj(); object != nullptr; object = objects.next()) {
        originals.push_back(object);
    }
    if (originals.empty()) {
        return 0;
    }
    xlsSheetPoint offset = getSelectionOffset();
    xlsSelection before(selection->getOwner());
    before.copy(selection);
    selection->clear();
    xlsSSCopyInfo info(sheet, source);
    const std::unordered_set<const xlsGRObject*> all(originals.begin(), originals.end());
    for (xlsGRObject* object : originals) {
        if (InAGroupOf(object, all)) {
            continue;
        }
        if (sheet->getObjList()->isFull()) {
            xlsLocal::showExceptionMessage(kObjectListFull);
            break;
        }
        if (xlsGRObject* made = copy(sheet, object, false, offset.x, offset.y, &info)) {
            selection->addSelection(made);
        }
    }
    // Nothing pasted: the selection stays where it was rather than on nothing at all.
    if (selection->getObjectCount() == 0) {
        selection->copy(&before);
    }
    return 1;
}
