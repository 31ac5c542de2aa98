// Nested groups through the page export: the templates a page holds for the members of a
// group read in from a file, judged by the numpy model of the group transforms on what the
// viewer is given (rectangle, turn and flips), and the brackets the group's tags put round
// them.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "export_page_fixture.h"
#include "group_nests.h"
#include "model/kdw_composer.h"
#include "model/kdw_link.h"
#include "model/kdw_page.h"
#include "model/kdw_template.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/frame.h"
#include "wordproc/kdw_export.h"

namespace {

using namespace group_testing;

class GroupExport : public wordproc_testing::ExportPageDoc {
protected:
    // The group exported alone onto a cleared page.
    void Export(CFrame* group)
    {
        ClearPage();
        exporter->SetAFrame(page, nullptr, group);
    }
    std::vector<KDWTemplate*> Templates() const
    {
        std::vector<KDWTemplate*> out;
        for (uint32_t i = 0; i < page->dataObjects.count(); ++i) {
            if (page->dataObjects[i]->GetType() == kKDWTemplate) {
                out.push_back(static_cast<KDWTemplate*>(page->dataObjects[i]));
            }
        }
        return out;
    }
    // The page's records in order: 'g' and 'e' for a group's begin and end tags, 't' for a
    // template, '?' for anything else.
    std::string Brackets() const
    {
        std::string out;
        for (uint32_t i = 0; i < page->dataObjects.count(); ++i) {
            KDWData* data = page->dataObjects[i];
            if (data->GetType() == kKDWTemplate) {
                out += 't';
            } else if (data->GetType() == kKDWTag && static_cast<KDWTag*>(data)->tagKind == CKDWExport::kGroupBegin) {
                out += 'g';
            } else if (data->GetType() == kKDWTag && static_cast<KDWTag*>(data)->tagKind == CKDWExport::kGroupEnd) {
                out += 'e';
            } else {
                out += '?';
            }
        }
        return out;
    }
};

// The page export skips a frame whose rectangle ends above or left of the page's origin: a
// nest's turns can carry a member there. A member group's rectangle lies in its parent's
// child space, so only the outermost group and the leaves are held to the page.
bool OnThePage(const CFrame* f) { return f->m_rcFrame.bottom >= 0 && f->m_rcFrame.right >= 0; }

// The brackets a member group should export as: its members in order, a member group in its
// own.
std::string BracketsOfMembers(CFrame* group)
{
    std::string out = "g";
    for (CFrame* m : Members(group)) {
        out += m->m_nType == CFrame::kGroup ? BracketsOfMembers(m) : (OnThePage(m) ? "t" : "");
    }
    return out + "e";
}

std::string BracketsOf(CFrame* outer) { return OnThePage(outer) ? BracketsOfMembers(outer) : ""; }

// For each leaf in depth-first order, whether the export writes it.
std::vector<bool> ExportedLeaves(CFrame* outer)
{
    std::vector<bool> out;
    for (CFrame* leaf : LeavesInOrder(outer)) {
        out.push_back(OnThePage(outer) && OnThePage(leaf));
    }
    return out;
}

// A value record of the template, 0 when it has none (the viewer's default for turn and flip).
template <class Prop>
int ValueOf(const KDWTemplate& tmpl, uint16_t kind)
{
    for (uint32_t i = 0; i < tmpl.props.count(); ++i) {
        if (tmpl.props[i]->kind == kind) {
            return static_cast<const Prop*>(tmpl.props[i])->value;
        }
    }
    return 0;
}

// What the viewer is told to draw: the template's page rectangle in twips, turned by its
// turn record and flipped by its flip record (2 horizontal, 1 vertical, 3 both).
LeafResult Drawn(const KDWTemplate& tmpl)
{
    const BRect rect(tmpl.x, tmpl.y, tmpl.x + tmpl.width, tmpl.y + tmpl.height);
    const int rotation = ValueOf<KDWTmplPropRotate>(tmpl, 0);
    const int flip = ValueOf<KDWTmplPropFlip>(tmpl, 1);
    return {rect, DrawnOutline(rect, rotation, (flip >> 1) & 1, flip & 1)};
}

TEST_F(GroupExport, NestedMembersAreExportedWhereTheTransformModelPutsThem)
{
    size_t judged = 0, skipped = 0;
    JudgeNests(true, [&](CFrame* outer) {
        Export(outer);
        EXPECT_EQ(Brackets(), BracketsOf(outer)) << "each member inside its own group's tags";
        const std::vector<bool> kept = ExportedLeaves(outer);
        const std::vector<KDWTemplate*> templates = Templates();
        std::vector<LeafResult> leaves;
        size_t next = 0;
        for (bool exported : kept) {
            if (!exported || next >= templates.size()) {
                leaves.push_back({BRect(), Outline{}, false});
                ++skipped;
                continue;
            }
            const KDWTemplate* tmpl = templates[next++];
            EXPECT_EQ(tmpl->shapeType, 1) << "the leaf's rectangle preset";
            leaves.push_back(Drawn(*tmpl));
            ++judged;
        }
        EXPECT_EQ(next, templates.size()) << "a template for each leaf on the page, no more";
        return leaves;
    });
    // Most members lie on the page, so the export is judged on them, not on its skips.
    EXPECT_GT(judged, 8 * skipped) << judged << " judged, " << skipped << " off the page";

    // Members spanning 0 to 1000, the group 1500 wide: the child at 500 is exported at 750.
    std::vector<CFrame*> members;
    for (Box b : {Box{0, 0, 100, 1000}, Box{500, 0, 100, 100}, Box{900, 0, 100, 100}}) {
        members.push_back(Leaf(b));
        GiveShape(members.back(), 0);
    }
    std::unique_ptr<CFrame> group(Group({0, 0, 1500, 1000}, members));
    ReadOrder(group.get());
    Export(group.get());
    ASSERT_EQ(Brackets(), "gttte");
    const KDWTemplate* child = Templates().at(1);
    EXPECT_EQ(child->x, 750);
    EXPECT_EQ(child->width, 150);
    EXPECT_EQ(child->y, 0);
    EXPECT_EQ(child->height, 100);
    const KDWTemplate* last = Templates().at(2);
    EXPECT_EQ(last->x, 1350) << "the member ending the span ends the group";
    EXPECT_EQ(last->x + last->width, 1500);
}

// A member group's rectangle stays in its parent's child space, which a file may put left of
// and above 0: its members lie on the page all the same, and are exported.
TEST_F(GroupExport, MemberGroupInNegativeChildSpaceKeepsItsMembers)
{
    CFrame* inner = Leaf({-3000, -3000, 1000, 1000});
    GiveShape(inner, 0);
    CFrame* beside = Leaf({-2000, -2000, 1000, 1000});
    GiveShape(beside, 0);
    CFrame* innerGroup = Group({-3000, -3000, 1000, 1000}, {inner});
    std::unique_ptr<CFrame> outer(Group({1000, 1000, 2000, 2000}, {innerGroup, beside}));
    ReadOrder(outer.get());
    ASSERT_EQ(inner->m_rcFrame, BRect(1000, 1000, 2000, 2000)) << "the member lies on the page";
    ASSERT_LT(innerGroup->m_rcFrame.right, 0) << "its group's record is in child space";
    Export(outer.get());
    EXPECT_EQ(Brackets(), "ggtete");
    ASSERT_EQ(Templates().size(), 2u);
    EXPECT_EQ(Templates()[0]->x, 1000);
    EXPECT_EQ(Templates()[0]->y, 1000);
    EXPECT_EQ(Templates()[1]->x, 2000);
}

}  // namespace
