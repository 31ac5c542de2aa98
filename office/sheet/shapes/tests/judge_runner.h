// Runs one of the LibreOffice judges of this folder on the test's masks: the jobs go to the
// script's standard input, its answer comes back whole.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools_common/run_command.h"

namespace sheet_shapes_testing {

// The page every judge reads a mask of, in pixels at 96 dpi.
constexpr int32_t kJudgePageW = 440;
constexpr int32_t kJudgePageH = 340;

inline std::string RunJudge(const std::string& script, const std::string& masks, const std::string& input)
{
    const std::string in = testing::TempDir() + "/sheet_judge_jobs_" + std::to_string(getpid()) + ".txt";
    std::ofstream(in) << input;
    const std::string command = std::string("SHAPES_JUDGES_DIR=") + SHAPES_JUDGES_DIR + " " + VORN_SYSTEM_PYTHON + " " +
                                SHEET_SHAPES_TESTS_DIR + "/" + script + " " + masks + " < " + in;
    std::string out = vorn::tools::run_command(command).out;
    std::remove(in.c_str());
    return out;
}

// The judge's IoUs, one a line of its answer, with the answer itself for messages; the
// masks file is removed.
struct JudgeAnswer {
    std::vector<double> ious;
    std::string answer;
};
inline JudgeAnswer JudgeMasks(const std::string& script, const std::string& masks, const std::string& input)
{
    JudgeAnswer judged;
    judged.answer = RunJudge(script, masks, input);
    std::remove(masks.c_str());
    std::istringstream in(judged.answer);
    double v = 0;
    while (in >> v) {
        judged.ious.push_back(v);
    }
    return judged;
}

// A page drawn in black on white as the judges read it: coverage 0 to 255 a pixel.
inline std::vector<uint8_t> Coverage(const std::vector<uint32_t>& pixels)
{
    std::vector<uint8_t> mask;
    mask.reserve(pixels.size());
    for (uint32_t pixel : pixels) {
        const int grey = static_cast<int>((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF)) / 3;
        mask.push_back(static_cast<uint8_t>(std::clamp(255 - grey * 255 / 0xF8, 0, 255)));
    }
    return mask;
}

}  // namespace sheet_shapes_testing
