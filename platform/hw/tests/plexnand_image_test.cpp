// The NAND image's record of changes and its private copies: what the power-cut sweeps
// rebuild the chip from.
#include "hw/models/plexnand_image.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace vorn::hw {
namespace {

using Page = std::array<uint8_t, PlexnandImage::kPageBytes>;

Page page_of(uint8_t seed)
{
    Page p{};
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = uint8_t(seed * 37 + i * 11 + (i >> 7));
    return p;
}

Page cells_of(const PlexnandImage& image, uint32_t block, uint32_t page)
{
    Page p{};
    image.read_page(block, page, p.data());
    return p;
}

class PlexnandImageChanges : public ::testing::Test {
protected:
    PlexnandImageChanges() { std::filesystem::create_directories(dir_); }
    ~PlexnandImageChanges() override { std::filesystem::remove_all(dir_); }
    std::string path(const char* name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_ =
        std::filesystem::path(::testing::TempDir()) / ("plexnand-image-" + std::to_string(getpid()));
};

TEST_F(PlexnandImageChanges, ReplayedChangesRebuildTheCells)
{
    const Page a = page_of(1), b = page_of(2);
    {
        PlexnandImage start(path("start.img"));
    }
    PlexnandImage::copy(path("start.img"), path("worked.img"));
    {
        PlexnandImage worked(path("worked.img"));
        worked.record_changes(path("changes"));
        worked.plan().ops = 1;
        worked.program(5, 0, a.data(), 0, PlexnandImage::kMainBytes);
        worked.program(5, 0, a.data() + PlexnandImage::kMainBytes, PlexnandImage::kMainBytes,
                       PlexnandImage::kSpareBytes);
        worked.plan().ops = 2;
        worked.program(5, 1, b.data(), 0, PlexnandImage::kPageBytes);
        worked.plan().ops = 3;
        worked.erase_pages(5, 0, PlexnandImage::kPagesPerBlock);
        worked.plan().ops = 4;
        worked.program(5, 0, b.data(), 0, PlexnandImage::kPageBytes);
    }
    PlexnandImage::copy(path("start.img"), path("rebuilt.img"));
    PlexnandImage rebuilt(path("rebuilt.img"));
    PlexnandChangeReader changes(path("changes"));
    std::vector<uint64_t> ops;
    for (PlexnandChange c; changes.next(c);) {
        ops.push_back(c.op);
        rebuilt.apply(c);
    }
    EXPECT_EQ(ops, (std::vector<uint64_t>{1, 1, 2, 3, 4}));
    const PlexnandImage worked(path("worked.img"));
    for (uint32_t page : {0u, 1u, 2u})
        EXPECT_EQ(cells_of(rebuilt, 5, page), cells_of(worked, 5, page)) << "page " << page;
}

TEST_F(PlexnandImageChanges, ACutLeavesTheWholeChangeNoneOrItsFirstHalf)
{
    const Page a = page_of(3);
    PlexnandImage image(path("cut.img"));
    PlexnandChange program{
        1, false, 7, 0, PlexnandImage::kMainBytes, 2, {a.begin(), a.begin() + PlexnandImage::kMainBytes}};
    image.apply(program, CutMode::NotDone);
    EXPECT_TRUE(image.page_blank(7, 2));
    image.apply(program, CutMode::Torn);
    const Page torn = cells_of(image, 7, 2);
    EXPECT_TRUE(std::equal(torn.begin(), torn.begin() + PlexnandImage::kMainBytes / 2, a.begin()));
    EXPECT_TRUE(
        std::all_of(torn.begin() + PlexnandImage::kMainBytes / 2, torn.end(), [](uint8_t c) { return c == 0xFF; }));

    for (uint32_t page = 0; page < PlexnandImage::kPagesPerBlock; ++page)
        image.program(8, page, a.data(), 0, PlexnandImage::kPageBytes);
    image.apply(PlexnandChange{2, true, 8, 0, PlexnandImage::kPagesPerBlock, 0, {}}, CutMode::Torn);
    EXPECT_TRUE(image.page_blank(8, PlexnandImage::kPagesPerBlock / 2 - 1));
    EXPECT_FALSE(image.page_blank(8, PlexnandImage::kPagesPerBlock / 2));
}

TEST_F(PlexnandImageChanges, ADiscardedRunLeavesTheFileAndItsPlanAsTheyWere)
{
    const Page a = page_of(4), b = page_of(5);
    {
        PlexnandImage kept(path("kept.img"));
        kept.program(9, 0, a.data(), 0, PlexnandImage::kPageBytes);
        kept.plan().ops = 10;
        kept.save_plan();
    }
    {
        PlexnandImage scratch(path("kept.img"), 1, ImageUse::Discard);
        EXPECT_EQ(cells_of(scratch, 9, 0), a);
        scratch.erase_pages(9, 0, 1);
        scratch.program(9, 1, b.data(), 0, PlexnandImage::kPageBytes);
        scratch.plan().ops = 99;
        scratch.save_plan();
        EXPECT_TRUE(scratch.page_blank(9, 0));
        EXPECT_EQ(cells_of(scratch, 9, 1), b);
    }
    const PlexnandImage kept(path("kept.img"));
    EXPECT_EQ(cells_of(kept, 9, 0), a);
    EXPECT_TRUE(kept.page_blank(9, 1));
    EXPECT_EQ(kept.plan().ops, 10u);
}

// Every kind of fault the plan keeps counts as one, and the count of operations alone does not.
TEST(PlexnandFaultPlan, EachKindOfFaultItKeepsIsHeld)
{
    using Plan = PlexnandFaultPlan;
    // clang-format off
    struct { const char* what; std::function<void(Plan&)> add; } faults[] = {
        {"factory bad",     [](Plan& p) { p.factory_bad.insert(3); }},
        {"bad erase",       [](Plan& p) { p.bad_erase_blocks.insert(3); }},
        {"once erase",      [](Plan& p) { p.once_erase_blocks.insert(3); }},
        {"bad program",     [](Plan& p) { p.bad_program_pages.insert({3, Plan::kAnyPage}); }},
        {"once program",    [](Plan& p) { p.once_program_pages.insert({3, 1}); }},
        {"failing op",      [](Plan& p) { p.failing_ops.insert(7); }},
        {"late cache page", [](Plan& p) { p.late_cache_pages.insert({3, 1}); }},
        {"flip",            [](Plan& p) { p.flips[{3, 1, 0}] = 1; }},
        {"cut",             [](Plan& p) { p.cut = std::make_pair(uint64_t{5}, CutMode::Torn); }},
    };
    // clang-format on
    Plan none;
    EXPECT_FALSE(none.holds_faults());
    none.ops = 12;
    EXPECT_FALSE(none.holds_faults()) << "operations counted are no fault";
    for (const auto& f : faults) {
        Plan plan;
        f.add(plan);
        EXPECT_TRUE(plan.holds_faults()) << f.what;
        EXPECT_TRUE(Plan::parse(plan.serialize()).holds_faults()) << f.what << ", kept";
    }
}

}  // namespace
}  // namespace vorn::hw
