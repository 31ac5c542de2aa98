// Seeded nests of groups three deep for the group tests: the frames and the Python literal
// that group_model.py composes, the order a group is read in, the outline a member's
// rectangle, turn and flips draw, and the judge that holds every leaf of every nest to the
// model. Header only: the document's mapping and the page export share it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "wordproc/drawing/shape.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc_fixture.h"

namespace group_testing {

struct Box {
    int32_t x, y, w, h;
};

inline CFrame* Leaf(Box b, int32_t rotation = 0, int flipH = 0, int flipV = 0)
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

// A rectangle preset shape of the frame's rectangle carrying the rotation and flips (pair A
// on the graphic attributes, pair B on the shape).
inline CShape* GiveShape(CFrame* f, int32_t rotation, int flipVA = 0, int flipHA = 0, int flipVB = 0, int flipHB = 0)
{
    CShape* shape = CShape::createShape(1, f->m_rcFrame, false, false);
    EXPECT_NE(shape, nullptr);
    if (shape == nullptr) {
        return nullptr;
    }
    shape->m_nRotation = rotation;
    shape->m_bFlip1 = static_cast<uint8_t>(flipVA);
    shape->m_bFlip2 = static_cast<uint8_t>(flipHA);
    shape->flipVertical = static_cast<uint8_t>(flipVB);
    shape->flipHorizontal = static_cast<uint8_t>(flipHB);
    f->setShape(shape);
    return shape;
}

inline CFrame* Group(Box b, const std::vector<CFrame*>& members, int32_t rotation = 0, int flipH = 0, int flipV = 0)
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
inline void ReadOrder(CFrame* outer)
{
    outer->MakeGroupInfo();
    outer->GetGroupRatio();
    outer->SwapGroupWidthHeightByRotate();
    ASSERT_EQ(outer->SaveGroupInfo(nullptr), 1);
    outer->ChangeObjectPosAndWidthHeight();
    outer->ChangeObjectPosByRotateFlip();
}

inline std::vector<CFrame*> Members(CFrame* group)
{
    std::vector<CFrame*> out;
    for (CFrame* f = group->getChildList()->getFirst(); f != nullptr; f = group->getChildList()->getNext(f)) {
        out.push_back(f);
    }
    return out;
}

inline std::vector<CFrame*> LeavesInOrder(CFrame* group)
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

// ---------------------------------------------------------------------------------------
// Seeded nests three deep. Family 0: turns in steps of 30 degrees, each group scaled the same
// both ways (a turned member stays a rectangle); family 1: quarter turns only, each group
// scaled on its own per axis; family 2: as family 0 with every child space placed far left of
// and above 0, as a file may give it (the outermost group's box stays on the page). Places and sizes lie on a grid of
// 128 twips and scales are quarters, so that three levels of scaling leave every size and centre whole: what stays off
// the model is the rounding of turned points. Shaped leaves carry their turn and flips on a rectangle preset shape of
// their box, as an exported drawing does; the seed draws the same nest either way.
struct Nest {
    static constexpr int32_t kGrid = 128;
    static constexpr int32_t kNegativeChildSpace = -128 * kGrid;
    std::mt19937 rng;
    int family;
    bool shaped;
    std::vector<CFrame*> leaves;

    Nest(uint32_t seed, int kind, bool withShapes = false) : rng(seed), family(kind), shaped(withShapes) {}

    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    int32_t Turn() { return family != 1 ? 30 * Pick(0, 11) : 90 * Pick(0, 3); }
    int32_t ChildPlace() { return kGrid * Pick(0, 31) + (family == 2 ? kNegativeChildSpace : 0); }
    int Flip() { return Pick(0, 1); }

    CFrame* MakeLeaf(std::ostringstream& out)
    {
        const int32_t x = ChildPlace();
        const int32_t y = ChildPlace();
        const Box b{x, y, kGrid * Pick(1, 12), kGrid * Pick(1, 12)};
        const int32_t r = Turn();
        const int fh = Flip();
        const int fv = Flip();
        out << "('l', (" << b.x << ", " << b.y << ", " << b.w << ", " << b.h << "), " << r << ", " << fh << ", " << fv
            << ")";
        CFrame* f = nullptr;
        if (shaped) {
            f = Leaf(b);
            GiveShape(f, r, 0, 0, fv, fh);
        } else {
            f = Leaf(b, r, fh, fv);
        }
        leaves.push_back(f);
        return f;
    }

    // A group of 1 to 3 leaves and, above the innermost level, one more group; its box in
    // its parent's space (the page for the outermost) scaled from its members' extent.
    CFrame* MakeGroup(int depth, std::ostringstream& out, bool outermost = false)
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
        int32_t lowX = INT32_MAX, lowY = INT32_MAX, highX = INT32_MIN, highY = INT32_MIN;
        for (CFrame* m : members) {
            lowX = std::min(lowX, m->m_rcFrame.left);
            lowY = std::min(lowY, m->m_rcFrame.top);
            highX = std::max(highX, m->m_rcFrame.right);
            highY = std::max(highY, m->m_rcFrame.bottom);
        }
        static constexpr double kScales[] = {0.5, 0.75, 1.25, 1.5, 2.0};
        const double sx = kScales[Pick(0, 4)];
        const double sy = family != 1 ? sx : kScales[Pick(0, 4)];
        int32_t w = static_cast<int32_t>((highX - lowX) * sx);
        int32_t h = static_cast<int32_t>((highY - lowY) * sy);
        const int32_t r = Turn();
        if (CFrame::isQuarterTurn(r)) {
            std::swap(w, h);
        }
        const int32_t x = outermost ? kGrid * Pick(0, 31) : ChildPlace();
        const int32_t y = outermost ? kGrid * Pick(0, 31) : ChildPlace();
        const Box b{x, y, w, h};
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

// What a member's result draws: its upright box turned about its centre by its rotation,
// then flipped there, corners in the order upright top-left, top-right, bottom-right,
// bottom-left. A turn or flip that does not belong with the member's new place shows here.
struct Outline {
    double x[4], y[4];
};

inline Outline DrawnOutline(const BRect& r, int32_t rotation, int flipH, int flipV)
{
    const double cx = (r.left + r.right) / 2.0;
    const double cy = (r.top + r.bottom) / 2.0;
    double w = r.right - r.left;
    double h = r.bottom - r.top;
    if (CFrame::isQuarterTurn(rotation)) {
        std::swap(w, h);
    }
    const double t = rotation * M_PI / 180.0;
    static constexpr int kCorner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    Outline out{};
    for (int i = 0; i < 4; ++i) {
        const double dx = kCorner[i][0] * w / 2.0;
        const double dy = kCorner[i][1] * h / 2.0;
        const double tx = dx * std::cos(t) - dy * std::sin(t);
        const double ty = dy * std::cos(t) + dx * std::sin(t);
        out.x[i] = cx + (flipH != 0 ? -tx : tx);
        out.y[i] = cy + (flipV != 0 ? -ty : ty);
    }
    return out;
}

inline Outline DrawnOutline(const CFrame& leaf)
{
    return DrawnOutline(leaf.m_rcFrame, leaf.m_nGroupRot, leaf.m_bFlipH, leaf.m_bFlipV);
}

// A leaf left out of the result (judged false: the page export skips it as lying above or
// left of the page) still takes its place in the model's line, and the model must put it
// there too.
struct LeafResult {
    BRect rect;
    Outline outline;
    bool judged = true;
};

// Builds the seeded nests (the first 13 of each family, all 1000 when
// VANTOR_GROUPS_EVERY_CASE is set; seed 12 is a nest whose centre drifts past a twip when
// each level's turn is rounded on its own), reads each in, hands its outer group to collect
// for the result of every leaf in depth-first order, and holds each result to the model:
// the rectangle within a twip, so each corner within its diagonal share.
inline void JudgeNests(bool shaped, const std::function<std::vector<LeafResult>(CFrame* outer)>& collect)
{
    const bool every = std::getenv("VANTOR_GROUPS_EVERY_CASE") != nullptr;
    const int perFamily = every ? 1000 : 13;
    char path[] = "/tmp/group-nests-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE* file = fdopen(fd, "w");
    ASSERT_NE(file, nullptr);
    std::vector<std::vector<LeafResult>> results;
    std::vector<std::string> names;
    std::vector<uint32_t> seeds;
    for (int family = 0; family < 3; ++family) {
        for (int i = 0; i < perFamily; ++i) {
            const uint32_t seed = static_cast<uint32_t>(1000 * family + i);
            seeds.push_back(seed);
            Nest nest(seed, family, shaped);
            std::ostringstream literal;
            CFrame* outer = nest.MakeGroup(3, literal, true);
            std::fprintf(file, "%s\n", literal.str().c_str());
            ReadOrder(outer);
            results.push_back(collect(outer));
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
        SCOPED_TRACE("seed " + std::to_string(seeds[judged]));
        std::istringstream values(line);
        for (const LeafResult& got : results[judged]) {
            double l = 0, t = 0, r = 0, b = 0;
            ASSERT_TRUE(values >> l >> t >> r >> b) << names[judged];
            if (!got.judged) {
                EXPECT_TRUE(r < 1.0 || b < 1.0) << names[judged] << " left out, but the model puts it on the page at "
                                                << l << " " << t << " " << r << " " << b;
                for (int value = 0; value < 8; ++value) {
                    ASSERT_TRUE(values >> l) << names[judged];
                }
                continue;
            }
            EXPECT_LE(std::fabs(got.rect.left - l), 1.0)
                << names[judged] << " got " << got.rect.left << " " << got.rect.top << " " << got.rect.right << " "
                << got.rect.bottom << " want " << l << " " << t << " " << r << " " << b;
            EXPECT_LE(std::fabs(got.rect.top - t), 1.0) << names[judged];
            EXPECT_LE(std::fabs(got.rect.right - r), 1.0) << names[judged];
            EXPECT_LE(std::fabs(got.rect.bottom - b), 1.0) << names[judged];
            for (int i = 0; i < 4; ++i) {
                double x = 0, y = 0;
                ASSERT_TRUE(values >> x >> y) << names[judged];
                EXPECT_LE(std::hypot(got.outline.x[i] - x, got.outline.y[i] - y), 2.5)
                    << names[judged] << " corner " << i << " drawn at " << got.outline.x[i] << " " << got.outline.y[i]
                    << " composed at " << x << " " << y;
            }
        }
        double extra = 0;
        EXPECT_FALSE(values >> extra) << names[judged] << ": the model has more leaves than were judged";
    }
    EXPECT_EQ(judged, results.size()) << "the model judged every nest";
}

}  // namespace group_testing
