// The simulator as scripts/run uses it: a scene from the command line, the boot log and
// the screen saved next to each other. The screen is read back by netpbm's pngtopnm.
#include "hw/testing/signing_key.h"
#include "sim_run.h"
#include "tools_common/run_command.h"
#include "vorn_sim/repeat_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Outcome {
    int exit_code;
    std::string log;      // out/boot.log
    std::string ppm;      // out/screen.png as pngtopnm decodes it
    std::string printed;  // what it printed on its standard output
};

// A phone as the factory leaves it, made once: a blank NAND stops the boot loader at its
// first flash use.
const std::string& factory_nand()
{
    static const std::string path = [] {
        const std::string p = ::testing::TempDir() + "vorn-sim-factory-" + std::to_string(getpid()) + ".img";
        EXPECT_EQ(std::system((std::string(VORN_MKFLASH_PATH) + " --quiet " + p).c_str()), 0);
        std::atexit([] {
            const std::string q = ::testing::TempDir() + "vorn-sim-factory-" + std::to_string(getpid()) + ".img";
            std::remove(q.c_str());
            std::remove((q + ".plan").c_str());
        });
        return p;
    }();
    return path;
}

bool copy_factory_nand(const std::string& nand)
{
    return std::system(("cp --sparse=always " + factory_nand() + " " + nand + " && cp " + factory_nand() + ".plan " +
                        nand + ".plan")
                           .c_str()) == 0;
}

// A run to its end; `options` are words apart.
Outcome simulate(const std::string& options)
{
    std::istringstream words(options);
    sim_run::SimRun run(copy_factory_nand,
                        {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()});
    const std::optional<int> status = run.wait_for_end();
    return {status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1, run.boot_log(),
            vorn::tools::run_command("pngtopnm " + run.folder() + "/screen.png 2>/dev/null").out, run.printed()};
}

// The pixel at (x, y) of a 480 x 800 binary PPM, as 0xRRGGBB.
uint32_t pixel(const std::string& ppm, unsigned x, unsigned y)
{
    const size_t at = std::string("P6\n480 800\n255\n").size() + (size_t{y} * 480 + x) * 3;
    if (ppm.size() < at + 3)
        return 0xFFFFFFFF;
    return uint32_t(uint8_t(ppm[at])) << 16 | uint32_t(uint8_t(ppm[at + 1])) << 8 | uint8_t(ppm[at + 2]);
}

TEST(VornSim, ANormalBootSavesItsScreenBesideItsLog)
{
    const Outcome o = simulate("");
    EXPECT_EQ(o.exit_code, 0);
    EXPECT_NE(o.log.find("SelectBootingMode: Boot Mode = 1...\n"), std::string::npos) << o.log;
    ASSERT_FALSE(o.ppm.empty()) << "no screen.png, or pngtopnm (netpbm) is missing";
    EXPECT_EQ(pixel(o.ppm, 240, 400), 0x009A9Cu) << "the boot picture of the resource area (RGB565 0x04D3)";
}

TEST(VornSim, TheDownloadKeysShowTheDownloadScreen)
{
    const Outcome o = simulate("--key 4 --key 6");
    EXPECT_NE(o.log.find("SelectBootingMode: Boot Mode = 10...\n"), std::string::npos) << o.log;
    EXPECT_EQ(pixel(o.ppm, 0, 0), 0x0000FFu) << "the blue border";
    EXPECT_EQ(pixel(o.ppm, 8 * 16 + 2, 5 * 32 + 2), 0xFF0000u) << "red text";
}

TEST(VornSim, AChargerBootsTheChargingMode)
{
    const Outcome o = simulate("--cable charger --power-on-reason charger --power-key-ms 0");
    EXPECT_NE(o.log.find("SelectBootingMode: Boot Mode = 2...\n"), std::string::npos) << o.log;
    EXPECT_NE(o.log.find("TA charging enble\n"), std::string::npos);
}

TEST(VornSim, WithNoReasonToBeOnThePhoneSwitchesItselfOff)
{
    const Outcome o = simulate("--power-on-reason none --power-key-ms 0");
    EXPECT_EQ(o.exit_code, 0) << "powering off is something a phone does";
    EXPECT_NE(o.log.find("Abnormal boot status=0\n"), std::string::npos) << o.log;
}

TEST(VornSim, SceneOptionsAreChecked)
{
    for (const char* bad :
         {"--cable hdmi", "--key 9", "--panel 4", "--cable-adc 32", "--power-on-reason", "--nand /nonexistent.img"})
        EXPECT_EQ(simulate(bad).exit_code, 2) << bad;
}

// The boot ROM's side of secure boot as the command line sets it, from power-on through a
// chain signed for the fused key: the stages check with the key the ROM's context holds,
// and the first stage, which hands revision 1 on, finds it only where revision 1 keeps it.
TEST(VornSim, TheBootRomContextOptionsReachTheChain)
{
    const vorn::hw::testing::SigningKey key;
    struct BootRomOption {
        const char* options;
        bool boots;  // nandboot runs and starts mainboot; else the run halts in preboot
    } cases[] = {
        {"--fuse-key KEY", true},
        {"--fuse-key KEY --empty-rom-context", false},
        {"--fuse-key KEY --chip-revision 2", false},
        {"--chip-revision 2", true},
    };
    auto signed_nand = [&key](const std::string& nand) {
        return std::system((std::string(VORN_MKFLASH_PATH) + " --quiet --stage-sign-key " + key.pem_path() + " " + nand)
                               .c_str()) == 0;
    };
    for (const BootRomOption& c : cases) {
        std::istringstream words(c.options);
        std::vector<std::string> options{"--time-limit", "5"};
        for (std::string word; words >> word;)
            options.push_back(word == "KEY" ? key.pem_path() : word);
        sim_run::SimRun run(signed_nand, options, sim_run::SimRun::Start::PowerOn);
        EXPECT_TRUE(sim_run::exited_with(run.wait_for_end(), 0)) << c.options << "\n" << run.messages();
        const std::string log = run.boot_log();
        EXPECT_EQ(log.find("Bootloader Shadowing FINISHED") != std::string::npos, c.boots) << c.options << "\n" << log;
        if (!c.boots) {
            EXPECT_NE(run.messages().find("run 1 ended: halted"), std::string::npos) << c.options;
        }
    }
}

TEST(VornSim, TheBootRomContextOptionsAreChecked)
{
    for (const char* bad : {"--empty-rom-context", "--chip-revision 0", "--chip-revision 3"})
        EXPECT_EQ(simulate(bad).exit_code, 2) << bad;
    const std::string help = vorn::tools::run_command(std::string(VORN_SIM_PATH) + " --help").out;
    for (const char* option : {"--empty-rom-context", "--chip-revision N"})
        EXPECT_NE(help.find(option), std::string::npos) << option << " is not in --help";
}

// What a folder prints for bytes fed in the given pieces.
std::string folded(const std::vector<std::string>& pieces)
{
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    {
        vorn::sim::RepeatFolder folder(out);
        for (const std::string& piece : pieces)
            folder.feed(piece);
        folder.flush();
    }
    std::fclose(out);
    std::string result(text, size);
    std::free(text);
    return result;
}

TEST(RepeatFolder, FoldsOnlyLinesRepeatedInARow)
{
    const struct {
        std::vector<std::string> pieces;
        std::string printed;
        const char* why;
    } rows[] = {
        {{"a\nb\nc\n"}, "a\nb\nc\n", "no repeats"},
        {{"tick\ntick\ntick\n"}, "tick (x3)\n", "one run of repeats"},
        {{"a\na\nb\na\na\n"}, "a (x2)\nb\na (x2)\n", "runs apart are counted apart"},
        {{"ti", "ck\nti", "ck\n", "tick\nend"}, "tick (x3)\nend", "lines cut anywhere; an unended last line"},
        {{"tick\ntick"}, "tick\ntick", "an unended line is not its ended twin"},
        {{"a\n\n\na\n"}, "a\n\n\na\n", "blank lines pass as they are and part runs"},
        {{""}, "", "nothing"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(folded(row.pieces), row.printed) << row.why;
}

// The printed log with each "LINE (xN)" written out N times again.
std::string unfolded(const std::string& printed)
{
    std::string out;
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);) {
        const size_t mark = line.rfind(" (x");
        unsigned count = 1;
        if (mark != std::string::npos && line.back() == ')' &&
            std::sscanf(line.c_str() + mark, " (x%u)", &count) == 1 && count > 1)
            line.resize(mark);
        else
            count = 1;
        for (unsigned i = 0; i < count; ++i)
            out += line + "\n";
    }
    return out;
}

TEST(VornSim, FoldedOutputLosesNoLineOfTheSavedLog)
{
    const Outcome plain = simulate("");
    const Outcome folded_run = simulate("--fold-repeats");
    EXPECT_EQ(folded_run.exit_code, 0);
    EXPECT_EQ(folded_run.log, plain.log) << "folding changes only what is printed";
    EXPECT_EQ(unfolded(folded_run.printed), plain.printed);
}

}  // namespace
