// A group moved or resized on the sheet takes its members along: every member at every depth
// keeps its place within the group, its anchor and (when a layout has set one) its frame
// moved as the group's are, and a resize scales the members from the group's old box into
// its new one as the group's layout scales children into its frame.
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

#include "sheetmodel/xls_gr_object_host.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetshapes/xls_shape_group.h"
#include "xls_shape_numbers.h"

namespace {

using Edges = std::array<int32_t, 4>;

// The anchor's edges in the sheet's pixels, with the offsets the host moves it by.
Edges AnchorEdges(xlsSheet* sheet, const xlsGRObject* object, bool absolute)
{
    Edges edges{};
    sheet->rangeToPos(object->getAnchor(), edges.data(), absolute);
    return edges;
}

// An edge of the old box's span taken into the new one's: by the same offset when the size
// is kept, else in proportion.
int32_t MapEdge(int32_t edge, int32_t from0, int32_t from1, int32_t to0, int32_t to1)
{
    const int64_t from = int64_t{from1} - from0;
    const int64_t to = int64_t{to1} - to0;
    if (from == 0 || from == to) {
        return sheet_numbers::Clamped(int64_t{edge} - from0 + to0);
    }
    return sheet_numbers::Clamped(std::llround(static_cast<double>(int64_t{edge} - from0) * to / from) + to0);
}

Edges MapBox(const Edges& box, const Edges& from, const Edges& to)
{
    Edges out{};
    for (size_t i = 0; i < 4; ++i) {
        const size_t low = i % 2;  // left with right, top with bottom
        out[i] = MapEdge(box[i], from[low], from[low + 2], to[low], to[low + 2]);
    }
    for (int32_t& edge : out) {
        edge = edge < 0 ? 0 : edge;
    }
    return out;
}

// A frame a layout set moves with the anchor, edge by edge, so that the next layout, which
// starts from the frame, finds the object where it now is.
void FollowWithFrame(xlsGRObject* object, const Edges& before, const Edges& after)
{
    const BRect& f = object->getFrame();
    if (f.left == 0 && f.top == 0 && f.right == 0 && f.bottom == 0) {
        return;
    }
    using sheet_numbers::Clamped;
    object->setFrame(
        BRect(Clamped(int64_t{f.left} + after[0] - before[0]), Clamped(int64_t{f.top} + after[1] - before[1]),
              Clamped(int64_t{f.right} + after[2] - before[2]), Clamped(int64_t{f.bottom} + after[3] - before[3])));
}

}  // namespace

std::vector<xlsGRObject*> xlsShapeGroup::getMembersAtEveryDepth() const
{
    std::vector<xlsGRObject*> all;
    std::unordered_set<const xlsGRObject*> seen{this};
    std::vector<std::pair<const xlsShapeGroup*, int>> open{{this, 0}};
    while (!open.empty()) {
        const auto [group, depth] = open.back();
        open.pop_back();
        for (xlsGRObject* member : group->getMembers()) {
            if (!seen.insert(member).second) {
                continue;
            }
            all.push_back(member);
            const xlsShapeGroup* inner = member->isGroup() ? dynamic_cast<const xlsShapeGroup*>(member) : nullptr;
            if (inner != nullptr && depth + 1 < kMaxNesting) {
                open.emplace_back(inner, depth + 1);
            }
        }
    }
    return all;
}

void xlsShapeGroup::move(xlsGRObjectHost* host, BRect rect)
{
    xlsSheet* sheet = getSheet();
    if (!isGroup() || sheet == nullptr) {
        xlsShape::move(host, rect);
        return;
    }
    const bool absolute = sheet->isAbsoluteAnchors();
    const std::vector<xlsGRObject*> members = getMembersAtEveryDepth();
    std::vector<Edges> placed;
    std::vector<Edges> framed;
    placed.reserve(members.size());
    framed.reserve(members.size());
    for (xlsGRObject* member : members) {
        placed.push_back(AnchorEdges(sheet, member, absolute));
        framed.push_back(AnchorEdges(sheet, member, false));
    }
    const Edges from = AnchorEdges(sheet, this, absolute);
    const Edges ownFrame = AnchorEdges(sheet, this, false);
    xlsShape::move(host, rect);
    const Edges to = AnchorEdges(sheet, this, absolute);
    FollowWithFrame(this, ownFrame, AnchorEdges(sheet, this, false));
    for (size_t i = 0; i < members.size(); ++i) {
        xlsGRObject* member = members[i];
        host->objectChanged(member);  // where it was
        const Edges moved = MapBox(placed[i], from, to);
        sheet->posToRange(member->getAnchor(), moved.data(), absolute);
        FollowWithFrame(member, framed[i], AnchorEdges(sheet, member, false));
        host->objectChanged(member);
    }
}
