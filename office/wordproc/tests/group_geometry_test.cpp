// Group geometry: nested groups read from files mapped into page rectangles (judged by a
// numpy model of the group transforms), the records, ratios and swaps they are built of,
// the child-space mapping, and the whole-group mirror and flip.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc_fixture.h"

namespace {

class GroupGeometry : public base_testing::EngineBase {};

struct Box {
    int32_t x, y, w, h;
};

CFrame* Leaf(Box b, int32_t rotation = 0, int flipH = 0, int flipV = 0)
{
    auto* f = new CFrame();
    f->m_nType = CFrame::kRect;
    f->m_rcFrame = BRect(b.x, b.y, b.x + b.w, b.y + b.h);
    // Without a shape the record keeps the rotation and flips the importer left in it.
    f->m_nGroupRot = rotation;
    f->m_bFlipH = flipH;
    f->m_bFlipV = flipV;
    return f;
}

CFrame* Group(Box b, const std::vector<CFrame*>& members, int32_t rotation = 0, int flipH = 0, int flipV = 0)
{
    CFrame* g = Leaf(b, rotation, flipH, flipV);
    g->m_nType = CFrame::kGroup;
    auto* list = new CFrameList();
    for (CFrame* m : members) {
        list->insertAtTail(m);
    }
    g->m_pContent = list;
    return g;
}

// The order a group is read in from a Word 97 or DOCX file, on the outermost group.
void ReadOrder(CFrame* outer)
{
    outer->MakeGroupInfo();
    outer->GetGroupRatio();
    outer->SwapGroupWidthHeightByRotate();
    ASSERT_EQ(outer->SaveGroupInfo(nullptr), 1);
    outer->ChangeObjectPosAndWidthHeight();
    outer->ChangeObjectPosByRotateFlip();
}

std::vector<CFrame*> Members(CFrame* group)
{
    std::vector<CFrame*> out;
    for (CFrame* f = group->getChildList()->getFirst(); f != nullptr; f = group->getChildList()->getNext(f)) {
        out.push_back(f);
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// Seeded nests three deep. Family 0: turns in steps of 30 degrees, each group scaled the same
// both ways (a turned member stays a rectangle); family 1: quarter turns only, each group
// scaled on its own per axis. Places and sizes lie on a grid of 128 twips and scales are
// quarters, so that three levels of scaling leave every size and centre whole: what stays
// off the model is the rounding of turned points.
struct Nest {
    static constexpr int32_t kGrid = 128;
    std::mt19937 rng;
    int family;
    std::vector<CFrame*> leaves;

    Nest(uint32_t seed, int kind) : rng(seed), family(kind) {}

    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    int32_t Turn() { return family == 0 ? 30 * Pick(0, 11) : 90 * Pick(0, 3); }
    int Flip() { return Pick(0, 1); }

    CFrame* MakeLeaf(std::ostringstream& out)
    {
        const Box b{kGrid * Pick(0, 31), kGrid * Pick(0, 31), kGrid * Pick(1, 12), kGrid * Pick(1, 12)};
        const int32_t r = Turn();
        const int fh = Flip();
        const int fv = Flip();
        out << "('l', (" << b.x << ", " << b.y << ", " << b.w << ", " << b.h << "), " << r << ", " << fh << ", " << fv
            << ")";
        CFrame* f = Leaf(b, r, fh, fv);
        leaves.push_back(f);
        return f;
    }

    // A group of 1 to 3 leaves and, above the innermost level, one more group; its box in
    // its parent's space (the page for the outermost) scaled from its members' extent.
    CFrame* MakeGroup(int depth, std::ostringstream& out)
    {
        std::vector<CFrame*> members;
        std::vector<std::string> literals;
        const int count = Pick(1, 3);
        for (int i = 0; i < count; ++i) {
            std::ostringstream one;
            members.push_back(MakeLeaf(one));
            literals.push_back(one.str());
        }
        if (depth > 1) {
            std::ostringstream one;
            CFrame* inner = MakeGroup(depth - 1, one);
            const int at = Pick(0, count);
            members.insert(members.begin() + at, inner);
            literals.insert(literals.begin() + at, one.str());
        }
        int32_t lowX = INT32_MAX, lowY = INT32_MAX, highX = 0, highY = 0;
        for (CFrame* m : members) {
            lowX = std::min(lowX, m->m_rcFrame.left);
            lowY = std::min(lowY, m->m_rcFrame.top);
            highX = std::max(highX, m->m_rcFrame.right);
            highY = std::max(highY, m->m_rcFrame.bottom);
        }
        static constexpr double kScales[] = {0.5, 0.75, 1.25, 1.5, 2.0};
        const double sx = kScales[Pick(0, 4)];
        const double sy = family == 0 ? sx : kScales[Pick(0, 4)];
        int32_t w = static_cast<int32_t>((highX - lowX) * sx);
        int32_t h = static_cast<int32_t>((highY - lowY) * sy);
        const int32_t r = Turn();
        if (CFrame::isQuarterTurn(r)) {
            std::swap(w, h);
        }
        const Box b{kGrid * Pick(0, 31), kGrid * Pick(0, 31), w, h};
        const int fh = Flip();
        const int fv = Flip();
        out << "('g', (" << b.x << ", " << b.y << ", " << b.w << ", " << b.h << "), " << r << ", " << fh << ", " << fv
            << ", [";
        for (size_t i = 0; i < literals.size(); ++i) {
            out << (i > 0 ? ", " : "") << literals[i];
        }
        out << "])";
        return Group(b, members, r, fh, fv);
    }
};

std::vector<CFrame*> LeavesInOrder(CFrame* group)
{
    std::vector<CFrame*> out;
    for (CFrame* m : Members(group)) {
        if (m->m_nType == CFrame::kGroup) {
            for (CFrame* f : LeavesInOrder(m)) {
                out.push_back(f);
            }
        } else {
            out.push_back(m);
        }
    }
    return out;
}

TEST_F(GroupGeometry, NestedGroupsMatchTheTransformModel)
{
    const bool every = std::getenv("VANTOR_GROUPS_EVERY_CASE") != nullptr;
    const int perFamily = every ? 1000 : 12;
    char path[] = "/tmp/group-nests-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE* file = fdopen(fd, "w");
    std::vector<std::vector<BRect>> results;
    std::vector<std::string> names;
    for (int family = 0; family < 2; ++family) {
        for (int i = 0; i < perFamily; ++i) {
            Nest nest(static_cast<uint32_t>(1000 * family + i), family);
            std::ostringstream literal;
            CFrame* outer = nest.MakeGroup(3, literal);
            std::fprintf(file, "%s\n", literal.str().c_str());
            ReadOrder(outer);
            std::vector<BRect> rects;
            for (CFrame* leaf : LeavesInOrder(outer)) {
                rects.push_back(leaf->m_rcFrame);
            }
            results.push_back(rects);
            names.push_back(literal.str());
            delete outer;
        }
    }
    std::fclose(file);
    std::istringstream model(wordproc_testing::RunPython("import sys\nsys.argv = ['model', '" + std::string(path) +
                                                         "']\nexec(open('" WORDPROC_TESTS_DIR
                                                         "/group_model.py').read())"));
    std::remove(path);
    std::string line;
    size_t judged = 0;
    for (; judged < results.size() && std::getline(model, line); ++judged) {
        std::istringstream values(line);
        for (const BRect& got : results[judged]) {
            double l = 0, t = 0, r = 0, b = 0;
            ASSERT_TRUE(values >> l >> t >> r >> b) << names[judged];
            EXPECT_LE(std::fabs(got.left - l), 1.0)
                << names[judged] << " got " << got.left << " " << got.top << " " << got.right << " " << got.bottom
                << " want " << l << " " << t << " " << r << " " << b;
            EXPECT_LE(std::fabs(got.top - t), 1.0) << names[judged];
            EXPECT_LE(std::fabs(got.right - r), 1.0) << names[judged];
            EXPECT_LE(std::fabs(got.bottom - b), 1.0) << names[judged];
        }
    }
    EXPECT_EQ(judged, results.size()) << "the model judged every nest";
}

}  // namespace
