#include "ftl/testing/power_cut_harness.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

#include <algorithm>

#include "testing/case_sample.h"

namespace vorn::ftl_test {

namespace {

uint64_t ops_of(const std::string& image) { return hw::PlexnandImage(image).plan().ops; }

struct JournalEntry {
    uint32_t step;
    uint64_t ops;
};

std::vector<JournalEntry> journal_entries(const std::string& path)
{
    std::vector<JournalEntry> entries;
    std::ifstream in(path);
    for (JournalEntry e{}; in >> e.step >> e.ops;)
        entries.push_back(e);
    return entries;
}

// The cut to replay alone, from the environment; 0 when none.
uint32_t cut_to_replay()
{
    const char* at = std::getenv("VORN_POWER_CUT_AT");
    return at ? uint32_t(std::strtoul(at, nullptr, 10)) : 0;
}

// The seed the points are drawn with: a named sweep's moves on with each commit.
uint64_t drawing_seed(const SampledPowerCuts& sweep)
{
    return sweep.sample.empty() ? sweep.seed : sweep.seed ^ case_sample::Draw(sweep.sample);
}

}  // namespace

const char* cut_mode_name(hw::CutMode mode)
{
    switch (mode) {
        case hw::CutMode::Done: return "done";
        case hw::CutMode::NotDone: return "not done";
        case hw::CutMode::Torn: return "torn";
    }
    return "?";
}

std::string cut_mode_label(hw::CutMode mode)
{
    switch (mode) {
        case hw::CutMode::Done: return "Done";
        case hw::CutMode::NotDone: return "NotDone";
        case hw::CutMode::Torn: return "Torn";
    }
    return "Unknown";
}

std::string cut_mode_test_name(const ::testing::TestParamInfo<hw::CutMode>& info) { return cut_mode_label(info.param); }

std::string cut_mode_shard_test_name(const ::testing::TestParamInfo<std::tuple<hw::CutMode, uint32_t>>& info)
{
    return cut_mode_label(std::get<0>(info.param)) + "_" + std::to_string(std::get<1>(info.param));
}

Journal::~Journal() { std::remove(path_.c_str()); }

void Journal::clear() const { std::ofstream(path_, std::ios::trunc); }

void Journal::completed(uint32_t step) const
{
    const uint64_t ops = hw::Board::current().get<hw::Plexnand>().image().plan().ops;
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    const std::string line = std::to_string(step) + " " + std::to_string(ops) + "\n";
    if (fd >= 0) {
        (void)!::write(fd, line.data(), line.size());
        ::close(fd);
    }
}

std::vector<uint32_t> Journal::read() const { return completed_before(UINT64_MAX); }

std::vector<uint32_t> Journal::completed_before(uint64_t op) const
{
    std::vector<uint32_t> steps;
    for (const JournalEntry& e : journal_entries(path_))
        if (e.ops < op)
            steps.push_back(e.step);
    return steps;
}

namespace {

// Every cut of a chip without faults, from one recorded run of the operation.
uint32_t replay_every_cut(const PowerCutScenario& scenario)
{
    uint32_t total = 0;
    for (hw::CutMode mode : scenario.modes) {
        SampledPowerCuts sweep;
        sweep.image = scenario.image;
        sweep.mode = mode;
        sweep.operation = scenario.operation;
        sweep.check = [&scenario](const CutPoint& at) { scenario.check(at.completed); };
        total = sweep_sampled_power_cuts(sweep);
        if (::testing::Test::HasFailure())
            break;
    }
    return total;
}

}  // namespace

uint32_t sweep_power_cuts(const PowerCutScenario& scenario)
{
    // Faults in the plan change as the chip meets them (a failure that happens once, a count
    // of operations that fail): a replay of recorded changes would not carry them to the cut.
    if (!hw::PlexnandImage(scenario.image).plan().holds_faults())
        return replay_every_cut(scenario);
    const std::string work = scenario.image + ".cut";
    const Journal journal(scenario.image + ".journal");
    hw::Phone phone;
    auto run_operation = [&]() {
        journal.clear();
        return phone.run(setup_for(work), [&](hw::Board&) { scenario.operation(journal); });
    };

    hw::PlexnandImage::copy(scenario.image, work);
    const uint64_t ops0 = ops_of(work);
    {
        // What the operation expects of itself counts here, where no cut ends it first.
        SCOPED_TRACE("the operation without a cut");
        journal.clear();
        run_checked(phone, work, [&](hw::Board&) { scenario.operation(journal); });
    }
    const uint32_t total = uint32_t(ops_of(work) - ops0);

    for (uint32_t k = 1; k <= total; ++k) {
        for (hw::CutMode mode : scenario.modes) {
            SCOPED_TRACE(::testing::Message()
                         << "power cut at flash operation " << k << " of " << total << ", " << cut_mode_name(mode));
            hw::PlexnandImage::copy(scenario.image, work);
            {
                hw::PlexnandImage cells(work);
                cells.plan().cut = std::make_pair(ops0 + k, mode);
                cells.save_plan();
            }
            const hw::RunResult cut = run_operation();
            EXPECT_EQ(cut.end, hw::RunEnd::PowerOff) << cut.detail;
            const std::vector<uint32_t> completed = journal.read();
            run_checked(phone, work, [&](hw::Board&) { scenario.check(completed); });
            if (::testing::Test::HasFailure())
                return total;
        }
    }
    std::remove(work.c_str());
    std::remove((work + ".plan").c_str());
    return total;
}

std::vector<uint32_t> sampled_cut_points(const SampledPowerCuts& sweep, uint32_t total)
{
    std::vector<uint32_t> points;
    if (const uint32_t at = cut_to_replay()) {
        points.push_back(at);
        return points;
    }
    if (sweep.choose)
        return sweep.choose(total);
    if (sweep.sample.empty())
        return sample_points(total, sweep.points, sweep.seed);
    return sweep_sample_points(sweep.sample, total, sweep.points, sweep.seed, sweep.shard, sweep.shards);
}

std::vector<uint32_t> sweep_sample_points(const std::string& sample, uint32_t total, uint32_t points, uint64_t seed,
                                          uint32_t shard, uint32_t shards)
{
    const std::vector<uint32_t> v =
        sample_points(total, case_sample::Whole(sample) ? 0 : points, seed ^ case_sample::Draw(sample));
    const size_t mine = (v.size() + shards - 1 - std::min<size_t>(shard, v.size())) / shards;
    case_sample::Record(case_sample::CurrentTest(), mine, total);
    return v;
}

std::vector<uint32_t> sample_points(uint32_t total, uint32_t points, uint64_t seed)
{
    std::vector<uint32_t> v;
    if (points == 0 || points >= total) {
        for (uint32_t k = 1; k <= total; ++k)
            v.push_back(k);
        return v;
    }
    std::mt19937_64 rng(seed);
    for (uint32_t i = 0; i < points; ++i) {
        const uint32_t lo = uint32_t(uint64_t{total} * i / points) + 1;
        const uint32_t hi = uint32_t(uint64_t{total} * (i + 1) / points);
        v.push_back(lo + uint32_t(rng() % (hi - lo + 1)));
    }
    return v;
}

uint32_t sweep_sampled_power_cuts(const SampledPowerCuts& sweep)
{
    // The cursor is the starting image brought forward to each cut; runs only read it.
    const std::string cursor_path = sweep.image + ".cursor";
    const std::string changes_path = sweep.image + ".changes";
    const Journal journal(sweep.image + ".journal");
    hw::Phone phone;

    hw::PlexnandImage::copy(sweep.image, cursor_path);
    const uint64_t ops0 = ops_of(cursor_path);
    journal.clear();
    {
        SCOPED_TRACE("the operation without a cut");
        const hw::RunSetup recorded = setup_with([&](hw::Plexnand& chip) {
            chip.attach_image(cursor_path, 1, hw::ImageUse::Discard);
            chip.image().record_changes(changes_path);
        });
        run_checked(phone, recorded, [&](hw::Board&) { sweep.operation(journal); });
        if (::testing::Test::HasFailure())
            return 0;
    }

    uint32_t total = 0;
    {
        hw::PlexnandChangeReader all(changes_path);
        for (hw::PlexnandChange c; all.next(c);)
            total = uint32_t(c.op - ops0);
    }
    const std::vector<uint32_t> points = sampled_cut_points(sweep, total);

    hw::PlexnandImage cursor(cursor_path);
    hw::PlexnandChangeReader changes(changes_path);
    hw::PlexnandChange next;
    bool more = changes.next(next);
    for (uint32_t i = sweep.shard; i < points.size(); i += sweep.shards) {
        const uint64_t op = ops0 + points[i];
        for (; more && next.op < op; more = changes.next(next))
            cursor.apply(next);
        std::vector<hw::PlexnandChange> cut;
        for (; more && next.op == op; more = changes.next(next))
            cut.push_back(next);
        CutPoint at{points[i], total, i, !cut.empty() && cut.front().erase, journal.completed_before(op)};
        SCOPED_TRACE(::testing::Message() << "power cut at flash operation " << at.op << " of " << total << " ("
                                          << (at.erase ? "an erase" : "a program") << ", " << cut_mode_name(sweep.mode)
                                          << ") while step " << at.completed.size() << " was under way; sample " << i
                                          << " of " << points.size() << " drawn with seed " << drawing_seed(sweep)
                                          << "; to replay it alone: VORN_POWER_CUT_AT=" << at.op);
        if (sweep.before_check)
            sweep.before_check(at);
        phone.power_cycle();
        const hw::RunSetup after_cut = setup_with([&](hw::Plexnand& chip) {
            chip.attach_image(cursor_path, 1, hw::ImageUse::Discard);
            for (const hw::PlexnandChange& c : cut)
                chip.apply(c, sweep.mode);
        });
        run_checked(phone, after_cut, [&](hw::Board&) { sweep.check(at); });
        if (::testing::Test::HasFailure())
            break;
        for (const hw::PlexnandChange& c : cut)
            cursor.apply(c);
    }
    std::remove(changes_path.c_str());
    std::remove(cursor_path.c_str());
    std::remove((cursor_path + ".plan").c_str());
    return total;
}

}  // namespace vorn::ftl_test
