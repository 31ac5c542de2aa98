// Nested groups through the page export: the templates a page holds for the members of a
// group read in from a file, judged by the numpy model of the group transforms on what the
// viewer is given (rectangle, turn and flips), and the brackets the group's tags put round
// them.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "group_nests.h"
#include "model/kdw_composer.h"
#include "model/kdw_link.h"
#include "model/kdw_page.h"
#include "model/kdw_template.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/frame.h"
#include "wordproc/kdw_export.h"
#include "wordproc_fixture.h"

namespace {

using namespace group_testing;

class GroupExport : public wordproc_testing::WordDoc {
protected:
    void SetUp() override
    {
        WordDoc::SetUp();
        exporter = std::make_unique<CKDWExport>();
        composer = std::make_unique<KDWComposer>();
        page = composer->AddPage();
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override
    {
        ClearPage();
        composer.reset();
        exporter.reset();
        WordDoc::TearDown();
    }
    void ClearPage()
    {
        for (uint32_t i = 0; page != nullptr && i < page->dataObjects.count(); ++i) {
            KDWDelete(page->dataObjects[i]);
        }
        if (page != nullptr) {
            page->dataObjects.resize(0);
        }
    }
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

    std::unique_ptr<CKDWExport> exporter;
    std::unique_ptr<KDWComposer> composer;
    KDWPage* page = nullptr;
};

// The page export skips a frame whose rectangle ends above or left of the page's origin, a
// group with all its members: a nest's turns can carry a member or a member group there.
bool Exported(const CFrame* f) { return f->m_rcFrame.bottom >= 0 && f->m_rcFrame.right >= 0; }

// The brackets a group should export as: its members in order, a member group in its own.
std::string BracketsOf(CFrame* group)
{
    if (!Exported(group)) {
        return "";
    }
    std::string out = "g";
    for (CFrame* m : Members(group)) {
        out += m->m_nType == CFrame::kGroup ? BracketsOf(m) : (Exported(m) ? "t" : "");
    }
    return out + "e";
}

// For each leaf in depth-first order, whether the export writes it.
void ExportedLeaves(CFrame* group, bool kept, std::vector<bool>& out)
{
    kept = kept && Exported(group);
    for (CFrame* m : Members(group)) {
        if (m->m_nType == CFrame::kGroup) {
            ExportedLeaves(m, kept, out);
        } else {
            out.push_back(kept && Exported(m));
        }
    }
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
// turn record and flipped by its flip record (1 horizontal, 2 vertical, 3 both).
LeafResult Drawn(const KDWTemplate& tmpl)
{
    const BRect rect(tmpl.x, tmpl.y, tmpl.x + tmpl.width, tmpl.y + tmpl.height);
    const int rotation = ValueOf<KDWTmplPropRotate>(tmpl, 0);
    const int flip = ValueOf<KDWTmplPropFlip>(tmpl, 1);
    return {rect, DrawnOutline(rect, rotation, flip & 1, (flip >> 1) & 1)};
}

TEST_F(GroupExport, NestedMembersAreExportedWhereTheTransformModelPutsThem)
{
    size_t judged = 0, skipped = 0;
    JudgeNests(true, [&](CFrame* outer) {
        Export(outer);
        EXPECT_EQ(Brackets(), BracketsOf(outer)) << "each member inside its own group's tags";
        std::vector<bool> kept;
        ExportedLeaves(outer, true, kept);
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

}  // namespace
