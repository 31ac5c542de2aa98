#include "images_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

#include "ebase/tq_units.h"
#include "rt/mem_pool_seams.h"

namespace images_testing {

void ImagesTest::SetUpTestSuite()
{
    std::ifstream made(std::string(IMAGES_FIXTURES_DIR) + "/made");
    ASSERT_TRUE(made.good()) << "the fixtures are written by the build (target office_images_fixtures)";
}

void ScreenImagesTest::SetUp()
{
    ImagesTest::SetUp();
    gnLCDWidth = 480;
    gnLCDHeight = 800;
}

void ScreenImagesTest::TearDown()
{
    gnLCDWidth = gnLCDHeight = 0;
    ImagesTest::TearDown();
}

std::string ImagesTest::Fixture(const std::string& name) { return std::string(IMAGES_FIXTURES_DIR) + "/" + name; }

std::vector<uint8_t> ImagesTest::Bytes(const std::string& name) { return FileBytes(Fixture(name)); }

std::vector<uint8_t> ImagesTest::FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ImagesTest::WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

namespace {

bool FullSweeps()
{
    const char* full = std::getenv("VORN_PICTURE_SWEEPS_FULL");
    return full != nullptr && std::string(full) == "1";
}

}  // namespace

size_t SweepStep(size_t step) { return FullSweeps() ? step : 3 * step; }

int SweepRounds(int rounds) { return FullSweeps() ? rounds : rounds / 3; }

void ExpectHostileCopiesLeaveNothing(const std::string& name, const std::vector<uint8_t>& data, size_t step, int rounds,
                                     const std::function<void(const std::vector<uint8_t>& copy, int round)>& decode)
{
    step = SweepStep(step);
    rounds = SweepRounds(rounds);
    for (size_t cut = 1; cut < data.size(); cut += step) {
        std::vector<uint8_t> part(data.begin(), data.begin() + static_cast<long>(cut));
        const long before = rt::HeapPoolBlocksInUse();
        decode(part, -1);
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << name << " cut at " << cut;
    }
    std::mt19937 random(84);
    for (int round = 0; round < rounds && !data.empty(); ++round) {
        std::vector<uint8_t> mutated = data;
        for (int k = 0; k < 1 + round % 5; ++k) {
            mutated[random() % mutated.size()] = static_cast<uint8_t>(random());
        }
        const long before = rt::HeapPoolBlocksInUse();
        decode(mutated, round);
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << name << " round " << round;
    }
}

void ExpectRefusalsLeaveNothing(const std::string& name, long most, const std::function<void()>& decode)
{
    bool refused = true;
    for (long n = 1; refused && n < most; ++n) {
        const long before = rt::HeapPoolBlocksInUse();
        refused = dib_testing::WithRefusal(n, decode);
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << name << " refusing request " << n;
    }
    EXPECT_FALSE(refused) << name << ": requests still refused after " << most;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace images_testing
