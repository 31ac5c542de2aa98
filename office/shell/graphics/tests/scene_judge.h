// The screen scene's judge: python3-cairo renders the scene's twin beside the snapshot, and
// the two must match under kwdhost's golden rule (at most 0.05 % of the pixels apart by more
// than its 16).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kwdhost/golden.h"
#include "screen_scene.h"
#include "tools_common/run_command.h"

inline testing::AssertionResult MatchesCairosScene(const std::string& snapshot, const std::string& folder, int width,
                                                   int height)
{
    const std::string rendered = folder + "/cairo.png";
    const auto run = vorn::tools::run_command("/usr/bin/python3 -c " +
                                              vorn::tools::shell_quoted(scene_script::CairoProgram(width, height)) +
                                              " " + vorn::tools::shell_quoted(rendered) + " 2>&1");
    if (run.exit_code != 0) {
        return testing::AssertionFailure() << "cairo's rendering failed: " << run.out;
    }
    // The golden is cairo's, made afresh: never replaced on request.
    unsetenv("KWD_UPDATE_GOLDENS");
    return kwdhost::MatchesGolden(snapshot, rendered, 0.0005);
}
