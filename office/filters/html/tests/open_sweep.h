// A refusal sweep over opening a file through the import dispatch: the document dropped
// before and after each run, and one that opened holding some text.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "base_fixture.h"

namespace html_testing {

inline base_testing::FailureSweep OpenSweep(std::function<void()> drop, std::function<int()> open,
                                            std::function<bool()> opensEmpty, const std::string& sample = {})
{
    auto opened = std::make_shared<int>(0);
    base_testing::FailureSweep sweep;
    sweep.prepare = [drop, opened] {
        drop();
        *opened = 0;
    };
    sweep.operation = [open, opened] { *opened = open(); };
    sweep.check = [opensEmpty, opened] {
        if (*opened != 0) {
            EXPECT_FALSE(opensEmpty());
        }
    };
    sweep.release = drop;
    sweep.sample = sample;
    return sweep;
}

}  // namespace html_testing
