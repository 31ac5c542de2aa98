// A sheet's drawing objects: making, finding, ordering and deleting them, their anchors as
// rectangles and back, and the printed area they widen.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_defined_name.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_region.h"
#include "sheetmodel/xls_sheet.h"

namespace {

constexpr int kRowUnit = 256;
constexpr int kColUnit = 1024;
// Twips in a pixel at 96 dpi.
constexpr int kTwipsPerPixel = 15;
// The default character width of a fresh column sizer, in twips (9 pixels).
constexpr int kDefaultCharTwips = 9 * kTwipsPerPixel;

}  // namespace

xlsGRObject* xlsSheet::createObj(int type)
{
    xlsGRObjList* list = getObjList();
    int id = list->getNextID();
    if (id == 0) {
        return nullptr;
    }
    const xlsGRObject::ObjectMaker maker = xlsGRObject::getObjectMaker();
    std::unique_ptr<xlsGRObject> object(maker != nullptr ? maker(type, this) : nullptr);
    if (object == nullptr) {
        object.reset(type == xlsGRObject::kChart ? xlsGRObject::createObject95(type, this)
                                                 : xlsGRObject::createObject97(type, this));
    }
    object->init();
    object->setID(id);
    list->add(object.get());
    return object.release();
}

xlsGRObject* xlsSheet::addGRObject(int type, double left, double top, double right, double bottom)
{
    xlsGRObject* object = createObj(type);
    if (object == nullptr) {
        return nullptr;
    }
    const int32_t rect[4] = {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                             static_cast<int32_t>(bottom)};
    posToRange(object->getAnchor(), rect, false);
    return object;
}

xlsGRObject* xlsSheet::getGRObject(int id)
{
    xlsGRIterator walk(getObjList());
    for (xlsGRObject* object = walk.getObj(); object != nullptr; object = walk.next()) {
        if (object->getID() == id) {
            return object;
        }
    }
    return nullptr;
}

xlsGRObject* xlsSheet::getGRObject(const BString& name)
{
    xlsGRIterator walk(getObjList());
    for (xlsGRObject* object = walk.getObj(); object != nullptr; object = walk.next()) {
        if (object->getName() == name) {
            return object;
        }
    }
    return nullptr;
}

xlsGRObject* xlsSheet::getGRObjectShapeID(int shapeId)
{
    xlsGRObject* object = getObjList()->findShapeID(shapeId);
    return object != nullptr && !object->isDeleted() ? object : nullptr;
}

xlsGRObject* xlsSheet::getFirstGRObject() { return getGRIterator().getObj(); }

xlsGRIterator xlsSheet::getGRIterator() { return xlsGRIterator(getObjList()); }

void xlsSheet::deleteGRObject(xlsGRObject* object)
{
    if (object == nullptr) {
        return;
    }
    updateObj(object, true, true);
    // A group goes with its members at every depth, each once however the groups link.
    std::vector<xlsGRObject*> going{object};
    std::unordered_set<const xlsGRObject*> seen{object};
    for (size_t i = 0; i < going.size(); ++i) {
        going[i]->setDeleted(true);
        for (xlsGRObject* member : going[i]->getChildren()) {
            if (member->getParent() == going[i] && seen.insert(member).second) {
                going.push_back(member);
            }
        }
    }
    updateObj(object, true, false);
}

void xlsSheet::bringToFront(xlsGRObject* object)
{
    if (object != nullptr) {
        updateObj(object, true, false);
        getObjList()->bringToFront(object);
    }
}

void xlsSheet::sendToBack(xlsGRObject* object)
{
    if (object != nullptr) {
        updateObj(object, true, false);
        getObjList()->sendToBack(object);
    }
}

void xlsSheet::updateObj(xlsGRObject* object, bool flag, bool flag2)
{
    m_book->modified(true);
    m_book->notifyInvalidateObject(object, flag, flag2);
}

void xlsSheet::updateObjectLayout() { m_book->notifyInvalidateObjects(this, true, false); }

// Column widths kept in 1/256 of the default character width count at a fresh sizer's
// character width.
int32_t xlsSheet::SizeInTwips(const xlsRCInfoList* list, int32_t size) const
{
    bool characterUnits = list == m_colInfo.get() && !m_book->isColWidthInTwips();
    return characterUnits ? static_cast<int32_t>(int64_t{size} * kDefaultCharTwips / 256) : size;
}

int xlsSheet::getRCSize(xlsRCInfoList* list, int count, int64_t* total) const
{
    int walked = 0;
    *total = list->getHeaderSize() + list->sumSizes(
                                         count, [&](int32_t size) { return SizeInTwips(list, size); }, &walked);
    return walked;
}

int32_t xlsSheet::TwipsToPixels(int64_t twips)
{
    return static_cast<int32_t>(std::clamp<int64_t>((twips * 96 + 720) / 1440, INT32_MIN, INT32_MAX));
}

int32_t xlsSheet::addOffset(int32_t size, int32_t offset, int32_t start, int32_t unit)
{
    auto u = static_cast<int16_t>(unit);
    return u == 0 ? start : start + (size * offset + u / 2) / u;
}

int32_t xlsSheet::subOffset(int32_t size, int32_t offset, int32_t end, int32_t unit)
{
    auto u = static_cast<int16_t>(unit);
    return u == 0 ? end : end + (size * offset + u / 2) / u - size;
}

int32_t xlsSheet::convertOffset(xlsRCInfoList* list, bool, int index, int32_t offset, int unit, bool keep) const
{
    if (keep || list == nullptr) {
        return offset;
    }
    int32_t pixels = TwipsToPixels(SizeInTwips(list, list->getSize(index)));
    if (pixels == 0) {
        return offset;
    }
    return (TwipsToPixels(offset) * unit + pixels / 2) / pixels;
}

void xlsSheet::rangeToPos(const xlsPosRange& anchor, int32_t rect[4], bool twipOffsets)
{
    int64_t before = 0;
    getRCSize(m_rowInfo.get(), anchor.getRow1(), &before);
    int32_t top = TwipsToPixels(before) - 1;
    getRCSize(m_rowInfo.get(), anchor.getRow2() + 1, &before);
    int32_t bottom = TwipsToPixels(before);
    getRCSize(m_colInfo.get(), anchor.getCol1(), &before);
    int32_t left = TwipsToPixels(before) - 1;
    getRCSize(m_colInfo.get(), anchor.getCol2() + 1, &before);
    int32_t right = TwipsToPixels(before);
    int32_t firstHeight = TwipsToPixels(getRowHeight(anchor.getRow1()));
    int32_t lastHeight = TwipsToPixels(getRowHeight(anchor.getRow2()));
    int32_t firstWidth = TwipsToPixels(SizeInTwips(m_colInfo.get(), getColWidth(anchor.getCol1())));
    int32_t lastWidth = TwipsToPixels(SizeInTwips(m_colInfo.get(), getColWidth(anchor.getCol2())));
    if (m_twipAnchors && twipOffsets) {
        top += TwipsToPixels(anchor.m_top);
        bottom += TwipsToPixels(anchor.m_bottom) - lastHeight;
        left += TwipsToPixels(anchor.m_left);
        right += TwipsToPixels(anchor.m_right) - lastWidth;
    } else {
        top = addOffset(firstHeight, anchor.m_top, top, kRowUnit);
        bottom = subOffset(lastHeight, anchor.m_bottom, bottom, kRowUnit);
        left = addOffset(firstWidth, anchor.m_left, left, kColUnit);
        right = subOffset(lastWidth, anchor.m_right, right, kColUnit);
    }
    rect[0] = left;
    rect[1] = top;
    rect[2] = right;
    rect[3] = bottom;
}

void xlsSheet::posToRange(xlsRCInfoList* list, int32_t position, int* index, uint16_t* offset, int unit,
                          bool twipOffsets)
{
    int64_t start = 0;
    const xlsRCInfoItem* run = list->getHead();
    for (; run != nullptr; run = run->m_next) {
        int64_t size = SizeInTwips(list, run->getEffectiveSize());
        int64_t runEnd = start + size * (run->m_last - run->m_first + 1);
        if (size > 0 && runEnd > position) {
            int within = static_cast<int>((position - start) / size);
            int64_t remainder = position - start - int64_t{within} * size;
            *index = run->m_first + within;
            int64_t scaled = twipOffsets ? remainder : (remainder * unit + size / 2) / size;
            *offset = static_cast<uint16_t>(std::clamp<int64_t>(scaled, 0, twipOffsets ? UINT16_MAX : unit - 1));
            return;
        }
        start = runEnd;
    }
    *index = list->getLastIndex();
    *offset = 0;
}

void xlsSheet::snapToGridLine(xlsRCInfoList* list, int64_t pixel, int* index, uint16_t* offset) const
{
    // A pixel stands for a third of its twips and more: an edge on the pixel that shows a
    // grid line lies on that line, not a fraction of a pixel inside the cell before it,
    // which would move the anchor to the row or column above at every trip through pixels.
    int64_t start = 0;
    if (*index < list->getLastIndex()) {
        getRCSize(list, *index + 1, &start);
        if (TwipsToPixels(start) == pixel) {
            ++*index;
            *offset = 0;
            return;
        }
    }
    getRCSize(list, *index, &start);
    if (TwipsToPixels(start) == pixel) {
        *offset = 0;
    }
}

void xlsSheet::posToRange(xlsPosRange& anchor, const int32_t rect[4], bool twipOffsets)
{
    // The rectangle is measured as rangeToPos measures it: from the sheet's corner, with the
    // first row and column starting a pixel before their top and left edges.
    bool twips = m_twipAnchors && twipOffsets;
    auto edge = [&](xlsRCInfoList* list, int32_t pixels, bool leading, int* index, uint16_t* offset, int unit) {
        // In 64 bits: an edge far past the last row or column (a group's member scaled out
        // there) ends on it, as any position past the sheet does.
        const int64_t pixel = int64_t{pixels} + (leading ? 1 : 0);
        const int64_t position = pixel * kTwipsPerPixel - list->getHeaderSize();
        posToRange(list, static_cast<int32_t>(std::clamp<int64_t>(position, 0, INT32_MAX)), index, offset, unit, twips);
        snapToGridLine(list, pixel, index, offset);
    };
    int row1, col1, row2, col2;
    edge(m_colInfo.get(), rect[0], true, &col1, &anchor.m_left, kColUnit);
    edge(m_rowInfo.get(), rect[1], true, &row1, &anchor.m_top, kRowUnit);
    edge(m_colInfo.get(), rect[2], false, &col2, &anchor.m_right, kColUnit);
    edge(m_rowInfo.get(), rect[3], false, &row2, &anchor.m_bottom, kRowUnit);
    anchor.set(row1, col1, row2, col2);
}

void xlsSheet::EvaluateBuiltinName(int code, xlsBRegion& region)
{
    const xlsDefinedName* name = m_book->findPrintAreaDefinedName(xlsDefinedName::getBuiltinName(code), m_index);
    if (name == nullptr) {
        region.clear();
        return;
    }
    name->evaluate(this, region);
}

void xlsSheet::getPrintRegionFromName(xlsBRegion& region) { EvaluateBuiltinName(xlsDefinedName::kPrintArea, region); }

void xlsSheet::getPrintTitles(xlsBRegion& region) { EvaluateBuiltinName(xlsDefinedName::kPrintTitles, region); }

void xlsSheet::getPrintRegion(xlsBRegion& region)
{
    getPrintRegionFromName(region);
    if (region.getNrRanges() > 0) {
        return;
    }
    xlsTRange used;
    getActiveRange(used);
    int lastRow = used.getRow2();
    int lastCol = used.getCol2();
    xlsGRIterator walk(getObjList());
    for (const xlsGRObject* object = walk.getObj(); object != nullptr; object = walk.next()) {
        lastRow = std::max(lastRow, object->getAnchor().getRow2());
        lastCol = std::max(lastCol, object->getAnchor().getCol2());
    }
    if (lastRow < 0 || lastCol < 0) {
        region.clear();
        return;
    }
    region.set(this, 0, 0, lastRow, lastCol);
}
