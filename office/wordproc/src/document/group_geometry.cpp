// Nested groups read from files describe each member in the enclosing group's child space,
// with rotations and flips that stack from the innermost group outwards. These turn such a
// nest into page rectangles, rotations and flips of every member, and mirror or flip a
// whole group. The group code measures a rectangle as right - left and bottom - top and
// writes it back as origin plus size, so a round trip keeps every edge.
#include <algorithm>
#include <cstdint>

#include "painter/point_geometry.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "frame_shape_values.h"

namespace {

int32_t Degrees360(int64_t degrees)
{
    int64_t e = degrees % 360;
    return static_cast<int32_t>(e < 0 ? e + 360 : e);
}

int32_t FloorHalf(int64_t value) { return static_cast<int32_t>(value >= 0 ? value / 2 : -((-value + 1) / 2)); }

int32_t Truncated(double value)
{
    if (value >= static_cast<double>(INT32_MAX)) {
        return INT32_MAX;
    }
    if (value <= static_cast<double>(INT32_MIN)) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

int32_t Clamped(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// A side measured from edges a file gave, which may lie as far apart as 32 bits allow.
int32_t Extent(int32_t low, int32_t high) { return Clamped(int64_t{high} - low); }

// A mirror image left to right turns the other way.
int32_t MirroredTurn(int32_t e) { return e % 360 != 0 ? (360 - e) % 360 : e; }

// The turn reflected about the horizontal; half a turn of 180 gives 360, which still counts
// as turned.
int32_t ReflectedTurn(int32_t e)
{
    if (e >= 1 && e <= 179) {
        return 180 - e;
    }
    if (e >= 180 && e <= 359) {
        return 540 - e;
    }
    return e;
}

// Upside down: the turn reflected about the horizontal, and half a turn more when the
// object was turned at all (the flipped drawing is already upside down).
int32_t FlippedTurn(int32_t e, bool turned)
{
    e = ReflectedTurn(e);
    return turned ? (e + 180) % 360 : e % 360;
}

BPoint CentreOf(const BPoint& origin, int32_t w, int32_t h)
{
    return {Clamped(int64_t{origin.x} + w / 2), Clamped(int64_t{origin.y} + h / 2)};
}

constexpr int32_t kFine = 16;

BPoint Finer(const BPoint& p) { return {Clamped(int64_t{p.x} * kFine), Clamped(int64_t{p.y} * kFine)}; }

int32_t CoarserValue(int32_t v)
{
    return static_cast<int32_t>(v >= 0 ? (int64_t{v} + kFine / 2) / kFine : -((-int64_t{v} + kFine / 2) / kFine));
}

BPoint Coarser(const BPoint& p) { return {CoarserValue(p.x), CoarserValue(p.y)}; }

// A record's size scaled and its centre moved from `group`'s child space into the page,
// through the group's chain of saved transforms (its own first). Axes exchange at every
// quarter-turned level passed.
void MapThroughGroup(const CFrame& group, BPoint& origin, FrameSize_Doc& size, bool quarterTurned)
{
    const uint32_t n = group.m_arGroupPos.count();
    if (n == 0) {
        return;
    }
    int32_t w = size.width;
    int32_t h = size.height;
    double px = Truncated(origin.x + w * 0.5 - group.m_nMinX);
    double py = Truncated(origin.y + h * 0.5 - group.m_nMinY);
    bool exchanged = false;
    for (uint32_t i = 0; i < n; ++i) {
        const GroupDocFramePosInfo& entry = group.m_arGroupPos[i];
        const double alongX = exchanged ? entry.dRatioY : entry.dRatioX;
        const double alongY = exchanged ? entry.dRatioX : entry.dRatioY;
        px = Truncated(px * alongX);
        py = Truncated(py * alongY);
        const bool acrossAxes = quarterTurned != exchanged;
        w = Truncated(w * (acrossAxes ? entry.dRatioY : entry.dRatioX));
        h = Truncated(h * (acrossAxes ? entry.dRatioX : entry.dRatioY));
        exchanged = exchanged != CFrame::isQuarterTurn(entry.nRotation);
    }
    const BPoint& base = group.m_arGroupPos[0].ptPos;
    origin = {Clamped(static_cast<int64_t>(px) + base.x - w / 2), Clamped(static_cast<int64_t>(py) + base.y - h / 2)};
    size = {w, h};
}

// A group's children move with it; the group code moves a member group the same way.
void ShiftFrame(CFrame* frame, int32_t dx, int32_t dy)
{
    frame->m_rcFrame.left = Clamped(int64_t{frame->m_rcFrame.left} + dx);
    frame->m_rcFrame.right = Clamped(int64_t{frame->m_rcFrame.right} + dx);
    frame->m_rcFrame.top = Clamped(int64_t{frame->m_rcFrame.top} + dy);
    frame->m_rcFrame.bottom = Clamped(int64_t{frame->m_rcFrame.bottom} + dy);
    if (CFrameList* children = frame->getChildList()) {
        for (CFrame* child = children->getFirst(); child != nullptr; child = children->getNext(child)) {
            if (child != frame) {
                ShiftFrame(child, dx, dy);
            }
        }
    }
}

// The members of a group, skipping one that is the group itself.
template <class Visit>
void ForEachMember(CFrame* group, Visit visit)
{
    CFrameList* members = group->getChildList();
    if (members == nullptr) {
        return;
    }
    for (CFrame* member = members->getFirst(); member != nullptr;) {
        CFrame* next = members->getNext(member);
        if (member != group) {
            visit(member);
        }
        member = next;
    }
}

bool HasOwnTransform(const CFrame& frame)
{
    FrameShapeValues values;
    return ReadFrameShapeValues(frame, values) && (values.modeA != 0 || values.modeB != 0);
}

}  // namespace

bool CFrame::isQuarterTurn(int32_t degrees)
{
    return (degrees >= 45 && degrees <= 134) || (degrees >= 225 && degrees <= 314);
}

void CFrame::MakeGroupInfo()
{
    m_sizeGroup = {Extent(m_rcFrame.left, m_rcFrame.right), Extent(m_rcFrame.top, m_rcFrame.bottom)};
    m_ptGroupOrg = {m_rcFrame.left, m_rcFrame.top};
    FrameShapeValues values;
    if (ReadFrameShapeValues(*this, values)) {
        m_nGroupRot = values.rotation;
        m_nScaleXPct = m_nScaleYPct = 100;
        m_bGroup332 = 0;
        m_nGroup336 = values.textRotation;
        m_bFlipH = values.flipHorizontalA != 0 ? 1 : values.flipHorizontalB;
        m_bFlipV = values.flipVerticalA != 0 ? 1 : values.flipVerticalB;
    }
    m_nGroupRot = Degrees360(m_nGroupRot);
}

void CFrame::MakeObjectInfo()
{
    m_nOffsetX = Clamped(int64_t{m_nOffsetX} + m_ptGroupOrg.x - m_rcFrame.left);
    m_nOffsetY = Clamped(int64_t{m_nOffsetY} + m_ptGroupOrg.y - m_rcFrame.top);
    m_rcFrame = BRect(m_ptGroupOrg.x, m_ptGroupOrg.y, Clamped(int64_t{m_ptGroupOrg.x} + m_sizeGroup.width),
                      Clamped(int64_t{m_ptGroupOrg.y} + m_sizeGroup.height));
    FrameShapeValues values;
    if (ReadFrameShapeValues(*this, values)) {
        values.rotation = m_nGroupRot;
        values.textRotation = m_nGroup336;
        values.flipVerticalA = values.flipVerticalB = m_bFlipV != 0 ? 1 : 0;
        values.flipHorizontalA = values.flipHorizontalB = m_bFlipH != 0 ? 1 : 0;
        WriteFrameShapeValues(*this, values);
    }
}

void CFrame::GetMinMaxPos(int32_t& minX, int32_t& minY, int32_t& maxX, int32_t& maxY) const
{
    ForEachMember(const_cast<CFrame*>(this), [&](CFrame* member) {
        minX = std::min(minX, member->m_ptGroupOrg.x);
        minY = std::min(minY, member->m_ptGroupOrg.y);
        maxX = std::max<int32_t>(maxX, Clamped(int64_t{member->m_ptGroupOrg.x} + member->m_sizeGroup.width));
        maxY = std::max<int32_t>(maxY, Clamped(int64_t{member->m_ptGroupOrg.y} + member->m_sizeGroup.height));
    });
}

void CFrame::GetRatio(double& rx, double& ry, int32_t w, int32_t h) const
{
    const double across = std::max(w, 1);
    const double down = std::max(h, 1);
    const bool turned = isQuarterTurn(m_nGroupRot);
    rx = (turned ? m_sizeGroup.height : m_sizeGroup.width) / across;
    ry = (turned ? m_sizeGroup.width : m_sizeGroup.height) / down;
}

void CFrame::GetGroupRatio()
{
    ForEachMember(this, [](CFrame* member) {
        member->m_bGroupFixed = 0;
        member->MakeGroupInfo();
    });
    if (m_bGroupFixed == 0) {
        if (HasOwnTransform(*this)) {
            m_nMinX = m_ptGroupOrg.x;
            m_nMinY = m_ptGroupOrg.y;
            m_nMaxX = Clamped(int64_t{m_ptGroupOrg.x} + m_sizeGroup.width);
            m_nMaxY = Clamped(int64_t{m_ptGroupOrg.y} + m_sizeGroup.height);
        } else {
            GetMinMaxPos(m_nMinX, m_nMinY, m_nMaxX, m_nMaxY);
        }
        GetRatio(m_dRatioX, m_dRatioY, Clamped(int64_t{m_nMaxX} - m_nMinX), Clamped(int64_t{m_nMaxY} - m_nMinY));
    }
    ForEachMember(this, [](CFrame* member) {
        if (member->m_nType == kGroup) {
            member->GetGroupRatio();
        }
    });
}

int CFrame::SwapPosAndWH(BPoint& origin, FrameSize_Doc& size)
{
    const int32_t halfW = FloorHalf(int64_t{size.width} + 1);
    const int32_t halfH = FloorHalf(int64_t{size.height} + 1);
    origin.x = Clamped(int64_t{origin.x} + halfW - halfH);
    origin.y = Clamped(int64_t{origin.y} + halfH - halfW);
    std::swap(size.width, size.height);
    return 1;
}

void CFrame::SwapPosAndWH()
{
    BPoint origin{m_rcFrame.left, m_rcFrame.top};
    FrameSize_Doc size{Extent(m_rcFrame.left, m_rcFrame.right), Extent(m_rcFrame.top, m_rcFrame.bottom)};
    SwapPosAndWH(origin, size);
    m_nOffsetX = Clamped(int64_t{m_nOffsetX} + origin.x - m_rcFrame.left);
    m_nOffsetY = Clamped(int64_t{m_nOffsetY} + origin.y - m_rcFrame.top);
    m_rcFrame =
        BRect(origin.x, origin.y, Clamped(int64_t{origin.x} + size.width), Clamped(int64_t{origin.y} + size.height));
}

void CFrame::SwapGroupWidthHeightByRotate()
{
    if (isQuarterTurn(m_nGroupRot)) {
        SwapPosAndWH(m_ptGroupOrg, m_sizeGroup);
    }
    ForEachMember(this, [](CFrame* member) {
        if (member->m_nType == kGroup) {
            member->SwapGroupWidthHeightByRotate();
        }
    });
}

int CFrame::SaveGroupInfo(CFrame* parent)
{
    int saved = 1;
    if (m_bGroupFixed == 0) {
        GroupDocFramePosInfo entry;
        entry.nRotation = m_nGroupRot;
        entry.bFlipH = m_bFlipH != 0 ? 1 : 0;
        entry.bFlipV = m_bFlipV != 0 ? 1 : 0;
        entry.dRatioX = m_dRatioX;
        entry.dRatioY = m_dRatioY;
        BPoint origin = m_ptGroupOrg;
        FrameSize_Doc size = m_sizeGroup;
        if (parent != nullptr) {
            // The record was already turned upright by SwapGroupWidthHeightByRotate.
            MapThroughGroup(*parent, origin, size, isQuarterTurn(m_nGroupRot));
        }
        entry.ptPos = origin;
        entry.nWidth = size.width;
        entry.nHeight = size.height;
        saved = m_arGroupPos.Add(entry) != nullptr ? 1 : 0;
        const uint32_t inherited = parent != nullptr ? parent->m_arGroupPos.count() : 0;
        for (uint32_t i = 0; saved != 0 && i < inherited; ++i) {
            saved = m_arGroupPos.Add(parent->m_arGroupPos[i]) != nullptr ? 1 : 0;
        }
    }
    ForEachMember(this, [&](CFrame* member) {
        if (member->m_nType == kGroup && member->SaveGroupInfo(this) == 0) {
            saved = 0;
        }
    });
    return saved;
}

void CFrame::ChangeObjectPosAndWidthHeight()
{
    ForEachMember(this, [this](CFrame* member) {
        if (member->m_nType == kGroup) {
            member->ChangeObjectPosAndWidthHeight();
            return;
        }
        if (m_bGroupFixed != 0) {
            return;
        }
        const bool turned = isQuarterTurn(member->m_nGroupRot);
        if (turned) {
            SwapPosAndWH(member->m_ptGroupOrg, member->m_sizeGroup);
        }
        MapThroughGroup(*this, member->m_ptGroupOrg, member->m_sizeGroup, turned);
    });
}

void CFrame::ChangeObjectPosByRotateFlip()
{
    ForEachMember(this, [this](CFrame* member) {
        if (member->m_nType == kGroup) {
            member->ChangeObjectPosByRotateFlip();
            return;
        }
        if (m_bGroupFixed != 0) {
            return;
        }
        int32_t e = Degrees360(member->m_nGroupRot);
        const bool turned = e != 0;
        bool h = member->m_bFlipH != 0;
        bool v = member->m_bFlipV != 0;
        if (h) {
            e = MirroredTurn(e);
        }
        if (v) {
            e = FlippedTurn(e, turned);
        }
        const int32_t w = member->m_sizeGroup.width;
        const int32_t ht = member->m_sizeGroup.height;
        // The centre travels in sixteenths of a twip, so that three nested turns round once
        // instead of three times.
        BPoint p = Finer(CentreOf(member->m_ptGroupOrg, w, ht));
        for (uint32_t i = 0; i < m_arGroupPos.count(); ++i) {
            const GroupDocFramePosInfo& entry = m_arGroupPos[i];
            const BPoint c = Finer(CentreOf(entry.ptPos, entry.nWidth, entry.nHeight));
            // A group turns its content about its centre and then flips it there; each
            // flip reverses the sense of the turn carried so far.
            if (entry.nRotation != 0) {
                rotatePoints(c, &p, 1, entry.nRotation);
                e = Degrees360(int64_t{e} + entry.nRotation);
            }
            if (entry.bFlipV != 0) {
                flipVer(c, p);
                v = !v;
                e = ReflectedTurn(e);
            }
            if (entry.bFlipH != 0) {
                flipHor(c, p);
                h = !h;
                e = MirroredTurn(e);
            }
            if (e != 0 && entry.bFlipV != 0) {
                e = (e + 180) % 360;
            }
        }
        p = Coarser(p);
        member->m_nGroupRot = e != 0 && h != v ? 360 - e : e;
        member->m_bFlipH = h ? 1 : 0;
        member->m_bFlipV = v ? 1 : 0;
        member->m_ptGroupOrg = {Clamped(int64_t{p.x} - w / 2), Clamped(int64_t{p.y} - ht / 2)};
        if (!HasOwnTransform(*member) && isQuarterTurn(member->m_nGroupRot)) {
            SwapPosAndWH(member->m_ptGroupOrg, member->m_sizeGroup);
        }
        member->m_ptGroupCenter = CentreOf(member->m_ptGroupOrg, member->m_sizeGroup.width, member->m_sizeGroup.height);
        member->MakeObjectInfo();
    });
    MakeObjectInfo();
}

void CFrame::FixupObjs()
{
    int32_t minX = INT32_MAX;
    int32_t minY = INT32_MAX;
    int32_t maxX = INT32_MIN;
    int32_t maxY = INT32_MIN;
    GetMinMaxPos(minX, minY, maxX, maxY);
    const int32_t extentX = Clamped(int64_t{maxX} - minX);
    const int32_t extentY = Clamped(int64_t{maxY} - minY);
    double rx = 1.0;
    double ry = 1.0;
    GetRatio(rx, ry, extentX, extentY);
    const BPoint centre = CentreOf(m_ptGroupOrg, m_sizeGroup.width, m_sizeGroup.height);
    ForEachMember(this, [&](CFrame* member) {
        if (member->m_nType == kGroup) {
            member->FixupObjs();
        }
        if (m_bGroupFixed != 0) {
            return;
        }
        BPoint& origin = member->m_ptGroupOrg;
        FrameSize_Doc& size = member->m_sizeGroup;
        origin.y = Truncated(m_ptGroupOrg.y +
                             (static_cast<double>(origin.y) - minY) * m_sizeGroup.height / std::max(extentY, 1));
        origin.x = Truncated(m_ptGroupOrg.x +
                             (static_cast<double>(origin.x) - minX) * m_sizeGroup.width / std::max(extentX, 1));
        size.width = std::max(Truncated(size.width * rx), 1);
        size.height = std::max(Truncated(size.height * ry), 1);
        if (m_nGroupRot != 0) {
            BPoint corners[2] = {origin,
                                 {Clamped(int64_t{origin.x} + size.width), Clamped(int64_t{origin.y} + size.height)}};
            rotatePoints(centre, corners, 2, m_nGroupRot);
            const int64_t midX = (int64_t{corners[0].x} + corners[1].x) / 2;
            const int64_t midY = (int64_t{corners[0].y} + corners[1].y) / 2;
            origin = {Clamped(midX - size.width / 2), Clamped(midY - size.height / 2)};
        }
        member->m_ptGroupCenter = CentreOf(origin, size.width, size.height);
        const int32_t turned = member->m_nGroupRot + m_nGroupRot;
        member->m_nGroupRot = turned > 360 ? turned - 360 : turned;
    });
}

void CFrame::FixupSingleObj()
{
    ForEachMember(this, [](CFrame* member) {
        if (member->m_nType != kGroup) {
            return;
        }
        if (isQuarterTurn(member->m_nGroupRot)) {
            SwapPosAndWH(member->m_ptGroupOrg, member->m_sizeGroup);
        }
        const int32_t r = member->m_nGroupRot;
        int32_t e = member->m_bFlipH != 0 ? MirroredTurn(r) : r;
        if (member->m_bFlipV != 0) {
            e = FlippedTurn(e, r != 0);
        }
        member->m_nGroupRot = e;
    });
}

void CFrame::SetChildOffset()
{
    int64_t left = INT32_MAX;
    int64_t top = INT32_MAX;
    int64_t right = INT32_MIN;
    int64_t bottom = INT32_MIN;
    ForEachMember(this, [&](CFrame* member) {
        FrameShapeValues values;
        if (ReadFrameShapeValues(*member, values) && isQuarterTurn(Degrees360(values.rotation))) {
            member->SwapPosAndWH();
        }
        const BRect& r = member->m_rcFrame;
        left = std::min<int64_t>(left, r.left);
        top = std::min<int64_t>(top, r.top);
        right = std::max<int64_t>(right, r.right);
        bottom = std::max<int64_t>(bottom, r.bottom);
    });
    if (right < left || bottom < top) {
        return;
    }
    m_nChildX = static_cast<int32_t>(left);
    m_nChildY = static_cast<int32_t>(top);
    m_nChildW = Clamped(right - left);
    m_nChildH = Clamped(bottom - top);
}

namespace {

// One axis of a member's rectangle from the child box (origin `from`, extent `extent`) into
// the group's span. An extent below 1 counts as 1, as the group ratios do: a flat child box
// keeps its members at the group's edge instead of dividing by zero.
void MapAxis(int32_t& low, int32_t& high, int32_t from, int32_t extent, int32_t groupLow, int32_t groupExtent)
{
    const double scale = static_cast<double>(groupExtent) / std::max(extent, 1);
    const int32_t length = Extent(low, high);
    const int32_t mappedLow = low == -1 ? -1 : Truncated(groupLow + (static_cast<double>(low) - from) * scale);
    const int32_t mappedLength = length == -1 ? -1 : Truncated(length * scale);
    low = mappedLow;
    high = Clamped(int64_t{mappedLow} + mappedLength);
}

}  // namespace

void CFrame::SetTransform2D(CFrame* group)
{
    if (group == nullptr || group->m_nChildX == -1 || group->m_nChildW == -1) {
        return;
    }
    const BRect& g = group->m_rcFrame;
    MapAxis(m_rcFrame.left, m_rcFrame.right, group->m_nChildX, group->m_nChildW, g.left, Extent(g.left, g.right));
    MapAxis(m_rcFrame.top, m_rcFrame.bottom, group->m_nChildY, group->m_nChildH, g.top, Extent(g.top, g.bottom));
}

void CFrame::SetTransform2D()
{
    SetChildOffset();
    ForEachMember(this, [this](CFrame* member) {
        member->SetTransform2D(this);
        if (member->m_nType == kGroup) {
            member->SetTransform2D();
        }
    });
}

void CFrame::flipVer(const BPoint& centre, BPoint& point) { point.y = Clamped(2 * int64_t{centre.y} - point.y); }

void CFrame::flipHor(const BPoint& centre, BPoint& point) { point.x = Clamped(2 * int64_t{centre.x} - point.x); }

namespace {

// Twice the member's centre along one axis, nudged by one for an even extent, so that a
// reflection keeps the member on the same whole twips.
int64_t DoubledCentre(int32_t low, int32_t high)
{
    const int64_t extent = int64_t{high} - low;
    const int64_t c = (int64_t{low} + high) >= 0 ? (int64_t{low} + high) / 2 : -((-(int64_t{low} + high) + 1) / 2);
    return 2 * (c + (extent % 2 == 0 ? 1 : 0));
}

}  // namespace

int CFrame::groupMirror(int32_t a)
{
    int result = 0;
    ForEachMember(this, [&](CFrame* member) {
        const int64_t dx = a - DoubledCentre(member->m_rcFrame.left, member->m_rcFrame.right);
        ShiftFrame(member, Clamped(dx), 0);
        result |= member->mirror();
    });
    return result;
}

int CFrame::groupFlip(int32_t a)
{
    int result = 0;
    ForEachMember(this, [&](CFrame* member) {
        const int64_t dy = a - DoubledCentre(member->m_rcFrame.top, member->m_rcFrame.bottom);
        ShiftFrame(member, 0, Clamped(dy));
        result |= member->flip();
    });
    return result;
}

int CFrame::mirror()
{
    switch (m_nType) {
        case kGroup: return groupMirror(Clamped(int64_t{m_rcFrame.left} + m_rcFrame.right));
        case kBasic:
        case kTable: return isPictureFrame() ? 1 : 0;
        default: return MirrorFrameObject(*this);
    }
}

int CFrame::flip()
{
    switch (m_nType) {
        case kGroup: return groupFlip(Clamped(int64_t{m_rcFrame.top} + m_rcFrame.bottom));
        case kBasic:
        case kTable: return isPictureFrame() ? 1 : 0;
        default: return FlipFrameObject(*this);
    }
}

void CFrame::SetSubFrameRelativePosition(float x, float y)
{
    m_fSubX = x;
    m_fSubY = y;
}

void CFrame::GetSubFrameRelativePosition(float& x, float& y) const
{
    x = m_fSubX;
    y = m_fSubY;
}
