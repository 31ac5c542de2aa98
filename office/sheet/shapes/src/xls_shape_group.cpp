// The group's layout of its children: information records from the frames, the scale from
// the children's extent to the group's size, quarter turns, the level records of the
// enclosing groups, and the children's frames, turns and flips written back.
#include "sheetshapes/xls_shape_group.h"

#include <algorithm>
#include <cmath>

#include "ebase/tq_math.h"
#include "sheetmodel/xls_sheet.h"
#include "xls_shape_numbers.h"

namespace {

// The angle of a shape mirrored up and down.
int FlippedVertically(int a)
{
    if (a > 0 && a < 180) {
        return 180 - a;
    }
    return a >= 180 ? 540 - a : a;
}

using sheet_numbers::Clamped;
int32_t Truncated(double v) { return sheet_numbers::SaturatedInt(v); }

// The parity of quarter turns over the first `count` level records.
bool OddTurns(const std::vector<GroupXlsShapesPosInfo>& levels, size_t count)
{
    bool odd = false;
    for (size_t i = 0; i < count && i < levels.size(); ++i) {
        odd = odd != xlsShapeGroup::isQuarterTurned(static_cast<int>(levels[i].rotation));
    }
    return odd;
}

}  // namespace

xlsShapeGroup::xlsShapeGroup(xlsSheet* sheet) : xlsShape(sheet, 0)
{
    setShapeType(kGroupShapeType);
    setGroup(true);
    makeObjectGroupInfo(this);
}

xlsShapeGroup::xlsShapeGroup(xlsSheet* sheet, int shapeType, int objectType) : xlsShape(sheet, objectType)
{
    setShapeType(shapeType);
}

void xlsShapeGroup::makeObjectGroupInfo(xlsGRObject* object)
{
    xlsSheet* sheet = object->getSheet();
    BRect frame = object->getFrame();
    if (object->isRectAuthoritative() && sheet != nullptr) {
        const int32_t rect[4] = {frame.left, frame.top, frame.right, frame.bottom};
        sheet->posToRange(object->getAnchor(), rect, false);
    }
    if (frame.left == 0 && frame.top == 0 && frame.right == 0 && frame.bottom == 0 && sheet != nullptr) {
        int32_t rect[4] = {0, 0, 0, 0};
        sheet->rangeToPos(object->getAnchor(), rect, false);
        frame = BRect(rect[0], rect[1], rect[2], rect[3]);
        object->setFrame(frame);
    }
    xlsGroupInfo& info = object->getGroupInfo();
    info.size = {Clamped(int64_t{frame.right} - frame.left), Clamped(int64_t{frame.bottom} - frame.top)};
    info.pos = BPoint(frame.left, frame.top);
    object->setRotation(normalisedRotation(object->getRotation()));
    info.rotation = object->getRotation();
    info.scaleX = 100;
    info.scaleY = 100;
    info.savedExtraRotation = object->getExtraRotation();
}

void xlsShapeGroup::makeObjectFromInfo(xlsGRObject* object)
{
    const xlsGroupInfo& info = object->getGroupInfo();
    const BRect frame(info.pos.x, info.pos.y, Clamped(int64_t{info.pos.x} + info.size.width),
                      Clamped(int64_t{info.pos.y} + info.size.height));
    object->setFrame(frame);
    if (object->getSheet() != nullptr) {
        const int32_t rect[4] = {frame.left, frame.top, frame.right, frame.bottom};
        object->getSheet()->posToRange(object->getAnchor(), rect, false);
    }
    object->setRotation(info.rotation);
    object->setExtraRotation(info.savedExtraRotation);
}

void xlsShapeGroup::MakeGroupInfo() { makeObjectGroupInfo(this); }

void xlsShapeGroup::MakeObjectInfo() { makeObjectFromInfo(this); }

void xlsShapeGroup::GetRatio(double& rx, double& ry, int w, int h) const
{
    const double dw = std::max(w, 1);
    const double dh = std::max(h, 1);
    const ShapeSize_Xls& size = getGroupInfo().size;
    if (isQuarterTurned(getGroupInfo().rotation)) {
        rx = size.height / dw;
        ry = size.width / dh;
    } else {
        rx = size.width / dw;
        ry = size.height / dh;
    }
}

void xlsShapeGroup::SwapPosAndWH(BPoint& pos, ShapeSize_Xls& size)
{
    const int64_t dw = (int64_t{size.width} + 1) / 2;
    const int64_t dh = (int64_t{size.height} + 1) / 2;
    pos.x = Clamped(pos.x + dw - dh);
    pos.y = Clamped(pos.y + dh - dw);
    std::swap(size.width, size.height);
}

std::vector<xlsGRObject*> xlsShapeGroup::layoutChildren() const
{
    std::vector<xlsGRObject*> children;
    for (xlsGRObject* child : getChildren()) {
        if (child != nullptr && child != this) {
            children.push_back(child);
        }
    }
    return children;
}

xlsShapeGroup* xlsShapeGroup::asGroup(xlsGRObject* object)
{
    return object->isGroup() ? dynamic_cast<xlsShapeGroup*>(object) : nullptr;
}

void xlsShapeGroup::GetMinMaxPos(int& minX, int& minY, int& maxX, int& maxY) const
{
    for (xlsGRObject* child : layoutChildren()) {
        const xlsGroupInfo& info = child->getGroupInfo();
        minX = std::min(minX, info.pos.x);
        minY = std::min(minY, info.pos.y);
        maxX = std::max(maxX, Clamped(int64_t{info.pos.x} + info.size.width));
        maxY = std::max(maxY, Clamped(int64_t{info.pos.y} + info.size.height));
    }
}

void xlsShapeGroup::GetGroupRatio() { getGroupRatio(0); }

void xlsShapeGroup::getGroupRatio(int depth)
{
    for (xlsGRObject* child : layoutChildren()) {
        if (xlsShapeGroup* group = asGroup(child)) {
            group->layoutLocked = false;
        }
        makeObjectGroupInfo(child);
    }
    const xlsGroupInfo& own = getGroupInfo();
    if (isRectAuthoritative()) {
        childExtent[0] = own.pos.x;
        childExtent[1] = own.pos.y;
        childExtent[2] = Clamped(int64_t{own.pos.x} + own.size.width);
        childExtent[3] = Clamped(int64_t{own.pos.y} + own.size.height);
    } else {
        // Each layout measures the children as they are now; their places are signed, so
        // the far edges start below any place.
        childExtent[0] = INT32_MAX;
        childExtent[1] = INT32_MAX;
        childExtent[2] = INT32_MIN;
        childExtent[3] = INT32_MIN;
        GetMinMaxPos(childExtent[0], childExtent[1], childExtent[2], childExtent[3]);
    }
    const int64_t w = int64_t{childExtent[2]} - childExtent[0];
    const int64_t h = int64_t{childExtent[3]} - childExtent[1];
    GetRatio(ratioX, ratioY, static_cast<int>(std::clamp<int64_t>(w, INT32_MIN, INT32_MAX)),
             static_cast<int>(std::clamp<int64_t>(h, INT32_MIN, INT32_MAX)));
    if (depth + 1 >= kMaxNesting) {
        return;
    }
    for (xlsGRObject* child : layoutChildren()) {
        if (xlsShapeGroup* group = asGroup(child)) {
            group->getGroupRatio(depth + 1);
        }
    }
}

void xlsShapeGroup::SwapGroupWidthHeightByRotate() { swapGroupWidthHeightByRotate(0); }

void xlsShapeGroup::swapGroupWidthHeightByRotate(int depth)
{
    xlsGroupInfo& info = getGroupInfo();
    if (isGroup() && isQuarterTurned(info.rotation)) {
        SwapPosAndWH(info.pos, info.size);
    }
    if (depth + 1 >= kMaxNesting) {
        return;
    }
    for (xlsGRObject* child : layoutChildren()) {
        if (xlsShapeGroup* group = asGroup(child)) {
            group->swapGroupWidthHeightByRotate(depth + 1);
        }
    }
}

void xlsShapeGroup::SaveGroupInfo(xlsShapeGroup* parent) { saveGroupInfo(parent, 0); }

void xlsShapeGroup::saveGroupInfo(xlsShapeGroup* parent, int depth)
{
    if (!layoutLocked) {
        const xlsGroupInfo& info = getGroupInfo();
        GroupXlsShapesPosInfo entry;
        entry.rotation = static_cast<uint32_t>(normalisedRotation(info.rotation));
        entry.flipH = (getFlipCode() & 1) != 0 ? 1 : 0;
        entry.flipV = (getFlipCode() & 2) != 0 ? 1 : 0;
        entry.ratioX = ratioX;
        entry.ratioY = ratioY;
        entry.width = info.size.width;
        entry.height = info.size.height;
        if (parent == nullptr || parent->levelList.empty()) {
            entry.origin = info.pos;
        } else {
            double cx = info.pos.x + info.size.width / 2.0 - parent->childExtent[0];
            double cy = info.pos.y + info.size.height / 2.0 - parent->childExtent[1];
            double w = info.size.width;
            double h = info.size.height;
            const bool ownTurn = isQuarterTurned(info.rotation);
            for (size_t i = 0; i < parent->levelList.size(); ++i) {
                const GroupXlsShapesPosInfo& level = parent->levelList[i];
                const bool odd = OddTurns(parent->levelList, i);
                cx *= odd ? level.ratioY : level.ratioX;
                cy *= odd ? level.ratioX : level.ratioY;
                const bool swapSize = ownTurn != odd;
                w *= swapSize ? level.ratioY : level.ratioX;
                h *= swapSize ? level.ratioX : level.ratioY;
            }
            const BPoint& base = parent->levelList.front().origin;
            entry.origin = BPoint(Truncated(cx + base.x - w / 2), Truncated(cy + base.y - h / 2));
        }
        levelList.clear();
        levelList.push_back(entry);
        if (parent != nullptr) {
            levelList.insert(levelList.end(), parent->levelList.begin(), parent->levelList.end());
        }
    }
    if (depth + 1 >= kMaxNesting) {
        return;
    }
    for (xlsGRObject* child : layoutChildren()) {
        if (xlsShapeGroup* group = asGroup(child)) {
            group->saveGroupInfo(this, depth + 1);
        }
    }
}

void xlsShapeGroup::ChangeObjectPosAndWidthHeight() { changeObjectPosAndWidthHeight(0); }

void xlsShapeGroup::changeObjectPosAndWidthHeight(int depth)
{
    for (xlsGRObject* child : layoutChildren()) {
        if (xlsShapeGroup* group = asGroup(child)) {
            if (depth + 1 < kMaxNesting) {
                group->changeObjectPosAndWidthHeight(depth + 1);
            }
            continue;
        }
        // Without a level record there is no frame to place the child in.
        if (layoutLocked || levelList.empty()) {
            continue;
        }
        xlsGroupInfo& info = child->getGroupInfo();
        const bool childTurned = isQuarterTurned(info.rotation);
        if (childTurned) {
            SwapPosAndWH(info.pos, info.size);
        }
        double w = info.size.width;
        double h = info.size.height;
        double px = Truncated(info.pos.x + 0.5 * info.size.width - childExtent[0]);
        double py = Truncated(info.pos.y + 0.5 * info.size.height - childExtent[1]);
        for (size_t i = 0; i < levelList.size(); ++i) {
            const GroupXlsShapesPosInfo& level = levelList[i];
            const bool s = OddTurns(levelList, i);
            px = Truncated(px * (s ? level.ratioY : level.ratioX));
            py = Truncated(py * (s ? level.ratioX : level.ratioY));
            const bool t = s != childTurned;
            w = Truncated(w * (t ? level.ratioY : level.ratioX));
            h = Truncated(h * (t ? level.ratioX : level.ratioY));
        }
        const BPoint& base = levelList.front().origin;
        const auto iw = static_cast<int32_t>(w);
        const auto ih = static_cast<int32_t>(h);
        info.pos = BPoint(Truncated(px + base.x - iw / 2.0), Truncated(py + base.y - ih / 2.0));
        info.size = {iw, ih};
    }
}

void xlsShapeGroup::ChangeObjectPosByRotateFlip() { changeObjectPosByRotateFlip(0); }

void xlsShapeGroup::changeObjectPosByRotateFlip(int depth)
{
    for (xlsGRObject* child : layoutChildren()) {
        if (xlsShapeGroup* group = asGroup(child)) {
            if (depth + 1 < kMaxNesting) {
                group->changeObjectPosByRotateFlip(depth + 1);
            }
            continue;
        }
        if (layoutLocked) {
            continue;
        }
        xlsGroupInfo& info = child->getGroupInfo();
        const int raw = child->getRotation();
        int a = normalisedRotation(raw);
        bool fh = (child->getFlipCode() & 1) != 0;
        bool fv = (child->getFlipCode() & 2) != 0;
        if (fh && a != 0) {
            a = (360 - a) % 360;
        }
        if (fv) {
            a = FlippedVertically(a);
            if (raw != 0) {
                a = (a + 180) % 360;
            }
        }
        int32_t px = Clamped(int64_t{info.pos.x} + info.size.width / 2);
        int32_t py = Clamped(int64_t{info.pos.y} + info.size.height / 2);
        for (const GroupXlsShapesPosInfo& level : levelList) {
            const int32_t qx = Clamped(int64_t{level.origin.x} + level.width / 2);
            const int32_t qy = Clamped(int64_t{level.origin.y} + level.height / 2);
            if (level.rotation != 0) {
                const double t = level.rotation * 3.141592653589793 / 180;
                const double dx = px - qx;
                const double dy = py - qy;
                px = Truncated(dx * TqCos(t) - dy * TqSin(t) + qx);
                py = Truncated(dy * TqCos(t) + dx * TqSin(t) + qy);
                a = static_cast<int>((a + level.rotation) % 360);
            }
            if (level.flipV != 0) {
                py = Clamped(2 * int64_t{qy} - py);
                fv = !fv;
                a = FlippedVertically(a);
            }
            if (level.flipH != 0) {
                px = Clamped(2 * int64_t{qx} - px);
                fh = !fh;
                a = a != 0 ? (360 - a) % 360 : 0;
            }
            if (level.flipV != 0 && a != 0) {
                a = (a + 180) % 360;
            }
        }
        info.rotation = a;
        child->setFlipCode((child->getFlipCode() & ~3) | (fh ? 1 : 0) | (fv ? 2 : 0));
        info.pos = BPoint(Clamped(int64_t{px} - info.size.width / 2), Clamped(int64_t{py} - info.size.height / 2));
        if (a != 0 && fh != fv) {
            info.rotation = 360 - a;
        }
        if (!child->isRectAuthoritative() && isQuarterTurned(info.rotation)) {
            SwapPosAndWH(info.pos, info.size);
        }
        info.centreX = Clamped(int64_t{info.pos.x} + info.size.width / 2);
        info.centreY = Clamped(int64_t{info.pos.y} + info.size.height / 2);
        makeObjectFromInfo(child);
    }
    MakeObjectInfo();
}
