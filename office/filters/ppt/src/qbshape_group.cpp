// The group transform: children anchored in a group's own coordinates are placed on the
// page through the stack of the groups around them (scales, turns and flips, innermost first).
#include <algorithm>
#include <cmath>

#include "ppt/qbshape.h"
#include "qbgeometry.h"

namespace {

int Normalised(int degrees) { return (degrees % 360 + 360) % 360; }

// The rotation of a shape mirrored top to bottom.
int FlippedVertically(int r)
{
    if (r == 0) {
        return 0;
    }
    const int mirrored = r < 180 ? 180 - r : r > 180 ? 540 - r : r;
    return Normalised(mirrored + 180);
}

int FlippedHorizontally(int r) { return Normalised(360 - r); }

int32_t Scaled(int32_t v, double scale) { return QbClampCoordinate(v * scale); }

// Deeper nesting than this is no drawing anyone made: the walks stop there.
constexpr int kMaxGroupDepth = 64;

}  // namespace

QbGroup::QbGroup(char plainGroup) : plain(plainGroup != 0 ? 1 : 0) { shapeFlags |= kFlagGroup; }

QbGroup::~QbGroup()
{
    for (uint32_t i = 0; i < children.count(); ++i) {
        if (QbGroup* group = AsGroup(children[i]); group != nullptr && group != this) {
            delete group;
        }
    }
}

int QbGroup::IsA(const BString& name) const { return name.compare(BString("QbGroup")) == 0 ? 1 : 0; }

QbGroup* QbGroup::AsGroup(QbShape* child)
{
    return child != nullptr && child->IsA(BString("QbGroup")) != 0 ? static_cast<QbGroup*>(child) : nullptr;
}

bool QbGroup::IsOuterShape(QbShape* child)
{
    return child == nullptr || (child->IsGroup() && AsGroup(child) == nullptr);
}

void QbGroup::GetMinMaxPos()
{
    box = BRect(INT_MAX, INT_MAX, 0, 0);
    if (ooxml != 0) {
        box = Box();
        return;
    }
    for (uint32_t i = 0; i < children.count(); ++i) {
        QbShape* child = children[i];
        if (IsOuterShape(child)) {
            continue;
        }
        box.left = std::min(box.left, child->position.x);
        box.top = std::min(box.top, child->position.y);
        box.right = std::max(box.right, child->position.x + child->width);
        box.bottom = std::max(box.bottom, child->position.y + child->height);
    }
    if (box.left == INT_MAX) {
        box = Box();
    }
}

void QbGroup::GetRatio()
{
    const double boxWidth = std::max(1, box.right - box.left);
    const double boxHeight = std::max(1, box.bottom - box.top);
    const bool turned = IsTurned();
    xScale = (turned ? height : width) / boxWidth;
    yScale = (turned ? width : height) / boxHeight;
}

void QbGroup::GetGroupRatio()
{
    if (walking_ != 0) {
        return;
    }
    walking_ = 1;
    if (plain == 0) {
        GetMinMaxPos();
        GetRatio();
    }
    for (uint32_t i = 0; i < children.count(); ++i) {
        if (QbGroup* group = AsGroup(children[i]); group != nullptr) {
            group->GetGroupRatio();
        }
    }
    walking_ = 0;
}

void QbGroup::SwapGroupWidthHeightByRotate()
{
    if (walking_ != 0) {
        return;
    }
    walking_ = 1;
    for (uint32_t i = 0; i < children.count(); ++i) {
        if (QbGroup* group = AsGroup(children[i]); group != nullptr) {
            if (group->IsTurned()) {
                group->SwapPosAndWH();
            }
            group->SwapGroupWidthHeightByRotate();
        }
    }
    walking_ = 0;
}

void QbGroup::ScaleThroughStack(const BPoint& relativeCentre, int32_t w, int32_t h, bool turned, BPoint& scaledCentre,
                                int32_t& scaledW, int32_t& scaledH) const
{
    double cx = relativeCentre.x;
    double cy = relativeCentre.y;
    double sw = w;
    double sh = h;
    int turnedBefore = 0;
    for (uint32_t k = 0; k < stack.count(); ++k) {
        const GroupShapesPosInfo& level = stack[k];
        const bool crossed = turnedBefore % 2 == 1;
        cx *= crossed ? level.yScale : level.xScale;
        cy *= crossed ? level.xScale : level.yScale;
        const bool sizeCrossed = crossed != turned;
        sw *= sizeCrossed ? level.yScale : level.xScale;
        sh *= sizeCrossed ? level.xScale : level.yScale;
        if (IsTurnedAngle(level.rotation)) {
            ++turnedBefore;
        }
    }
    scaledCentre = BPoint(QbClampCoordinate(cx), QbClampCoordinate(cy));
    scaledW = std::max(1, QbClampCoordinate(sw));
    scaledH = std::max(1, QbClampCoordinate(sh));
}

void QbGroup::SaveGroupInfo(const QbGroup* parentGroup)
{
    if (walking_ != 0) {
        return;
    }
    walking_ = 1;
    if (plain == 0) {
        GroupShapesPosInfo own;
        own.rotation = Normalised(rotation);
        own.flipH = FlipH() ? 1 : 0;
        own.flipV = FlipV() ? 1 : 0;
        own.xScale = xScale;
        own.yScale = yScale;
        own.position = position;
        own.width = width;
        own.height = height;
        if (parentGroup == nullptr && IsTurned()) {
            // A turned group's anchor is its turned outline: its children are laid out in the
            // unturned box about the same centre, as a child group's after
            // SwapGroupWidthHeightByRotate.
            own.position = BPoint(position.x + (width + 1) / 2 - (height + 1) / 2,
                                  position.y + (height + 1) / 2 - (width + 1) / 2);
            own.width = height;
            own.height = width;
        }
        if (parentGroup != nullptr && parentGroup->stack.count() > 0) {
            const BPoint relative(position.x + width / 2 - parentGroup->box.left,
                                  position.y + height / 2 - parentGroup->box.top);
            BPoint scaled;
            parentGroup->ScaleThroughStack(relative, width, height, IsTurned(), scaled, own.width, own.height);
            const GroupShapesPosInfo& first = parentGroup->stack[0];
            own.position =
                BPoint(first.position.x + scaled.x - own.width / 2, first.position.y + scaled.y - own.height / 2);
        }
        stack.resize(0);
        stack.Add(own);
        for (uint32_t k = 0; parentGroup != nullptr && k < parentGroup->stack.count(); ++k) {
            stack.Add(parentGroup->stack[k]);
        }
    }
    for (uint32_t i = 0; i < children.count(); ++i) {
        if (QbGroup* group = AsGroup(children[i]); group != nullptr) {
            group->SaveGroupInfo(plain == 0 ? this : parentGroup);
        }
    }
    walking_ = 0;
}

template <class Leaf>
void QbGroup::WalkLeaves(void (QbGroup::*again)(), Leaf leaf)
{
    if (walking_ != 0) {
        return;
    }
    walking_ = 1;
    for (uint32_t i = 0; i < children.count(); ++i) {
        QbShape* child = children[i];
        if (QbGroup* group = AsGroup(child); group != nullptr) {
            (group->*again)();
        } else if (!IsOuterShape(child) && plain == 0) {
            leaf(child);
        }
    }
    walking_ = 0;
}

void QbGroup::ChangeObjectPosAndWidthHeight()
{
    WalkLeaves(&QbGroup::ChangeObjectPosAndWidthHeight, [this](QbShape* child) {
        if (stack.count() == 0) {
            return;
        }
        if (child->IsTurned()) {
            child->SwapPosAndWH();
        }
        const BPoint relative(child->position.x + child->width / 2 - box.left,
                              child->position.y + child->height / 2 - box.top);
        BPoint scaled;
        int32_t w = 0;
        int32_t h = 0;
        ScaleThroughStack(relative, child->width, child->height, child->IsTurned(), scaled, w, h);
        child->width = w;
        child->height = h;
        child->position = BPoint(stack[0].position.x + scaled.x - w / 2, stack[0].position.y + scaled.y - h / 2);
        child->SetCentre();
    });
}

void QbGroup::ChangeObjectPosByRotateFlip()
{
    WalkLeaves(&QbGroup::ChangeObjectPosByRotateFlip, [this](QbShape* child) {
        int r = Normalised(child->rotation);
        bool flipH = child->FlipH();
        bool flipV = child->FlipV();
        if (flipH) {
            r = FlippedHorizontally(r);
        }
        if (flipV) {
            r = FlippedVertically(r);
        }
        BPoint c(child->position.x + child->width / 2, child->position.y + child->height / 2);
        for (uint32_t k = 0; k < stack.count(); ++k) {
            const GroupShapesPosInfo& level = stack[k];
            const BPoint levelCentre = level.Centre();
            if (level.rotation != 0) {
                c = QbRotatePoint(levelCentre, c, level.rotation);
                r = Normalised(r + level.rotation);
            }
            if (level.flipV != 0) {
                flipVer(levelCentre, c);
                flipV = !flipV;
                r = FlippedVertically(r);
            }
            if (level.flipH != 0) {
                flipHor(levelCentre, c);
                flipH = !flipH;
                r = FlippedHorizontally(r);
            }
        }
        if (r != 0 && flipH != flipV) {
            r = 360 - r;
        }
        child->rotation = r;
        child->shapeFlags = static_cast<uint8_t>((child->shapeFlags & ~(kFlagFlipH | kFlagFlipV)) |
                                                 (flipH ? kFlagFlipH : 0) | (flipV ? kFlagFlipV : 0));
        child->position = BPoint(c.x - child->width / 2, c.y - child->height / 2);
        if (child->ooxml == 0 && child->IsTurned()) {
            child->SwapPosAndWH();
        }
        child->SetCentre();
    });
}

void QbGroup::ClampAll()
{
    if (walking_ != 0) {
        return;
    }
    walking_ = 1;
    ClampGeometry();
    for (uint32_t i = 0; i < children.count(); ++i) {
        if (QbGroup* group = AsGroup(children[i]); group != nullptr) {
            group->ClampAll();
        } else if (children[i] != nullptr) {
            children[i]->ClampGeometry();
        }
    }
    walking_ = 0;
}

void QbGroup::PlaceChildren()
{
    ClampAll();
    GetGroupRatio();
    SwapGroupWidthHeightByRotate();
    SaveGroupInfo(nullptr);
    ChangeObjectPosAndWidthHeight();
    ChangeObjectPosByRotateFlip();
}

void QbGroup::GetObjs(BArray<QbShape*>& leaves) const
{
    struct Walk {
        static void Into(const QbGroup& group, BArray<QbShape*>& out, int depth)
        {
            for (uint32_t i = 0; depth < kMaxGroupDepth && i < group.children.count(); ++i) {
                QbShape* child = group.children[i];
                if (const QbGroup* inner = AsGroup(child); inner != nullptr) {
                    if (inner != &group) {
                        Into(*inner, out, depth + 1);
                    }
                } else if (!IsOuterShape(child)) {
                    out.Add(child);
                }
            }
        }
    };
    Walk::Into(*this, leaves, 0);
}

void QbGroup::prepareFlipInfos()
{
    if (plain != 0 || (!FlipH() && !FlipV())) {
        return;
    }
    BArray<QbShape*> leaves;
    GetObjs(leaves);
    const BPoint c(position.x + width / 2, position.y + height / 2);
    for (uint32_t i = 0; i < leaves.count(); ++i) {
        QbShape* leaf = leaves[i];
        if (FlipV()) {
            BPoint bottomLeft(leaf->position.x, leaf->position.y + leaf->height);
            flipVer(c, bottomLeft);
            leaf->position.y = bottomLeft.y;
            leaf->shapeFlags ^= kFlagFlipV;
        }
        if (FlipH()) {
            BPoint topRight(leaf->position.x + leaf->width, leaf->position.y);
            flipHor(c, topRight);
            leaf->position.x = topRight.x;
            leaf->shapeFlags ^= kFlagFlipH;
        }
        leaf->SetCentre();
    }
}

void QbGroup::FixupObjs()
{
    if (walking_ != 0) {
        return;
    }
    ClampAll();
    walking_ = 1;
    GetMinMaxPos();
    GetRatio();
    const double boxWidth = std::max(1, box.right - box.left);
    const double boxHeight = std::max(1, box.bottom - box.top);
    const BPoint groupCentre(position.x + width / 2, position.y + height / 2);
    for (uint32_t i = 0; i < children.count(); ++i) {
        QbShape* child = children[i];
        if (QbGroup* group = AsGroup(child); group != nullptr) {
            group->FixupObjs();
        }
        if (IsOuterShape(child)) {
            continue;
        }
        child->position = BPoint(position.x + Scaled(child->position.x - box.left, width / boxWidth),
                                 position.y + Scaled(child->position.y - box.top, height / boxHeight));
        child->width = std::max(1, Scaled(child->width, xScale));
        child->height = std::max(1, Scaled(child->height, yScale));
        if (Normalised(rotation) != 0) {
            const BPoint corners[2] = {
                QbRotatePoint(groupCentre, child->position, Normalised(rotation)),
                QbRotatePoint(groupCentre, BPoint(child->position.x + child->width, child->position.y + child->height),
                              Normalised(rotation))};
            const BPoint middle((corners[0].x + corners[1].x) / 2, (corners[0].y + corners[1].y) / 2);
            child->position = BPoint(middle.x - child->width / 2, middle.y - child->height / 2);
            child->rotation += Normalised(rotation);
            if (child->rotation > 360) {
                child->rotation -= 360;
            }
        }
        child->SetCentre();
    }
    walking_ = 0;
}

void QbGroup::FixupSingleObj()
{
    for (uint32_t i = 0; i < children.count(); ++i) {
        QbShape* child = children[i];
        if (AsGroup(child) != nullptr || IsOuterShape(child)) {
            continue;
        }
        if (child->IsTurned()) {
            child->SwapPosAndWH();
        }
        int r = Normalised(child->rotation);
        if (child->FlipH()) {
            r = FlippedHorizontally(r);
        }
        if (child->FlipV()) {
            r = FlippedVertically(r);
        }
        child->rotation = r;
    }
}
